#pragma once
// The connection keywords of libpq for a data source, for the connections
// the database layer opens through libpq itself (beside the driver's own).
// Private to the database layer.
#include "DataSource.h"

#include <QByteArray>
#include <algorithm>
#include <iterator>

// The name the program's sessions carry on a server (application_name).
inline constexpr const char* kNombreDeSesion = "VELKO";

// What every connection of the program tells libpq besides where to go. A
// server that stops answering (a cable pulled, a machine gone dark) is
// given up within about a minute: probes after 30 s of silence, three of
// them 10 s apart, and what was sent left unacknowledged for a minute
// (a COMMIT on its way), the bounds the server keeps for its own side of
// the session; without them the client waited on the operating system,
// from a quarter of an hour to two hours, its window frozen. Over a local
// socket libpq ignores them. The program names itself, so that the server
// (and another workstation asking it) can tell the program's sessions.
inline constexpr const char* kClienteLibpq[][2] = {
    {"keepalives", "1"},
    {"keepalives_idle", "30"},
    {"keepalives_interval", "10"},
    {"keepalives_count", "3"},
    {"tcp_user_timeout", "60000"},
    {"application_name", kNombreDeSesion},
};
inline constexpr int kClavesCliente = int(std::size(kClienteLibpq));

// The server's side of the same bounds, set on each session of the program:
// a workstation that goes silent is given up by the server within about a
// minute too. Every version the program runs on has them; on a system
// without one of them, the server notes it in its log and goes on.
inline constexpr const char* kServidorLibpq[][2] = {
    {"tcp_keepalives_idle", "30"},
    {"tcp_keepalives_interval", "10"},
    {"tcp_keepalives_count", "3"},
    {"tcp_user_timeout", "60000"},
};

struct ClavesLibpq {
    // With kConAjustesDelServidor, kServidorLibpq travels in the opening
    // itself (libpq's "options"), for a short session of the program's own
    // that sends no statement to set them.
    static constexpr bool kConAjustesDelServidor = true;
    explicit ClavesLibpq(const DataSource& ds, bool conAjustesDelServidor = false)
        : host(ds.host.toUtf8()), port(QByteArray::number(ds.port)), base(ds.database.toUtf8()),
          usuario(ds.user.toUtf8()), clave(ds.password.toUtf8())
    {
        const char* c[] = {"host", "port", "dbname", "user", "password", "connect_timeout"};
        const char* v[] = {host.isEmpty() ? nullptr : host.constData(), port.constData(), base.constData(),
                           usuario.isEmpty() ? nullptr : usuario.constData(),
                           clave.isEmpty() ? nullptr : clave.constData(), "5"};
        int n = 0;
        for (int i = 0; i < int(std::size(c)); ++i, ++n) {
            claves[n] = c[i];
            valores[n] = v[i];
        }
        for (const auto& [k, valor] : kClienteLibpq) {
            claves[n] = k;
            valores[n++] = valor;
        }
        if (conAjustesDelServidor) {
            for (const auto& [k, valor] : kServidorLibpq)
                opciones += QByteArrayLiteral(" -c ") + k + '=' + valor;
            claves[n] = "options";
            valores[n++] = opciones.constData();
        }
    }
    QByteArray host, port, base, usuario, clave, opciones;
    static constexpr int kTodas = 6 + kClavesCliente + 1 + 1;   // null-terminated
    const char* claves[kTodas] = {};
    const char* valores[kTodas] = {};
};
