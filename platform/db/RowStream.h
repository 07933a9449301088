#pragma once
#include "DbError.h"
#include "Money.h"
#include "Recordset.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>

class Connection;
class QSqlQuery;

// The rows of one query read one at a time, forward only, for work that
// walks more rows than should be held in memory (a book of a whole year).
// Only the current row is kept: SQLite steps its statement, PostgreSQL hands
// the rows over one by one (the driver's single-row mode). Fields are read
// by case-insensitive name with the conversions of Recordset: money exact,
// dates as dates, NULL as 0, "" or an invalid date.
//
// While a stream is open no other statement may run on its connection: on
// PostgreSQL that would discard the rows still to come, which next() then
// reports as an error rather than as the end of the rows.
//
//     RowStream lineas(con, "select ... order by FechaPartida", {desde, hasta});
//     while (lineas.next())
//         total += lineas.money("Debito");
class RowStream {
public:
    // Runs the query; errors (DbError) reach the caller.
    RowStream(Connection& c, const QString& sql, const QVariantList& params = {});
    ~RowStream();
    RowStream(const RowStream&) = delete;
    RowStream& operator=(const RowStream&) = delete;

    // Moves to the next row: false after the last one. A failure while the
    // rows are read throws DbError, so a book never ends early in silence.
    bool next();
    // Rows read so far.
    qint64 rowsRead() const { return read_; }

    int fieldCount() const { return row_.fieldCount(); }
    bool hasField(const QString& name) const { return row_.hasField(name); }
    QVariant value(const QString& name) const { return current().value(name); }
    bool isNull(const QString& name) const { return current().isNull(name); }
    QString text(const QString& name) const { return current().text(name); }
    Money money(const QString& name) const { return current().money(name); }
    qint64 integer(const QString& name) const { return current().integer(name); }
    QDate date(const QString& name) const { return current().date(name); }

private:
    const Recordset& current() const;

    std::unique_ptr<QSqlQuery> query_;
    Recordset row_;   // one row: the current one, in Recordset's own types
    QVector<bool> numeric_, isDate_, plain_;
    qint64 read_ = 0;
    bool onRow_ = false;
};
