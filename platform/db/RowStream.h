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
// (libpq's single-row mode), so memory stays flat on both engines.
//
// While a stream is open its connection runs nothing else: on PostgreSQL a
// new statement on the connection cuts the stream short (its next row
// throws). Long reads therefore stream on a connection of their own
// (ContaCon) and run their look-ups on ConConta.
#include "DbError.h"
#include "FieldValues.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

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
    bool isOpen() const { return query_ || lite_ || pg_; }
    // Ends the read and frees the connection for other statements.
    void close();

    int fieldCount() const { return int(fields_.size()); }
    const QStringList& fieldNames() const { return fields_; }
    // The first field of that name without regard to case, or -1.
    int fieldIndex(const QString& name) const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    // The current row's field; throws DbError when there is no such field
    // or no current row.
    QVariant value(const QString& name) const { return value(column(name)); }
    bool isNull(const QString& name) const { return isNull(column(name)); }
    QString text(const QString& name) const { return text(column(name)); }
    Money money(const QString& name) const { return money(column(name)); }
    qint64 integer(const QString& name) const { return integer(column(name)); }
    QDate date(const QString& name) const { return date(column(name)); }

    // A loop over many rows finds each field's column once, before its
    // first row, and reads the fields by it (PostgreSQL names its columns
    // in lower case, so a name as the program writes it would be lowered at
    // every row): `const int debito = filas.column("Debito");` then
    // `filas.money(debito)`. Throws DbError when there is no such field.
    int column(const QString& name) const;
    const QVariant& value(int column) const;
    bool isNull(int column) const
    {
        if (pg_)
            if (const std::optional<bool> nulo = nullPostgres(column))
                return *nulo;
        return FieldValues::isNull(value(column));
    }
    QString text(int column) const { return FieldValues::text(value(column)); }
    Money money(int column) const
    {
        if (pg_)
            if (const std::optional<Money> m = moneyPostgres(column))
                return *m;
        return FieldValues::money(value(column), fields_.at(column));
    }
    qint64 integer(int column) const
    {
        if (pg_)
            if (const std::optional<qint64> n = integerPostgres(column))
                return *n;
        return FieldValues::integer(value(column), fields_.at(column));
    }
    QDate date(int column) const
    {
        if (pg_)
            if (const std::optional<QDate> d = datePostgres(column))
                return *d;
        return FieldValues::date(value(column));
    }
    // The field as UTF-8 text (NULL as empty), as text() writes it; valid
    // until the next row. A list that keeps its texts in UTF-8 takes them
    // without a detour through QString where the engine stores them so.
    QByteArrayView utf8(int column) const;

private:
    friend class Connection;
    RowStream(std::unique_ptr<QSqlQuery> query, Connection* con);
    // A statement SQLite has prepared and bound on the connection's handle.
    struct Sqlite;
    RowStream(std::unique_ptr<Sqlite> lite, Connection* con);
    // A statement sent through libpq on the connection's session, its
    // first row read (RowStreamPostgres.cpp).
    struct Postgres;
    RowStream(std::unique_ptr<Postgres> pg, Connection* con);
    // The fields' lowered names, once fields_ holds them.
    void indexaCampos();
    // Where the current row's entry line stands (FieldValues::lugarDeLinea),
    // from the fields of it the statement selects, each read by `texto`
    // (NULL as empty) as the engine holds it.
    QString lugarDeFila(const std::function<QString(int)>& texto) const;
    bool nextPostgres();
    const QVariant& valuePostgres(int column) const;
    // An amount read straight from the server's digits; nullopt where it
    // goes the driver's way.
    std::optional<Money> moneyPostgres(int column) const;
    // The same for a whole number, a date and a NULL, where the field's
    // type lets them be read from libpq's text without a value.
    std::optional<qint64> integerPostgres(int column) const;
    std::optional<QDate> datePostgres(int column) const;
    std::optional<bool> nullPostgres(int column) const;
    // Whether utf8() hands over the field as libpq holds it.
    bool utf8Directo(int column) const;
    QByteArrayView utf8Postgres(int column) const;

    // The statement SQLite steps, or PostgreSQL sends, for the stream, read
    // without the driver; null where the driver reads it.
    std::unique_ptr<Sqlite> lite_;
    std::unique_ptr<Postgres> pg_;
    std::unique_ptr<QSqlQuery> query_;
    Connection* con_ = nullptr;
    QStringList fields_;
    QStringList lowered_;   // each field's name in lower case
    QVector<FieldValues::ColumnKind> kinds_;
    QVector<QVariant> row_;
    mutable QByteArray utf8_;   // the last field utf8() wrote out
    bool onRow_ = false;
    qint64 read_ = 0;
};
