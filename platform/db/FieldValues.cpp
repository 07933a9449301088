/*
 * Turns what the driver reads into the program's values: Money for amounts, plain doubles for
 * columns named as plain decimals, and QDate for date columns stored as text. It then reads Money,
 * integers, dates and display text back out of QVariants. A stored value that is not what its
 * column should hold throws DbError with a Spanish message. kindOf settles a column's treatment
 * once, from its name and types. fromDriver applies that treatment to each value, and works out
 * where the row belongs only when it has an error to report.
 */
#include "FieldValues.h"

#include "DbError.h"
#include "Recordset.h"

#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace FieldValues {

ColumnKind kindOf(const QString& nombre, bool numeric, std::optional<QMetaType::Type> tipoDelServidor)
{
    ColumnKind k;
    k.numeric = numeric;
    k.plain = DbColumnTypes::isPlainDecimalColumn(nombre);
    const bool fecha = DbColumnTypes::isDateColumn(nombre);
    // Without the server's type, a date-named column has its text parsed as a date. With that type
    // known, a date-named column that the server does not type as QDate or QDateTime is flagged,
    // and fromDriver then refuses any non-null value in it.
    if (!tipoDelServidor)
        k.date = fecha;
    else
        k.fechaAjena = fecha && *tipoDelServidor != QMetaType::QDate && *tipoDelServidor != QMetaType::QDateTime;
    return k;
}

ColumnKind kindOf(const QSqlRecord& record, int column)
{
    // Only a Double reported by the driver counts as numeric here, and no server type is passed,
    // so a date-named column is parsed by its name.
    return kindOf(record.fieldName(column), record.field(column).metaType().id() == QMetaType::Double);
}

namespace {
// What the row read says of where it belongs, as far as the query selects it.
QString rowPlace(const QSqlQuery* q)
{
    if (!q)
        return QString();
    const QSqlRecord rec = q->record();
    const auto field = [&](const char* name) {
        const int i = rec.indexOf(QLatin1String(name));
        // A column the query does not select, or a null in it, gives an empty string, which
        // lugarDeLinea leaves out.
        return i < 0 || q->value(i).isNull() ? QString() : q->value(i).toString().trimmed();
    };
    return lugarDeLinea(field("PartSequencial"), field("NumDocumento"), field("CtaContable"));
}
} // namespace

// ("12", "F-3", "1101") gives " de la partida 12 (documento F-3, cuenta 1101)", and ("", "",
// "1101") gives " (cuenta 1101)". All three empty give an empty string, so the message reads on
// without a place.
QString lugarDeLinea(const QString& partida, const QString& documento, const QString& cuenta)
{
    QStringList detalle;
    if (!documento.isEmpty())
        detalle << QStringLiteral("documento %1").arg(documento);
    if (!cuenta.isEmpty())
        detalle << QStringLiteral("cuenta %1").arg(cuenta);
    QString out;
    if (!partida.isEmpty())
        out = QStringLiteral(" de la partida %1").arg(partida);
    if (!detalle.isEmpty())
        out += QStringLiteral(" (%1)").arg(detalle.join(QStringLiteral(", ")));
    return out;
}

DbError noEsCantidad(const QString& column, const QString& lugar, const QString& valor)
{
    return DbError(QStringLiteral("El valor guardado en %1%2 no es una cantidad válida: %3").arg(column, lugar, valor));
}

QVariant fromDriver(const QVariant& v, const ColumnKind& kind, const QString& column, const QSqlQuery* row)
{
    // Passed as a lambda, so the row's columns are read only when an error message needs them.
    return fromDriver(v, kind, column, [row] { return rowPlace(row); });
}

QVariant fromDriver(const QVariant& v, const ColumnKind& kind, const QString& column, const std::function<QString()>& lugar)
{
    if (v.isNull())
        return QVariant();
    // This check runs before any conversion, so a mislabelled value never gets read as a date.
    if (kind.fechaAjena)
        throw DbError(QStringLiteral("La instrucción llama %1 a un valor que no es una fecha (%2), y así se llama "
                                     "una columna de fechas: el valor se leería como otra cosa.")
                          .arg(column, v.toString()));
    const auto noEsCantidad = [&] { return FieldValues::noEsCantidad(column, lugar(), v.toString()); };
    const int t = v.metaType().id();
    // Plain-decimal columns stay doubles and skip Money; they take text only when the column is
    // numeric.
    if (kind.plain && (t == QMetaType::Double || t == QMetaType::Float || (kind.numeric && t == QMetaType::QString)))
        return v.toDouble();
    if (t == QMetaType::Double || t == QMetaType::Float) {
        try {
            // A double too large for Money throws MoneyOverflow, which is reported as a stored
            // value that is not a valid amount, naming the row's place.
            return QVariant::fromValue(Money::fromDouble(v.toDouble()));
        } catch (const MoneyOverflow&) {
            throw noEsCantidad();
        }
    }
    if (kind.numeric && t == QMetaType::QString) {
        const std::optional<Money> m = Money::parse(v.toString());
        if (!m)
            throw noEsCantidad();
        return QVariant::fromValue(*m);
    }
    if (kind.date && t == QMetaType::QString)
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return v;
}

QString text(const QVariant& v)
{
    if (isNull(v)) return QString();
    if (v.metaType().id() == qMetaTypeId<Money>()) return v.value<Money>().toDecimalString();
    // The text is day first, not the ISO order that date() reads.
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    return v.toString();
}

Money money(const QVariant& v, const QString& name)
{
    if (isNull(v)) return Money();
    const int t = v.metaType().id();
    if (t == qMetaTypeId<Money>()) return v.value<Money>();
    const QString notAnAmount = QStringLiteral("El valor de %1 no es una cantidad: %2").arg(name, v.toString());
    if (t == QMetaType::Double || t == QMetaType::Float) {
        try {
            return Money::fromDouble(v.toDouble());
        } catch (const MoneyOverflow&) {
            throw DbError(notAnAmount);
        }
    }
    if (t == QMetaType::QString || t == QMetaType::QByteArray) {
        const auto m = Money::parse(v.toString());
        if (!m) throw DbError(notAnAmount);
        return *m;
    }
    // Integers and anything else convertible to long long are taken as Money units through
    // fromUnits, not as whole amounts.
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) throw DbError(notAnAmount);
    return Money::fromUnits(n);
}

qint64 integer(const QVariant& v, const QString& name)
{
    if (isNull(v)) return 0;
    // Money yields its raw units, the same units fromUnits takes.
    if (v.metaType().id() == qMetaTypeId<Money>()) return v.value<Money>().units();
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    if (!ok) throw DbError(QStringLiteral("El valor de %1 no es un número entero: %2").arg(name, v.toString()));
    return n;
}

QDate date(const QVariant& v)
{
    if (isNull(v)) return QDate();
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime) return v.toDateTime().date();
    // Text that is not ISO yields an invalid QDate, not a DbError.
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

std::optional<QDate> isoDateDigits(const char* t)
{
    // The caller must supply at least ten readable characters. A dash must stand at positions 4
    // and 7, and every other position must hold a digit, or the result is nullopt. A month or day
    // out of range passes this check but gives an invalid QDate.
    if (t[4] != '-' || t[7] != '-')
        return std::nullopt;
    int v[8];
    for (int k = 0, j = 0; k < 10; ++k) {
        if (k == 4 || k == 7)
            continue;
        if (t[k] < '0' || t[k] > '9')
            return std::nullopt;
        v[j++] = t[k] - '0';
    }
    return QDate(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

} // namespace FieldValues
