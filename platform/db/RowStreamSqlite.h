#pragma once
// What a row stream over SQLite holds when it steps the statement itself
// (Connection::Stream on SQLite): the statement prepared and bound on the
// connection's handle, its first row already stepped (the driver learns a
// computed column's type from it, and so does the stream). Private to the
// database layer.
#include "RowStream.h"
#include "RowStreamFila.h"

#include <QString>
#include <QVariantList>

struct sqlite3;
struct sqlite3_stmt;
class QSqlError;

struct SentenciaSqlite : FilaDeFlujo {
    sqlite3_stmt* stmt = nullptr;
    ~SentenciaSqlite();
};
struct RowStream::Sqlite : SentenciaSqlite {};

namespace RowStreamSqlite {

// Prepares, binds (values as Connection::bindable gives them) and steps
// the first row of `sql` on `db` into `s`; a failure fills `error` as the
// driver would and answers false. A text without a statement leaves
// `s.stmt` null.
bool abre(SentenciaSqlite& s, sqlite3* db, const QString& sql, const QVariantList& valores, QSqlError& error);

// Finalizes the statements streams still hold on `db` before it closes
// (their streams then read no further row), as the driver does with its own.
void cierraTodas(sqlite3* db);

} // namespace RowStreamSqlite
