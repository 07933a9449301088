#pragma once
// A long query that the user may stop while the engine is still working on
// it, not only between the steps of a computation:
//
//   const bool leida = ConsultaInterrumpible(con, sql, valores,
//       [&](RowStream& filas) { while (filas.next()) suma(filas); },
//       [&] { return pasos.espera(); });   // false once "Cancelar" was pressed
//
// `sigue` is asked at least once while the statement runs and then every
// few hundredths of a second; it may process the window's events (a
// progress dialog's "Cancelar"). When it answers false the statement is
// interrupted on the engine (SQLite: sqlite3_interrupt from the progress
// handler of the same connection; PostgreSQL: the server is asked to cancel
// the backend that runs it) and the call answers false; what `lee` gathered
// is to be thrown away. Any other failure reaches the caller as every
// statement's does.
//
// On PostgreSQL the statement runs in a worker thread on a connection of
// its own on the same data source, so that the window's thread stays free
// to answer the dialog (inside an EsperaSinPlazo the worker waits as the
// window's thread would, and the window shows the wait); `lee` then runs in that thread and must touch
// nothing but its own results. That connection is opened at the first such
// statement of `c` and kept for the next ones (a new backend for every
// statement would start each one with cold caches), reopened when the
// server has ended it, and closed with `c`; a "no" reaches it through the
// driver's cancel request. Inside a transaction of `c` the statement runs
// on `c` itself, so that it sees what the transaction wrote, and can only
// be stopped before it starts.
#include "DataSource.h"
#include "RowStream.h"

#include <QString>
#include <QVariantList>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

class Connection;
class QThread;
struct pg_cancel;
struct PeticionDeCancelacion;

// The worker thread of a connection's long statements and the server
// connection it keeps (Connection::conexionDeTrabajo).
class ConexionDeTrabajo {
public:
    explicit ConexionDeTrabajo(const QString& nombre);
    // Cancels what runs, waits for the thread and closes its connection.
    ~ConexionDeTrabajo();
    ConexionDeTrabajo(const ConexionDeTrabajo&) = delete;
    ConexionDeTrabajo& operator=(const ConexionDeTrabajo&) = delete;

    // Runs `tarea` in the thread on the connection, opened on `ds` with the
    // statements' time limit `limite` (seconds) when it is not already;
    // `sinPlazo`: inside an EsperaSinPlazo of the thread.
    void inicia(const DataSource& ds, int limite, std::function<void(Connection&)> tarea, bool sinPlazo = false);
    // Whether the task is done, waiting up to `ms` for it (-1: until it is).
    bool espera(int ms);
    // Stops the task (not started, or cancelled on the server) and waits
    // for it.
    void detiene();
    // Asks the server to cancel the statement under way and returns at
    // once: nothing when none runs, nor while an earlier request still goes.
    // A cancel that reaches the server before the statement does is not kept
    // for it: the caller asks again until the task is done. On a database
    // file there is no server to ask: the task stops itself.
    void cancela();
    // What the task threw, once done.
    std::exception_ptr error() const;
    // Taken by a call for its whole length: false when another call has it
    // (one asked for again from within the first's wait for its answer).
    bool toma();
    void suelta();

private:
    void atiende();

    const QString nombre_;
    std::unique_ptr<QThread> hilo_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::function<void(Connection&)> tarea_;
    DataSource ds_;
    int limite_ = 0;
    bool sinPlazo_ = false;
    std::exception_ptr error_;
    // The running statement's cancel, while it runs (a request under way
    // keeps its own share).
    std::shared_ptr<pg_cancel> cancel_;
    std::shared_ptr<PeticionDeCancelacion> peticion_;   // the last of cancela()
    bool pendiente_ = false, hecha_ = true, detener_ = false, fin_ = false, tomada_ = false;
};

bool ConsultaInterrumpible(Connection& c, const QString& sql, const QVariantList& params,
                           const std::function<void(RowStream&)>& lee, const std::function<bool()>& sigue);
