#pragma once
#include "Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"

#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>

class ConexionDeTrabajo;

// The upgrade of the accounting or the audit database (Schema::actualiza)
// run in a worker thread on a connection of its own to the data source (a
// connection belongs to the thread that opened it), so that a window can
// stay painted and answer the user while one long statement runs. Whoever
// shows it reads how far it has gone (estado) and may stop it: nothing is
// committed after a stop, and the statement under way is cancelled (on
// PostgreSQL through the server, on SQLite between two steps of its
// program). While the user is being asked whether to stop, the upgrade goes
// on; once its work is done it waits for the answer before the commit, but
// only kSegundosSinRespuesta: its transaction holds the book and idles
// meanwhile, and every other workstation's start waits for it. Past that it
// commits without the answer, and the answer can no longer stop it.
class ActualizacionEnHilo {
public:
    // How long the done work waits for the answer before it commits: well
    // under the server's limit for a session idle in a transaction, which
    // would end the upgrade's session and throw its work away.
    static constexpr int kSegundosSinRespuesta = 25;
    static_assert(kSegundosSinRespuesta * 2 <= Connection::kSegundosInactivaEnTransaccion);
    // The longest the program pauses inside one of its transactions: a
    // workstation waiting for the book meanwhile is not told that the
    // server will let it go.
    static_assert(kSegundosSinRespuesta < Connection::kSegundosDePausaEnTransaccion);

    // Starts the upgrade of database `base` at once; `tiempoDeOrden` is the
    // command time-out (seconds) of the upgrade's connection, as the
    // program's connections have it.
    ActualizacionEnHilo(const DataSource& ds, int tiempoDeOrden, Schema::Base base = Schema::Base::Contabilidad);
    // Stops what still runs and waits for it.
    ~ActualizacionEnHilo();
    ActualizacionEnHilo(const ActualizacionEnHilo&) = delete;
    ActualizacionEnHilo& operator=(const ActualizacionEnHilo&) = delete;

    struct Estado {
        Schema::Avance avance;    // the last the upgrade told
        bool terminada = false;   // the worker is done (upgraded, stopped or failed)
        bool retenida = false;    // the work is done; its commit waits for the answer to the question
        bool deteniendo = false;  // a stop was asked for
        bool sinRespuesta = false;   // committed (or committing) without the answer: the question stayed open too long
    };
    Estado estado() const;
    Schema::Base base() const { return base_; }

    // A question on stopping opens.
    void pregunta();
    // The question closes with its answer: `detener` stops the upgrade,
    // unless it came too late: the upgrade went on to its commit without
    // the answer (Estado::sinRespuesta).
    void responde(bool detener);
    // Stops the upgrade. Called again while it still runs, the server is
    // asked again to cancel the statement under way.
    void detiene();
    // Once terminada: the result, and what the upgrade has to tell added to
    // `avisos`. The upgrade's failure is thrown here.
    Schema::Resultado resultado(QStringList* avisos);

private:
    const Schema::Base base_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    Schema::Avance avance_;
    bool preguntando_ = false;
    bool retenida_ = false;
    bool sinRespuesta_ = false;
    std::atomic<bool> detener_{false};
    Schema::Seguimiento seguimiento_;
    Schema::Resultado resultado_ = Schema::Resultado::AlDia;
    QStringList avisos_;
    std::unique_ptr<ConexionDeTrabajo> trabajo_;
};
