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
// On PostgreSQL the statement runs on a connection of its own, opened for it
// in a worker thread on the same data source, so that the window's thread
// stays free to answer the dialog; `lee` then runs in that thread and must
// touch nothing but its own results. Inside a transaction of `c` the
// statement runs on `c` itself, so that it sees what the transaction wrote,
// and can only be stopped before it starts.
#include "RowStream.h"

#include <QString>
#include <QVariantList>
#include <functional>

class Connection;

bool ConsultaInterrumpible(Connection& c, const QString& sql, const QVariantList& params,
                           const std::function<void(RowStream&)>& lee, const std::function<bool()>& sigue);
