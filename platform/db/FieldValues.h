#pragma once
// How a value read from the driver becomes the value a program field holds,
// and how a field's value is read as text, money, a whole number or a date.
// Recordsets and row streams read their fields through these, so both give
// the same values for the same row.
#include "DbError.h"
#include "Money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class QSqlQuery;
class QSqlRecord;

namespace FieldValues {

// What a result column holds, known from its name and its driver type.
struct ColumnKind {
    bool numeric = false;   // a decimal column of the driver (money unless plain)
    bool date = false;      // a registered date column (ISO text on SQLite)
    bool plain = false;     // a registered non-money decimal (rate, quantity)
    // Named as a registered date column, where the server types the column
    // as no date: a name given in the statement ("... as Inicio") that is
    // also a date column's. Read by its name alone it would change type in
    // silence; any value in it is refused instead, naming the column.
    bool fechaAjena = false;
};
// A column of a statement, from its name: `numeric` when the driver reads
// it as a decimal. Where the server types every column itself (PostgreSQL),
// `tipoDelServidor` is the type the driver gives it: there a date is a date
// by its type, never by its name, and a registered date name of another
// type is fechaAjena.
ColumnKind kindOf(const QString& nombre, bool numeric,
                  std::optional<QMetaType::Type> tipoDelServidor = std::nullopt);
ColumnKind kindOf(const QSqlRecord& record, int column);

// The driver's value as the program holds it: money exact, dates as dates,
// plain decimals as doubles, NULL as an invalid QVariant. A stored amount
// that reads as no amount (or lies outside the money range) throws DbError
// naming the column, never 0.
// `row`, when given, is the query standing on the row read: the message
// then names the entry, document and account the row belongs to, where
// the query selects them.
QVariant fromDriver(const QVariant& value, const ColumnKind& kind, const QString& column,
                    const QSqlQuery* row = nullptr);
// The same where the row is read otherwise: `lugar` says where it stands
// (lugarDeLinea), asked for only when the value is no amount.
QVariant fromDriver(const QVariant& value, const ColumnKind& kind, const QString& column,
                    const std::function<QString()>& lugar);

// Where an entry line stands, for a message: " de la partida 12
// (documento 000125, cuenta 11100101)", each part left out when empty.
QString lugarDeLinea(const QString& partida, const QString& documento, const QString& cuenta);
// What the user reads of a stored amount that is no amount: the column,
// where it stands (lugarDeLinea) and the value as stored.
DbError noEsCantidad(const QString& column, const QString& lugar, const QString& valor);

// A field's value read as each type. NULL gives "", 0 or an invalid date;
// a value that cannot be read as the type throws DbError naming the field.
QString text(const QVariant& value);
Money money(const QVariant& value, const QString& field);
qint64 integer(const QVariant& value, const QString& field);
QDate date(const QVariant& value);
// The date written "yyyy-mm-dd" in the ten characters at `t`, read from its
// digits; nullopt when they are not written so.
std::optional<QDate> isoDateDigits(const char* t);
inline bool isNull(const QVariant& value) { return !value.isValid() || value.isNull(); }

} // namespace FieldValues
