#include "PreparedStatement.h"

#include "Connection.h"

#include <QSqlError>

namespace {
QString describe(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        return d;
    if (!d.isEmpty() && !t.contains(d))
        t = d + QStringLiteral(": ") + t;
    return t;
}
} // namespace

PreparedStatement::PreparedStatement(Connection& con, const QString& sql)
    : con_(con)
    , sql_(sql)
    , query_(con.database())
{
    query_.setForwardOnly(true);
    if (!con.isSqlite())
        query_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query_.prepare(sql))
        throw DbError(describe(query_.lastError()));
}

int PreparedStatement::Execute(const QVariantList& params)
{
    for (int i = 0; i < params.size(); ++i)
        query_.bindValue(i, con_.bindable(params.at(i)));
    if (!query_.exec())
        throw DbError(describe(query_.lastError()));
    const int rows = query_.numRowsAffected();
    query_.finish();
    return rows;
}
