#include "Connection.h"

#include "Recordset.h"
#include "SqliteFunctions.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <sqlite3.h>

namespace {
QAtomicInt connectionSerial;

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
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(timeoutSeconds_ * 1000));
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
    } else {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SET client_min_messages TO WARNING"));
        q.exec(QStringLiteral("SET DateStyle TO ISO, YMD"));
    }
    inTrans_ = false;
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
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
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
    if (params.isEmpty()) {
        if (!q.exec(sql))
            throw DbError(errorText(q.lastError()));
        return;
    }
    if (!q.prepare(sql))
        throw DbError(errorText(q.lastError()));
    for (const QVariant& p : params)
        q.addBindValue(c.bindable(p));
    if (!q.exec())
        throw DbError(errorText(q.lastError()));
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
