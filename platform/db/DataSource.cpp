#include "DataSource.h"

#include "DbError.h"

#include <QUrl>
#include <QUrlQuery>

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
        ds.database = url.path().mid(1);
        ds.user = url.userName();
        ds.password = url.password();
        const QUrlQuery q(url);
        if (q.hasQueryItem("host"))
            ds.host = q.queryItemValue("host", QUrl::FullyDecoded);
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
    return ds;
}

QString DataSource::describe() const
{
    if (isSqlite())
        return QStringLiteral("sqlite:%1").arg(file);
    return QStringLiteral("postgresql://%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}
