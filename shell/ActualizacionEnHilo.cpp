/*
 * Runs a database upgrade on a worker thread and passes its progress, a stop request and a
 * question about stopping between the calling thread and the worker. The constructor sets up the
 * tracking callbacks and then starts the worker at once. The worker writes avance_ under m_, and
 * estado reads it the same way. pregunta and responde open and close the question, and the
 * pre-commit wait in autorizaGuardar blocks on it through cv_. resultado blocks until the worker
 * ends and then hands back what it stored.
 */
#include "ActualizacionEnHilo.h"

#include "platform/db/Connection.h"
#include "platform/db/ConsultaInterrumpible.h"

#include <QSqlDriver>
#include <sqlite3.h>

namespace {
// SQLite asks this every few thousand steps of a statement's program: a
// stop interrupts the statement (an index being built, a slice being
// copied) instead of waiting for its end.
int alProgresar(void* detener) { return static_cast<const std::atomic<bool>*>(detener)->load() ? 1 : 0; }

// Installs SQLite's progress handler on the worker's connection for as long as this object lives,
// so that a raised stop flag interrupts the statement under way. On any other driver it does
// nothing.
class InterrupcionSqlite {
public:
    InterrupcionSqlite(Connection& c, std::atomic<bool>& detener)
    {
        if (!c.isSqlite())
            return;
        const QVariant h = c.database().driver()->handle();
        // The SQLite driver's handle wraps a sqlite3 pointer. If the handle is invalid or null,
        // db_ stays null and no handler is installed.
        db_ = h.isValid() ? *static_cast<sqlite3* const*>(h.data()) : nullptr;
        if (db_)
            sqlite3_progress_handler(db_, 10000, alProgresar, &detener);
    }
    // Removes the handler so later statements on the same connection are not tied to this flag,
    // and SQLite keeps no pointer to it.
    ~InterrupcionSqlite()
    {
        if (db_)
            sqlite3_progress_handler(db_, 0, nullptr, nullptr);
    }
    InterrupcionSqlite(const InterrupcionSqlite&) = delete;
    InterrupcionSqlite& operator=(const InterrupcionSqlite&) = delete;

private:
    sqlite3* db_ = nullptr;
};
} // namespace

ActualizacionEnHilo::ActualizacionEnHilo(const DataSource& ds, int tiempoDeOrden, Schema::Base base)
    : base_(base), trabajo_(std::make_unique<ConexionDeTrabajo>(QStringLiteral("Actualizacion")))
{
    // The worker keeps only the latest progress report, and estado hands that report to the other
    // thread.
    seguimiento_.avisa = [this](const Schema::Avance& a) {
        std::lock_guard<std::mutex> l(m_);
        avance_ = a;
    };
    seguimiento_.sigue = [this] { return !detener_.load(); };
    seguimiento_.autorizaGuardar = [this] {
        std::unique_lock<std::mutex> l(m_);
        retenida_ = preguntando_;
        // The predicate is checked first. With no question open the wait returns at once.
        // Otherwise it lasts at most kSegundosSinRespuesta, and a timeout leaves sinRespuesta_ set
        // for good.
        if (!cv_.wait_for(l, std::chrono::seconds(kSegundosSinRespuesta),
                          [this] { return !preguntando_ || detener_.load(); }))
            sinRespuesta_ = true;
        retenida_ = false;
        return !detener_.load();
    };
    // The callbacks are set before the worker starts because the worker may use them right away.
    // The lambda runs on the worker's own connection.
    trabajo_->inicia(ds, tiempoDeOrden, [this](Connection& con) {
        const InterrupcionSqlite interrupcion(con, detener_);
        resultado_ = Schema::actualiza(base_, con, &avisos_, &seguimiento_);
    });
}

// A finished worker is left alone. A running one gets the same stop as detiene and is then handed
// to ConexionDeTrabajo::detiene.
ActualizacionEnHilo::~ActualizacionEnHilo()
{
    if (!trabajo_->espera(0)) {
        detiene();
        trabajo_->detiene();
    }
}

ActualizacionEnHilo::Estado ActualizacionEnHilo::estado() const
{
    Estado e;
    e.terminada = trabajo_->espera(0);
    std::lock_guard<std::mutex> l(m_);
    e.avance = avance_;
    e.retenida = retenida_;
    e.deteniendo = detener_.load();
    e.sinRespuesta = sinRespuesta_;
    return e;
}

void ActualizacionEnHilo::pregunta()
{
    std::lock_guard<std::mutex> l(m_);
    preguntando_ = true;
}

void ActualizacionEnHilo::responde(bool detener)
{
    {
        // Decided under the lock the wait before the commit holds: a stop
        // is either taken before that wait gives up, or refused after it.
        std::lock_guard<std::mutex> l(m_);
        preguntando_ = false;
        // Example: if the wait gave up at 25 s and the answer "stop" comes at 26 s, sinRespuesta_
        // is already true, so detener becomes false and the commit goes ahead.
        detener = detener && !sinRespuesta_;
        if (detener)
            detener_ = true;
    }
    cv_.notify_all();
    if (detener)
        trabajo_->cancela();
}

// Unlike responde, it sets the flag without checking sinRespuesta_.
void ActualizacionEnHilo::detiene()
{
    {
        std::lock_guard<std::mutex> l(m_);
        detener_ = true;
    }
    cv_.notify_all();
    trabajo_->cancela();
}

Schema::Resultado ActualizacionEnHilo::resultado(QStringList* avisos)
{
    // Blocks without a time limit. The worker's exception is rethrown before any warning is
    // copied.
    trabajo_->espera(-1);
    if (const std::exception_ptr error = trabajo_->error())
        std::rethrow_exception(error);
    if (avisos)
        *avisos << avisos_;
    return resultado_;
}
