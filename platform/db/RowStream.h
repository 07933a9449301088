#pragma once
// The rows of a query read one at a time, forward only, so that a long
// result (a book of every line of a year) never sits whole in memory:
//
//   RowStream filas = con.Stream("select ... where FechaPartida between ? and ?", {desde, hasta});
//   while (filas.next())
//       imprime(filas.date("FechaPartida"), filas.text("NumDocumento"), filas.money("Debito"));
//
// Fields are read by name without regard to case, as a recordset's are, and
// give the same values (money exact, dates as dates). SQLite hands each row
// over as it steps the statement; PostgreSQL sends the rows one at a time
// (the driver's single-row mode), so memory stays flat on both engines.
//
// While a stream is open its connection runs nothing else: on PostgreSQL a
// new statement on the connection would cut the stream short. Long reads
// therefore stream on a connection of their own (ContaCon) and run their
// look-ups on ConConta.
#include "DbError.h"
#include "FieldValues.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class Connection;
class QSqlQuery;

class RowStream {
public:
    RowStream();
    ~RowStream();
    RowStream(RowStream&&) noexcept;
    RowStream& operator=(RowStream&&) noexcept;

    // Moves to the next row; false after the last one. A failing read
    // throws as every statement does (see throwDriverError).
    bool next();
    // Rows read so far.
    qint64 position() const { return read_; }
    bool isOpen() const { return bool(query_); }
    // Ends the read and frees the connection for other statements.
    void close();

    int fieldCount() const { return int(fields_.size()); }
    int fieldIndex(const QString& name) const
    {
        // Fields are nearly always asked for as the query names them: that
        // costs no lowered copy of the name at every row.
        if (const auto it = exact_.constFind(name); it != exact_.cend())
            return *it;
        return index_.value(name.toLower(), -1);
    }
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // The current row's field; throws DbError when there is no such field
    // or no current row.
    QVariant value(const QString& name) const;
    bool isNull(const QString& name) const { return FieldValues::isNull(value(name)); }
    QString text(const QString& name) const { return FieldValues::text(value(name)); }
    Money money(const QString& name) const { return FieldValues::money(value(name), name); }
    qint64 integer(const QString& name) const { return FieldValues::integer(value(name), name); }
    QDate date(const QString& name) const { return FieldValues::date(value(name)); }

private:
    friend class Connection;
    RowStream(std::unique_ptr<QSqlQuery> query, Connection* con);

    std::unique_ptr<QSqlQuery> query_;
    Connection* con_ = nullptr;
    QStringList fields_;
    QHash<QString, int> index_;   // by the lowered name
    QHash<QString, int> exact_;   // by the name as the query gives it
    QVector<FieldValues::ColumnKind> kinds_;
    QVector<QVariant> row_;
    bool onRow_ = false;
    qint64 read_ = 0;
};
