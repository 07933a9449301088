#include "RowStream.h"

#include "Connection.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {
QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        return d;
    if (!d.isEmpty() && !t.contains(d))
        t = d + ": " + t;
    return t;
}
} // namespace

RowStream::RowStream(Connection& c, const QString& sql, const QVariantList& params)
    : query_(std::make_unique<QSqlQuery>(c.database()))
{
    QSqlQuery& q = *query_;
    // Forward only is what makes the drivers hand the rows over one at a time.
    q.setForwardOnly(true);
    if (!c.isSqlite())
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    bool ok;
    if (params.isEmpty()) {
        ok = q.exec(sql);
    } else {
        ok = q.prepare(sql);
        if (ok) {
            for (const QVariant& p : params)
                q.addBindValue(c.bindable(p));
            ok = q.exec();
        }
    }
    if (!ok)
        throw DbError(errorText(q.lastError()));
    if (!q.isSelect())
        throw DbError(QStringLiteral("La instrucción no devuelve filas."));

    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i) {
        row_.appendField(rec.fieldName(i));
        numeric_ << (rec.field(i).metaType().id() == QMetaType::Double);
        isDate_ << DbColumnTypes::isDateColumn(rec.fieldName(i));
        plain_ << DbColumnTypes::isPlainDecimalColumn(rec.fieldName(i));
    }
    row_.OpenInMemory();
    row_.appendRow(QVector<QVariant>(rec.count()));
    row_.MoveFirst();
}

RowStream::~RowStream() = default;

bool RowStream::next()
{
    QSqlQuery& q = *query_;
    if (!q.next()) {
        onRow_ = false;
        if (q.lastError().type() != QSqlError::NoError)
            throw DbError(errorText(q.lastError()));
        return false;
    }
    // The same conversions as a recordset makes of the rows it reads.
    for (int i = 0; i < numeric_.size(); ++i) {
        const QVariant v = q.value(i);
        QVariant out;
        if (!v.isNull()) {
            const int t = v.metaType().id();
            if (plain_[i] && (t == QMetaType::Double || t == QMetaType::Float || (numeric_[i] && t == QMetaType::QString)))
                out = v.toDouble();
            else if (t == QMetaType::Double || t == QMetaType::Float)
                out = QVariant::fromValue(Money::fromDouble(v.toDouble()));
            else if (numeric_[i] && t == QMetaType::QString)
                out = QVariant::fromValue(Money::parse(v.toString()).value_or(Money()));
            else if (isDate_[i] && t == QMetaType::QString)
                out = QDate::fromString(v.toString().left(10), Qt::ISODate);
            else
                out = v;
        }
        row_.setValue(i, out);
    }
    ++read_;
    onRow_ = true;
    return true;
}

const Recordset& RowStream::current() const
{
    if (!onRow_)
        throw DbError(QStringLiteral("No hay una fila actual: el recorrido no ha empezado o ya terminó."));
    return row_;
}
