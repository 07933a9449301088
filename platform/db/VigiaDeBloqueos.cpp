#include "VigiaDeBloqueos.h"

#include "ClavesLibpq.h"

#include <QByteArray>
#include <cstring>
#include <libpq-fe.h>

VigiaDeBloqueos::VigiaDeBloqueos(const DataSource& ds) : ds_(ds) {}

VigiaDeBloqueos::~VigiaDeBloqueos() { rompe(); }

void VigiaDeBloqueos::rompe()
{
    if (conn_)
        PQfinish(conn_);
    conn_ = nullptr;
}

pollfd VigiaDeBloqueos::espera() const
{
    pollfd p{-1, 0, 0};
    if (!conn_ || estado_ == Estado::Rota || estado_ == Estado::Lista)
        return p;
    p.fd = PQsocket(conn_);
    p.events = short(estado_ == Estado::Conectando && !leyendo_ ? POLLOUT : POLLIN);
    return p;
}

std::optional<VigiaDeBloqueos::Respuesta> VigiaDeBloqueos::pregunta(int pid)
{
    // A step is taken only once what it waits for is there: the calls come
    // every few hundredths of a second, and none may hold the window.
    const auto lista = [this] {
        pollfd p = espera();
        return p.fd >= 0 && ::poll(&p, 1, 0) > 0;
    };
    for (;;) {
        switch (estado_) {
        case Estado::Rota:
            return Respuesta{};
        case Estado::Nada: {
            // Its session is as short as its questions, and as much the
            // program's as the others: the server gives up on it as on them
            // when the workstation goes silent (its settings travel with
            // the opening, which costs no round trip).
            const ClavesLibpq k(ds_, ClavesLibpq::kConAjustesDelServidor);
            conn_ = PQconnectStartParams(k.claves, k.valores, 0);
            if (!conn_ || PQstatus(conn_) == CONNECTION_BAD) {
                rompe();
                estado_ = Estado::Rota;
                return Respuesta{};
            }
            estado_ = Estado::Conectando;
            leyendo_ = false;
            continue;
        }
        case Estado::Conectando: {
            if (!lista())
                return std::nullopt;
            const PostgresPollingStatusType paso = PQconnectPoll(conn_);
            if (paso == PGRES_POLLING_FAILED) {
                rompe();
                estado_ = Estado::Rota;
                return Respuesta{};
            }
            if (paso == PGRES_POLLING_OK) {
                PQsetnonblocking(conn_, 1);
                estado_ = Estado::Lista;
                continue;
            }
            leyendo_ = paso == PGRES_POLLING_READING;
            return std::nullopt;
        }
        case Estado::Lista: {
            const QByteArray valor = QByteArray::number(pid);
            const char* valores[] = {valor.constData(), kNombreDeSesion};
            // A heavyweight lock (a table, a row, a transaction another
            // session has not ended): what another workstation holds. And
            // when the sessions holding it are all the program's, idle
            // inside a transaction, for how long the last of them to fall
            // idle has been so.
            const char* sql =
                "select a.wait_event_type = 'Lock', "
                "(select case when count(*) > 0 and bool_and(b.state like 'idle in transaction%' and "
                "b.application_name = $2) then (extract(epoch from clock_timestamp() - max(b.state_change)) * "
                "1000)::bigint end from pg_stat_activity b where b.pid = any(pg_blocking_pids(a.pid))) "
                "from pg_stat_activity a where a.pid = $1";
            if (!PQsendQueryParams(conn_, sql, 2, nullptr, valores, nullptr, nullptr, 0)) {
                rompe();
                estado_ = Estado::Rota;
                return Respuesta{};
            }
            while (PQflush(conn_) > 0) {
                pollfd p{PQsocket(conn_), POLLOUT, 0};
                ::poll(&p, 1, 50);
            }
            estado_ = Estado::Preguntando;
            return std::nullopt;
        }
        case Estado::Preguntando: {
            if (!PQconsumeInput(conn_)) {
                rompe();
                estado_ = Estado::Rota;
                return Respuesta{};
            }
            if (PQisBusy(conn_))
                return std::nullopt;
            Respuesta respuesta;
            while (PGresult* r = PQgetResult(conn_)) {
                if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0)) {
                    respuesta.bloqueada = std::strcmp(PQgetvalue(r, 0, 0), "t") == 0;
                    if (!PQgetisnull(r, 0, 1))
                        respuesta.inactivaMs = QByteArray(PQgetvalue(r, 0, 1)).toLongLong();
                }
                PQclear(r);
            }
            estado_ = Estado::Lista;
            return respuesta;
        }
        }
    }
}
