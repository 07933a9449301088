#include "PreparedStatement.h"

#include "Connection.h"

#include <QSqlError>

PreparedStatement::PreparedStatement(Connection& con, const QString& sql)
    : con_(con)
    , sql_(sql)
    , query_(con.database())
{
    query_.setForwardOnly(true);
    if (!con.isSqlite())
        query_.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!query_.prepare(sql))
        con.throwFailure(query_.lastError(), true);
}

int PreparedStatement::Execute(const QVariantList& params)
{
    // The session is the statement's alone while it runs.
    con_.cortaFlujo();
    for (int i = 0; i < params.size(); ++i)
        query_.bindValue(i, con_.bindable(params.at(i)));
    if (!query_.exec())
        con_.throwFailure(query_.lastError(), true);
    const int rows = query_.numRowsAffected();
    query_.finish();
    return rows;
}
