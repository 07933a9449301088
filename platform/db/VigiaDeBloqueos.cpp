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

std::optional<bool> VigiaDeBloqueos::pregunta(int pid)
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
            return false;
        case Estado::Nada: {
            const ClavesLibpq k(ds_);
            conn_ = PQconnectStartParams(k.claves, k.valores, 0);
            if (!conn_ || PQstatus(conn_) == CONNECTION_BAD) {
                rompe();
                estado_ = Estado::Rota;
                return false;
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
                return false;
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
            const char* valores[] = {valor.constData()};
            // A heavyweight lock (a table, a row, a transaction another
            // session has not ended): what another workstation holds.
            if (!PQsendQueryParams(conn_, "select wait_event_type = 'Lock' from pg_stat_activity where pid = $1", 1,
                                   nullptr, valores, nullptr, nullptr, 0)) {
                rompe();
                estado_ = Estado::Rota;
                return false;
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
                return false;
            }
            if (PQisBusy(conn_))
                return std::nullopt;
            bool bloqueada = false;
            while (PGresult* r = PQgetResult(conn_)) {
                if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
                    bloqueada = std::strcmp(PQgetvalue(r, 0, 0), "t") == 0;
                PQclear(r);
            }
            estado_ = Estado::Lista;
            return bloqueada;
        }
        }
    }
}
