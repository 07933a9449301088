#include "PreparedStatement.h"

#include "Connection.h"
#include "RowStreamPostgres.h"

#include <QAtomicInt>
#include <QSqlError>

namespace {
QAtomicInt preparadas;
} // namespace

PreparedStatement::PreparedStatement(Connection& con, const QString& sql)
    : con_(con)
    , sql_(sql)
{
    if (!con.isSqlite()) {
        // On PostgreSQL prepared through libpq on the connection's session,
        // so that a lock met meanwhile is waited for as every statement's.
        nombre_ = QByteArrayLiteral("velko_") + QByteArray::number(preparadas.fetchAndAddRelaxed(1));
        con.preparaPostgres(sql, nombre_);
        return;
    }
    Connection::Sentencia s(con, true);
    query_.emplace(con.database());
    query_->setForwardOnly(true);
    if (!query_->prepare(sql))
        con.throwFailure(query_->lastError(), true);
}

PreparedStatement::~PreparedStatement()
{
    if (!nombre_.isEmpty())
        con_.olvidaPreparada(nombre_);
}

int PreparedStatement::Execute(const QVariantList& params)
{
    if (!nombre_.isEmpty()) {
        Connection::Sentencia s(con_, true);
        return con_.enviaPostgres(sql_, params, s, nombre_)->filas;
    }
    Connection::Sentencia s(con_, true);
    // The session is the statement's alone while it runs.
    con_.cortaFlujo();
    for (int i = 0; i < params.size(); ++i)
        query_->bindValue(i, con_.bindable(params.at(i)));
    if (!query_->exec())
        con_.throwFailure(query_->lastError(), true);
    const int rows = query_->numRowsAffected();
    query_->finish();
    return rows;
}
