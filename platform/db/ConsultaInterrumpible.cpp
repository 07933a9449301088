#include "ConsultaInterrumpible.h"

#include "Connection.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QThread>
#include <atomic>
#include <exception>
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

// The statement on a connection of its own in a worker thread; the window's
// thread asks and, on a "no", has the server cancel the worker's backend.
bool enPostgres(Connection& c, const QString& sql, const QVariantList& params,
                const std::function<void(RowStream&)>& lee, const std::function<bool()>& sigue)
{
    std::atomic<qint64> pid{0};
    std::exception_ptr error;
    const DataSource ds = c.dataSource();
    const int limite = c.CommandTimeout();
    QThread* hilo = QThread::create([&] {
        try {
            Connection propia(c.name() + QStringLiteral("-larga"));
            propia.setDataSource(ds);
            propia.setCommandTimeout(limite);
            propia.Open();
            pid = propia.scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
            RowStream filas = propia.Stream(sql, params);
            lee(filas);
        } catch (...) {
            error = std::current_exception();
        }
    });
    hilo->start();
    // The worker holds references to this frame: whatever happens here, it
    // is stopped and waited for before the frame goes.
    auto detiene = [&] {
        // The worker may still be connecting: wait for its backend to be
        // known, then cancel whatever it runs and let it end. A cancel that
        // cannot be asked (this connection is gone too) leaves the worker to
        // end by itself, within its time limit.
        bool puede = true;
        while (!hilo->isFinished()) {
            if (const qint64 p = pid.load(); p && puede) {
                try {
                    c.scalar(QStringLiteral("select pg_cancel_backend(?)"), {p});
                } catch (const DbError&) {
                    puede = false;
                }
            }
            hilo->wait(kIntervaloMs);
        }
    };
    bool detenida = false;
    try {
        detenida = !sigue();
        while (!detenida && !hilo->wait(kIntervaloMs))
            detenida = !sigue();
    } catch (...) {
        detiene();
        hilo->wait();
        delete hilo;
        throw;
    }
    if (detenida)
        detiene();
    hilo->wait();
    delete hilo;
    if (detenida)
        return false;
    if (error)
        std::rethrow_exception(error);
    return true;
}
} // namespace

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
