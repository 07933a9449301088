#include "Connection.h"

#include "Recordset.h"
#include "SqliteFunctions.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>
#include <utility>

namespace {
QAtomicInt connectionSerial;

const QString kOcupada = QStringLiteral(
    "La base de datos está ocupada por otra estación de trabajo. No se grabó nada; intente de nuevo.");
const QString kSinRespuesta = QStringLiteral(
    "La base de datos no respondió a tiempo. No se grabó nada; intente de nuevo.");

// A lock held elsewhere or a statement out of time reaches the user in
// Spanish, never in the driver's words: SQLite's busy and locked codes,
// PostgreSQL's lock time-out, deadlock and serialization failure, and its
// statement time-out.
void throwIfBusy(const QSqlError& e, bool sqlite)
{
    const QString code = e.nativeErrorCode();
    if (sqlite) {
        bool ok = false;
        const int primary = code.toInt(&ok) & 0xff;
        if ((ok && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)) ||
            e.databaseText().contains(QLatin1String("database is locked")))
            throw DbBusy(kOcupada);
        return;
    }
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001"))
        throw DbBusy(kOcupada);
    if (code == QLatin1String("57014"))
        throw DbBusy(kSinRespuesta);
}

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

void throwDriverError(const QSqlError& e, bool sqlite)
{
    throwIfBusy(e, sqlite);
    throw DbError(errorText(e));
}

Connection::Connection(QString name)
    : name_(std::move(name))
    , qtName_(QStringLiteral("%1#%2").arg(name_).arg(connectionSerial.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection()
{
    Close();
    if (QSqlDatabase::contains(qtName_))
        QSqlDatabase::removeDatabase(qtName_);
}

void Connection::setDataSource(const DataSource& ds)
{
    Close();
    ds_ = ds;
    DataSource::rememberPassword(ds);
}

void Connection::Open()
{
    if (State())
        throw DbError(QStringLiteral("La conexión %1 ya está abierta.").arg(name_));
    if (QSqlDatabase::contains(qtName_))
        QSqlDatabase::removeDatabase(qtName_);
    QSqlDatabase db;
    if (ds_.isSqlite()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName_);
        db.setDatabaseName(ds_.file);
        // A lock held by another workstation is waited for as long as a
        // command may take, not as long as opening may.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(commandTimeoutSeconds_ * 1000));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), qtName_);
        db.setHostName(ds_.host);
        db.setPort(ds_.port);
        db.setDatabaseName(ds_.database);
        db.setUserName(ds_.user);
        db.setPassword(ds_.password);
        db.setConnectOptions(QStringLiteral("connect_timeout=%1").arg(timeoutSeconds_));
    }
    if (!db.isValid())
        throw DbError(QStringLiteral("No está instalado el controlador de base de datos para %1.").arg(ds_.describe()));
    if (!db.open()) {
        const QString why = errorText(db.lastError());
        throw DbError(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(ds_.describe(), why));
    }
    if (ds_.isSqlite()) {
        const QVariant h = db.driver()->handle();
        sqlite3* handle = h.isValid() ? *static_cast<sqlite3* const*>(h.data()) : nullptr;
        if (!handle)
            throw DbError(QStringLiteral("No se pudo preparar la base de datos SQLite."));
        registerSqliteFunctions(handle);
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Write-ahead logging: a workstation reading a long report never
        // blocks another one's save, nor the other way round. The mode stays
        // with the file; when another connection keeps it from switching now,
        // a later opening switches it.
        q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    } else {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET client_min_messages TO WARNING"));
        q.exec(QStringLiteral("SET DateStyle TO ISO, YMD"));
    }
    inTrans_ = false;
    applyCommandTimeout();
}

void Connection::setCommandTimeout(int seconds)
{
    commandTimeoutSeconds_ = seconds;
    if (State())
        applyCommandTimeout();
}

void Connection::applyCommandTimeout()
{
    QSqlDatabase db = QSqlDatabase::database(qtName_, false);
    if (ds_.isSqlite()) {
        const QVariant h = db.driver()->handle();
        if (sqlite3* handle = h.isValid() ? *static_cast<sqlite3* const*>(h.data()) : nullptr)
            sqlite3_busy_timeout(handle, commandTimeoutSeconds_ * 1000);
        return;
    }
    // In milliseconds: a statement that waits longer for a row or table
    // another session holds, or runs longer, fails instead of hanging. The
    // statement's own limit has half a second more, so that a wait for a lock
    // is reported as such rather than as a slow statement.
    const qint64 ms = qint64(commandTimeoutSeconds_) * 1000;
    for (const auto& [nombre, valor] : {std::pair{"lock_timeout", ms}, std::pair{"statement_timeout", ms + 500}}) {
        QSqlQuery q(db);
        q.prepare(QStringLiteral("select set_config(?, ?, false)"));
        q.addBindValue(QString::fromLatin1(nombre));
        q.addBindValue(QString::number(valor));
        q.exec();
    }
}

void Connection::Close()
{
    if (!QSqlDatabase::contains(qtName_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(qtName_, false);
        if (db.isOpen()) {
            if (inTrans_) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("ROLLBACK"));
            }
            db.close();
        }
    }
    inTrans_ = false;
}

bool Connection::State() const
{
    return QSqlDatabase::contains(qtName_) && QSqlDatabase::database(qtName_, false).isOpen();
}

QSqlDatabase Connection::database()
{
    ensureOpen();
    return QSqlDatabase::database(qtName_, false);
}

QString Connection::DefaultDatabase() const
{
    if (ds_.isSqlite()) {
        QString base = ds_.file.section('/', -1);
        if (base.endsWith(".db"))
            base.chop(3);
        return base;
    }
    return ds_.database;
}

QVariant Connection::bindable(const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const int t = v.metaType().id();
    if (t == qMetaTypeId<Money>()) {
        const Money m = v.value<Money>();
        return ds_.isSqlite() ? QVariant(m.toDouble()) : QVariant(m.toDecimalString());
    }
    switch (t) {
    // A date left empty is stored as NULL, never as an empty text.
    case QMetaType::QDate:
        return v.toDate().isValid() ? QVariant(v.toDate().toString(Qt::ISODate)) : QVariant();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                        : QVariant();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double:
        // Amounts travel as Money; a plain double is a rate or a quantity.
        return ds_.isSqlite() ? v : QVariant(QString::number(v.toDouble(), 'g', 17));
    default:
        return v;
    }
}

namespace {
void runInto(QSqlQuery& q, Connection& c, const QString& sql, const QVariantList& params)
{
    q.setForwardOnly(true);
    if (!c.isSqlite())
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Statements without values run as they are: PostgreSQL cannot prepare
    // utility statements such as BEGIN or CREATE TABLE.
    auto fail = [&c](const QSqlError& e) { throwDriverError(e, c.isSqlite()); };
    if (params.isEmpty()) {
        if (!q.exec(sql))
            fail(q.lastError());
        return;
    }
    if (!q.prepare(sql))
        fail(q.lastError());
    for (const QVariant& p : params)
        q.addBindValue(c.bindable(p));
    if (!q.exec())
        fail(q.lastError());
}

QSqlQuery runQuery(Connection& c, QSqlDatabase db, const QString& sql, const QVariantList& params)
{
    QSqlQuery q(db);
    runInto(q, c, sql, params);
    return q;
}
} // namespace

Recordset Connection::Execute(const QString& sql, const QVariantList& params, int* rowsAffected)
{
    QSqlDatabase db = database();
    QSqlQuery q = runQuery(*this, db, sql, params);
    Recordset rs;
    rs.setActiveConnection(this);
    if (rowsAffected)
        *rowsAffected = q.isSelect() ? 0 : q.numRowsAffected();
    if (q.isSelect())
        rs.loadFrom(q, sql, params);
    return rs;
}

RowStream Connection::Stream(const QString& sql, const QVariantList& params)
{
    auto q = std::make_unique<QSqlQuery>(database());
    runInto(*q, *this, sql, params);
    if (!q->isSelect())
        throw DbError(QStringLiteral("La instrucción no devuelve filas."));
    return RowStream(std::move(q));
}

int Connection::ExecuteAction(const QString& sql, const QVariantList& params)
{
    QSqlQuery q = runQuery(*this, database(), sql, params);
    return q.numRowsAffected();
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    Recordset rs = Execute(sql, params);
    if (!rs.State() || rs.isEOF())
        return QVariant();
    return rs.value(0);
}

void Connection::BeginTrans()
{
    if (inTrans_)
        throw DbError(QStringLiteral("Ya hay una transacción abierta en %1.").arg(name_));
    ExecuteAction(ds_.isSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    inTrans_ = true;
}

void Connection::CommitTrans()
{
    if (!inTrans_)
        throw DbError(QStringLiteral("No hay una transacción abierta en %1.").arg(name_));
    ExecuteAction(QStringLiteral("COMMIT"));
    inTrans_ = false;
}

void Connection::RollbackTrans()
{
    if (!inTrans_)
        throw DbError(QStringLiteral("No hay una transacción abierta en %1.").arg(name_));
    inTrans_ = false;
    ExecuteAction(QStringLiteral("ROLLBACK"));
}
