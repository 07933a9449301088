#include "DataSource.h"

#include "DbError.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Passwords by server, port, database and user, for this process only.
QHash<QString, QString>& passwords()
{
    // A function-local static, built at its first use and kept for the whole process; nothing in
    // it is written to disk.
    static QHash<QString, QString> p;
    return p;
}
// A long statement opens its own connection in a worker thread.
QMutex& passwordsLock()
{
    static QMutex m;
    return m;
}

QString passwordKey(const DataSource& ds)
{
    // The port is always part of the key, even when it is the default: user "ana", host "db", port
    // 5432 and database "conta" give "ana@db:5432/conta".
    return ds.user + QLatin1Char('@') + ds.host + QLatin1Char(':') + QString::number(ds.port) + QLatin1Char('/') +
           ds.database;
}
} // namespace

bool DataSource::parse(const QString& textIn, DataSource* out, QString* error)
{
    const QString text = textIn.trimmed();
    DataSource ds;
    if (text.startsWith("sqlite:", Qt::CaseInsensitive)) {
        ds.driver = Driver::Sqlite;
        ds.file = text.mid(7);
        if (ds.file.startsWith("//"))
            ds.file = ds.file.mid(2);
        if (ds.file.isEmpty()) {
            if (error) *error = QStringLiteral("Origen de datos SQLite sin archivo: %1").arg(text);
            return false;
        }
        *out = ds;
        return true;
    }
    if (text.startsWith("postgres://", Qt::CaseInsensitive) || text.startsWith("postgresql://", Qt::CaseInsensitive)) {
        const QUrl url(text);
        if (!url.isValid()) {
            if (error) *error = QStringLiteral("Origen de datos PostgreSQL no válido.");
            return false;
        }
        ds.driver = Driver::Postgres;
        ds.host = url.host();
        ds.port = url.port(5432);
        // The path "/conta" gives "conta"; an empty path leaves no database, which is refused
        // further down.
        ds.database = url.path().mid(1);
        ds.user = url.userName();
        ds.password = url.password();
        const QUrlQuery q(url);
        // A host in the query, such as a socket folder, takes the place of any host in the URL
        // itself.
        if (q.hasQueryItem("host"))
            ds.host = q.queryItemValue("host", QUrl::FullyDecoded);
        if (q.hasQueryItem("port")) {
            bool ok = false;
            const int port = q.queryItemValue("port").toInt(&ok);
            // "abc", "0" and "70000" are all refused here.
            if (!ok || port <= 0 || port > 65535) {
                if (error) *error = QStringLiteral("Puerto no válido en el origen de datos PostgreSQL.");
                return false;
            }
            ds.port = port;
        }
        if (ds.database.isEmpty()) {
            if (error) *error = QStringLiteral("Origen de datos PostgreSQL sin base de datos.");
            return false;
        }
        *out = ds;
        return true;
    }
    if (error)
        *error = QStringLiteral("Origen de datos no reconocido (use sqlite:ARCHIVO o postgresql://usuario@servidor/base).");
    return false;
}

DataSource DataSource::fromText(const QString& text)
{
    DataSource ds;
    QString error;
    if (!parse(text, &ds, &error))
        throw DbError(error);
    // A password written in the text is kept as it stands; the remembered one only fills its
    // absence.
    if (!ds.isSqlite() && ds.password.isEmpty()) {
        const QMutexLocker lock(&passwordsLock());
        ds.password = passwords().value(passwordKey(ds));
    }
    return ds;
}

void DataSource::rememberPassword(const DataSource& ds)
{
    if (!ds.isSqlite() && !ds.password.isEmpty()) {
        const QMutexLocker lock(&passwordsLock());
        passwords().insert(passwordKey(ds), ds.password);
    }
}

QString DataSource::connectionText() const
{
    if (isSqlite())
        return QStringLiteral("sqlite:%1").arg(file);
    QUrl url;
    url.setScheme(QStringLiteral("postgresql"));
    url.setUserName(user);
    url.setPath(QLatin1Char('/') + database);
    QUrlQuery q;
    // A socket folder goes into the query instead of the host. Its port is written only when it is
    // not 5432, since parse assumes 5432 when none is given.
    if (host.startsWith(QLatin1Char('/'))) {
        // A local socket folder cannot stand where a host name goes.
        url.setHost(QString());
        q.addQueryItem(QStringLiteral("host"), host);
        if (port != 5432)
            q.addQueryItem(QStringLiteral("port"), QString::number(port));
    } else {
        url.setHost(host);
        url.setPort(port);
    }
    url.setQuery(q);
    return url.toString();
}

QString DataSource::describe() const
{
    if (isSqlite())
        return QStringLiteral("sqlite:%1").arg(file);
    // No password, unlike connectionText, which also has none but keeps socket folders in the
    // query.
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}
