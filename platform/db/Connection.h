#pragma once
#include "DataSource.h"
#include "DbError.h"
#include "RowStream.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

class ConexionDeTrabajo;
class QSqlError;
struct SentenciaPostgres;
class QSqlQuery;
class Recordset;

// A database connection under the name the program gives it (ConConta,
// ContaCon, ConBit, or a window's private one). It opens by itself on first
// use. Every value goes in as a bound "?" parameter.
class Connection {
public:
    explicit Connection(QString name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return name_; }
    void setDataSource(const DataSource& ds);
    const DataSource& dataSource() const { return ds_; }
    bool isSqlite() const { return ds_.isSqlite(); }

    void Open();
    void Close();
    bool State() const;   // true while open
    void ensureOpen() { if (!State()) Open(); }

    // Runs a statement. A query gives an open recordset (read-only) of its
    // rows; any other statement gives a closed one. rowsAffected, when given,
    // receives the count of an action statement.
    Recordset Execute(const QString& sql, const QVariantList& params = {}, int* rowsAffected = nullptr);
    // Runs an action statement and returns the rows it touched.
    int ExecuteAction(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Runs a query and reads its rows one at a time (see RowStream.h); the
    // connection runs nothing else until the stream is closed or read out.
    RowStream Stream(const QString& sql, const QVariantList& params = {});

    // On SQLite a transaction takes the write lock at its start and waits
    // for a busy database up to the connection time-out.
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const { return inTrans_; }

    // How long opening the connection may take.
    int ConnectionTimeout() const { return timeoutSeconds_; }
    void setConnectionTimeout(int seconds) { timeoutSeconds_ = seconds; }
    // How long one statement may run or wait for a lock held by another
    // workstation (30 s unless set); then it fails with DbBusy. Applies at
    // once to an open connection.
    int CommandTimeout() const { return commandTimeoutSeconds_; }
    void setCommandTimeout(int seconds);
    // The connection text a private connection opens on (DataSource::fromText
    // takes it back, password included): the password itself is never part
    // of the text.
    QString ConnectionString() const { return ds_.connectionText(); }
    QString DefaultDatabase() const;

    // The underlying Qt connection (opened on demand). A stream still
    // reading on it is cut short first (cortaFlujo), so that whatever runs
    // on it next finds the session free.
    QSqlDatabase database();
    // On PostgreSQL a stream reads through libpq on this connection's
    // session (RowStreamPostgres.h): before any other statement runs on it,
    // the stream's remaining rows are read and dropped, and its next row
    // throws. Every statement of the database layer calls this first.
    void cortaFlujo();
    // The stream `s` no longer reads on this connection.
    void flujoSuelto(const SentenciaPostgres* s);

    // The values as bound to the driver: money exact, dates as ISO text.
    QVariant bindable(const QVariant& v) const;

    // Whether the server has dropped this connection (always false for a
    // file database).
    bool lost() const;
    // The same, or the failure itself says the server ended the session.
    bool lost(const QSqlError& e) const;
    // Throws what a statement's failure on this connection means (see
    // throwDriverError); `change` when the statement writes. A lost
    // connection is closed, to open afresh at the next statement, and
    // reported in Spanish as DbConnectionLost. A statement that fails while
    // no transaction is open, because the connection was lost, has already
    // been run once more on a new connection before anyone gets here.
    [[noreturn]] void throwFailure(const QSqlError& e, bool change);

    // The server connection on which this connection's long statements run
    // in a worker thread (see ConsultaInterrumpible): opened at the first
    // one, kept for the next ones, and ended when this connection closes.
    std::shared_ptr<ConexionDeTrabajo>& conexionDeTrabajo() { return trabajo_; }

private:
    // A sum met a stored amount that is no amount (kUnreadableMarker): the
    // message that names the entry line holding it, when a line holds it.
    std::optional<DbError> lineaIlegible(const QString& valor);
    // Runs a statement, once more on a new connection when the server had
    // dropped this one and no transaction was open; throws through
    // throwFailure otherwise.
    std::unique_ptr<QSqlQuery> run(const QString& sql, const QVariantList& params);
    // Whether a statement that failed with `e` at its `intento`th try is
    // run once more on a new connection (see run).
    bool otraVez(const QSqlError& e, const QString& sql, int intento) const;

    QString name_;
    QString qtName_;
    DataSource ds_;
    void applyCommandTimeout();

    int timeoutSeconds_ = 15;
    int commandTimeoutSeconds_ = 30;
    bool inTrans_ = false;
    bool abierta_ = false;   // opened by the program and not closed by it since
    std::shared_ptr<ConexionDeTrabajo> trabajo_;
    SentenciaPostgres* flujo_ = nullptr;   // the stream reading on the session
};
