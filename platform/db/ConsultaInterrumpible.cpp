#include "ConsultaInterrumpible.h"

#include "Connection.h"
#include "EsperaSinPlazo.h"
#include "RowStreamPostgres.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QThread>
#include <atomic>
#include <chrono>
#include <thread>
#include <exception>
#include <libpq-fe.h>
#include <sqlite3.h>

namespace {
// How often the engine's work pauses to ask whether to go on.
constexpr int kIntervaloMs = 30;

struct Interrupcion {
    const std::function<bool()>* sigue;
    QElapsedTimer desdeUltima;
    bool preguntada = false;
    bool detenida = false;
};

// SQLite calls this every few thousand steps of the statement's program: on
// the first call and then every kIntervaloMs it asks; a "no" interrupts.
int alProgresar(void* datos)
{
    auto* i = static_cast<Interrupcion*>(datos);
    if (i->detenida)
        return 1;
    if (i->preguntada && i->desdeUltima.elapsed() < kIntervaloMs)
        return 0;
    i->preguntada = true;
    i->desdeUltima.restart();
    if (!(*i->sigue)())
        i->detenida = true;
    return i->detenida ? 1 : 0;
}

sqlite3* manejadorSqlite(Connection& c)
{
    const QVariant h = c.database().driver()->handle();
    return h.isValid() ? *static_cast<sqlite3* const*>(h.data()) : nullptr;
}

bool enSqlite(Connection& c, const QString& sql, const QVariantList& params,
              const std::function<void(RowStream&)>& lee, const std::function<bool()>& sigue)
{
    sqlite3* db = manejadorSqlite(c);
    Interrupcion i{&sigue, {}, false, false};
    i.desdeUltima.start();
    if (db)
        sqlite3_progress_handler(db, 1000, alProgresar, &i);
    struct Quita {
        sqlite3* db;
        ~Quita()
        {
            if (db)
                sqlite3_progress_handler(db, 0, nullptr, nullptr);
        }
    } quita{db};
    try {
        RowStream filas = c.Stream(sql, params);
        lee(filas);
    } catch (const DbError&) {
        if (i.detenida)
            return false;
        throw;
    }
    // A statement too short for the handler is still asked about once.
    if (!i.preguntada && !sigue())
        return false;
    return !i.detenida;
}

// The handle of libpq under a PostgreSQL connection (null when closed, and
// on a database file).
PGconn* manejadorPostgres(Connection& c)
{
    if (!c.State() || c.isSqlite())
        return nullptr;
    const QVariant h = c.database().driver()->handle();
    return h.isValid() ? *static_cast<PGconn* const*>(h.data()) : nullptr;
}

// The statement on the worker connection of `c`, in its thread; the
// window's thread asks and, on a "no", has the server cancel it.
bool enPostgres(Connection& c, const QString& sql, const QVariantList& params,
                const std::function<void(RowStream&)>& lee, const std::function<bool()>& sigue)
{
    std::shared_ptr<ConexionDeTrabajo>& propia = c.conexionDeTrabajo();
    if (!propia)
        propia = std::make_shared<ConexionDeTrabajo>(c.name() + QStringLiteral("-larga"));
    // Held for the call: closing `c` meanwhile ends the worker only after it.
    std::shared_ptr<ConexionDeTrabajo> trabajo = propia;
    // A statement asked for from within another's wait (the window's events
    // run meanwhile) gets a worker of its own for the call.
    if (!trabajo->toma()) {
        trabajo = std::make_shared<ConexionDeTrabajo>(c.name() + QStringLiteral("-larga-otra"));
        trabajo->toma();
    }
    struct Suelta {
        ConexionDeTrabajo& t;
        ~Suelta() { t.suelta(); }
    } suelta{*trabajo};
    // Work the user watches in its own window waits in the worker as it
    // would here (EsperaSinPlazo), the window telling how long.
    EsperaSinPlazo* sinPlazo = EsperaSinPlazo::actual();
    trabajo->inicia(
        c.dataSource(), c.CommandTimeout(),
        [&](Connection& con) {
            RowStream filas = con.Stream(sql, params);
            lee(filas);
        },
        sinPlazo != nullptr);
    QElapsedTimer reloj;
    reloj.start();
    const auto continua = [&] { return sigue() && (!sinPlazo || sinPlazo->ventana().esperando(reloj.elapsed())); };
    struct Fin {
        EsperaSinPlazo* sinPlazo;
        ~Fin()
        {
            if (sinPlazo)
                sinPlazo->ventana().atendida();
        }
    } fin{sinPlazo};
    // The worker holds references to this frame: whatever happens here, it
    // is stopped and waited for before the frame goes.
    bool detenida = false;
    try {
        detenida = !continua();
        while (!detenida && !trabajo->espera(kIntervaloMs))
            detenida = !continua();
    } catch (...) {
        trabajo->detiene();
        throw;
    }
    if (detenida) {
        trabajo->detiene();
        return false;
    }
    trabajo->espera(-1);
    if (const std::exception_ptr error = trabajo->error())
        std::rethrow_exception(error);
    return true;
}
} // namespace

ConexionDeTrabajo::ConexionDeTrabajo(const QString& nombre)
    : nombre_(nombre)
{
    hilo_.reset(QThread::create([this] { atiende(); }));
    hilo_->start();
}

ConexionDeTrabajo::~ConexionDeTrabajo()
{
    detiene();
    {
        std::lock_guard<std::mutex> l(m_);
        fin_ = true;
    }
    cv_.notify_all();
    hilo_->wait();
}

void ConexionDeTrabajo::inicia(const DataSource& ds, int limite, std::function<void(Connection&)> tarea, bool sinPlazo)
{
    std::lock_guard<std::mutex> l(m_);
    ds_ = ds;
    limite_ = limite;
    sinPlazo_ = sinPlazo;
    tarea_ = std::move(tarea);
    error_ = nullptr;
    detener_ = false;
    hecha_ = false;
    pendiente_ = true;
    cv_.notify_all();
}

bool ConexionDeTrabajo::espera(int ms)
{
    std::unique_lock<std::mutex> l(m_);
    if (ms < 0) {
        cv_.wait(l, [this] { return hecha_; });
        return true;
    }
    return cv_.wait_for(l, std::chrono::milliseconds(ms), [this] { return hecha_; });
}

// A cancel request sent by a thread of its own, so that nobody waits for it
// longer than they choose to.
namespace {
// How long a cancel request may take to reach the server before the stop
// gives up asking: libpq's request opens a connection of its own, which a
// server out of reach leaves waiting for the system's connect time-out.
constexpr int kLimiteCancelacionMs = 2000;
} // namespace

void ConexionDeTrabajo::detiene()
{
    // A statement not yet sent is not sent; one under way is cancelled
    // through the server, again and again (a cancel that comes before the
    // statement reaches the server is not kept for it) until the worker is
    // done with it. Each request goes out without the lock the worker needs
    // to say it is done, and is waited for a short while at most: one that
    // fails or does not get through in that while (a server out of reach) is
    // not repeated, and the statement ends by itself, within its time limit.
    std::unique_lock<std::mutex> l(m_);
    detener_ = true;
    std::shared_ptr<PeticionDeCancelacion> peticion;
    QElapsedTimer desde;
    bool sinSalida = false;
    while (!hecha_) {
        if (peticion && peticion->hecha && !peticion->entregada)
            sinSalida = true;
        if (peticion && !peticion->hecha && desde.hasExpired(kLimiteCancelacionMs))
            sinSalida = true;
        if (cancel_ && !sinSalida && (!peticion || peticion->hecha)) {
            peticion = RowStreamPostgres::pideCancelacion(cancel_);
            desde.start();
        }
        cv_.wait_for(l, std::chrono::milliseconds(kIntervaloMs), [this] { return hecha_; });
    }
}

void ConexionDeTrabajo::cancela()
{
    std::lock_guard<std::mutex> l(m_);
    if (hecha_ || !cancel_ || (peticion_ && !peticion_->hecha))
        return;
    peticion_ = RowStreamPostgres::pideCancelacion(cancel_);
}

bool ConexionDeTrabajo::toma()
{
    std::lock_guard<std::mutex> l(m_);
    if (tomada_)
        return false;
    tomada_ = true;
    return true;
}

void ConexionDeTrabajo::suelta()
{
    std::lock_guard<std::mutex> l(m_);
    tomada_ = false;
}

std::exception_ptr ConexionDeTrabajo::error() const
{
    std::lock_guard<std::mutex> l(m_);
    return error_;
}

void ConexionDeTrabajo::atiende()
{
    // Made, used and ended in this thread only, as a driver's connection must be.
    std::unique_ptr<Connection> con;
    for (;;) {
        std::function<void(Connection&)> tarea;
        DataSource ds;
        int limite = 0;
        bool sinPlazo = false;
        {
            std::unique_lock<std::mutex> l(m_);
            cv_.wait(l, [this] { return pendiente_ || fin_; });
            if (fin_)
                break;
            pendiente_ = false;
            tarea = std::move(tarea_);
            ds = ds_;
            limite = limite_;
            sinPlazo = sinPlazo_;
        }
        std::exception_ptr error;
        try {
            if (!con || con->dataSource().connectionText() != ds.connectionText() ||
                con->dataSource().password != ds.password) {
                con = std::make_unique<Connection>(nombre_);
                con->setDataSource(ds);
            }
            // A connection the server ended while it waited (restarted, or
            // the session terminated) says so at once when its input is
            // read, without a trip to the server: it is opened afresh, so
            // that the cancel below reaches the backend that runs the
            // statement.
            if (PGconn* h = manejadorPostgres(*con)) {
                PQconsumeInput(h);
                if (PQstatus(h) == CONNECTION_BAD)
                    con->Close();
            }
            if (con->CommandTimeout() != limite)
                con->setCommandTimeout(limite);
            con->ensureOpen();
            bool sigue = true;
            {
                std::lock_guard<std::mutex> l(m_);
                sigue = !detener_;
                if (sigue)
                    if (PGconn* h = manejadorPostgres(*con))
                        cancel_ = std::shared_ptr<pg_cancel>(PQgetCancel(h), PQfreeCancel);
            }
            if (sigue && sinPlazo) {
                EsperaSinPlazoEnSegundoPlano ambito;
                tarea(*con);
            } else if (sigue) {
                tarea(*con);
            }
        } catch (...) {
            error = std::current_exception();
        }
        {
            std::lock_guard<std::mutex> l(m_);
            cancel_.reset();
            error_ = error;
            hecha_ = true;
        }
        cv_.notify_all();
    }
    con.reset();
}

bool ConsultaInterrumpible(Connection& c, const QString& sql, const QVariantList& params,
                           const std::function<void(RowStream&)>& lee, const std::function<bool()>& sigue)
{
    if (sigue && c.isSqlite())
        return enSqlite(c, sql, params, lee, sigue);
    if (sigue && !c.inTransaction())
        return enPostgres(c, sql, params, lee, sigue);
    // No one to ask, or a transaction under way that only this connection
    // sees: asked once, then run here.
    if (sigue && !sigue())
        return false;
    RowStream filas = c.Stream(sql, params);
    lee(filas);
    return true;
}
