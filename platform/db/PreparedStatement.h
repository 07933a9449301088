#pragma once
#include "DbError.h"

#include <QByteArray>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

class Connection;

// A statement prepared once on a connection and run for many rows of
// values, each run binding its own "?" values: the server parses the text
// once, however many rows a batch writes. It runs inside whatever
// transaction the connection has; a failing run throws as every statement of
// the connection does (see throwDriverError). It must not outlive its connection's opening.
class PreparedStatement {
public:
    PreparedStatement(Connection& con, const QString& sql);
    ~PreparedStatement();
    PreparedStatement(const PreparedStatement&) = delete;
    PreparedStatement& operator=(const PreparedStatement&) = delete;

    const QString& sql() const { return sql_; }
    // Runs the statement with these values, one per "?", in order, and
    // returns the rows it touched.
    int Execute(const QVariantList& params);

private:
    Connection& con_;
    QString sql_;
    std::optional<QSqlQuery> query_;   // SQLite: the driver's
    QByteArray nombre_;   // PostgreSQL: its name on the server session
};
