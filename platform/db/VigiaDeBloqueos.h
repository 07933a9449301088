#pragma once
// Whether a PostgreSQL session waits for a lock another session holds: the
// server tells it only to another session, so a connection whose statement
// goes unanswered asks on a second connection of its own, opened the first
// time it is needed and kept until the connection closes. Nothing here
// blocks: the window's thread moves the question along between its waits
// for the statement's answer. Private to the database layer.
#include "DataSource.h"

#include <optional>
#include <poll.h>

struct pg_conn;

class VigiaDeBloqueos {
public:
    explicit VigiaDeBloqueos(const DataSource& ds);
    ~VigiaDeBloqueos();
    VigiaDeBloqueos(const VigiaDeBloqueos&) = delete;
    VigiaDeBloqueos& operator=(const VigiaDeBloqueos&) = delete;

    // What the server says of a session that waits.
    struct Respuesta {
        bool bloqueada = false;   // it waits for a lock another session holds
        // Every session holding it is one of the program's, idle inside a
        // transaction: for this many milliseconds, the one idle the
        // shortest time.
        std::optional<qint64> inactivaMs;
    };
    // Moves the question along: whether the backend `pid` waits for a lock.
    // The answer once the server gave it (not blocked when it cannot be
    // asked: the second connection could not be opened), nullopt meanwhile.
    // The call after an answer asks again.
    std::optional<Respuesta> pregunta(int pid);
    // What its next step waits for (fd -1: nothing).
    pollfd espera() const;

private:
    enum class Estado { Nada, Conectando, Lista, Preguntando, Rota };
    void rompe();

    DataSource ds_;
    pg_conn* conn_ = nullptr;
    Estado estado_ = Estado::Nada;
    bool leyendo_ = true;   // while connecting: what the next step waits for
};
