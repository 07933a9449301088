#pragma once
#include "Schema.h"
#include "platform/db/DataSource.h"

#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

class ConexionDeTrabajo;

// The upgrade of the accounting database (Schema::ensureAccounting) run in
// a worker thread on a connection of its own to the data source (a
// connection belongs to the thread that opened it), so that a window can
// stay painted and answer the user while one long statement runs. Whoever
// shows it reads how far it has gone (estado) and may stop it: nothing is
// committed after a stop, and the statement under way is cancelled (on
// PostgreSQL through the server, on SQLite between two steps of its
// program). While the user is being asked whether to stop, the upgrade goes
// on but does not commit until the answer comes.
class ActualizacionEnHilo {
public:
    // Starts at once; `tiempoDeOrden` is the command time-out (seconds) of
    // the upgrade's connection, as the program's connections have it.
    ActualizacionEnHilo(const DataSource& ds, int tiempoDeOrden);
    // Stops what still runs and waits for it.
    ~ActualizacionEnHilo();
    ActualizacionEnHilo(const ActualizacionEnHilo&) = delete;
    ActualizacionEnHilo& operator=(const ActualizacionEnHilo&) = delete;

    struct Estado {
        Schema::Avance avance;    // the last the upgrade told
        bool terminada = false;   // the worker is done (upgraded, stopped or failed)
        bool retenida = false;    // the work is done; its commit waits for the answer to the question
        bool deteniendo = false;  // a stop was asked for
    };
    Estado estado() const;

    // A question on stopping opens (true) or closes (false).
    void pregunta(bool abierta);
    // Stops the upgrade. Called again while it still runs, the server is
    // asked again to cancel the statement under way.
    void detiene();
    // Once terminada: the result, and what the upgrade has to tell added to
    // `avisos`. The upgrade's failure is thrown here.
    Schema::Resultado resultado(QStringList* avisos);

private:
    mutable std::mutex m_;
    std::condition_variable cv_;
    Schema::Avance avance_;
    bool preguntando_ = false;
    bool retenida_ = false;
    std::atomic<bool> detener_{false};
    Schema::Seguimiento seguimiento_;
    Schema::Resultado resultado_ = Schema::Resultado::AlDia;
    QStringList avisos_;
    std::unique_ptr<ConexionDeTrabajo> trabajo_;
};
