/*
 * Resolves each setting from its environment variable, then the user's INI file, then the
 * velko.ini file beside the executable, then a fallback. On top of that it builds the two data
 * sources, a few flags, the scrambler parameters and the maintenance accounts.
 */
#include "AppSettings.h"

#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

namespace AppSettings {

QString value(const QString& key, const char* envVar, const QString& fallback)
{
    // A variable that is set but empty still wins and yields an empty string. contains() likewise
    // accepts a key stored with an empty value.
    if (envVar && qEnvironmentVariableIsSet(envVar))
        return qEnvironmentVariable(envVar);
    {
        QSettings user(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("VELKO"), QStringLiteral("velko"));
        if (user.contains(key))
            return user.value(key).toString();
    }
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/velko.ini");
    if (QFile::exists(shipped)) {
        QSettings defaults(shipped, QSettings::IniFormat);
        if (defaults.contains(key))
            return defaults.value(key).toString();
    }
    return fallback;
}

QString dataFolder()
{
    // Here, unlike in value(), an empty variable counts as unset. mkpath's result is not checked.
    QString dir = qEnvironmentVariable("VELKO_DATA_DIR");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/velko");
    QDir().mkpath(dir);
    return dir;
}

namespace {
DataSource source(const QString& key, const char* env, const QString& defaultFile)
{
    // An empty or blank setting selects the embedded SQLite file in the data folder. Otherwise
    // DataSource::fromText parses the text.
    const QString text = value(key, env).trimmed();
    if (text.isEmpty()) {
        DataSource ds;
        ds.driver = DataSource::Driver::Sqlite;
        ds.file = dataFolder() + '/' + defaultFile;
        return ds;
    }
    DataSource ds = DataSource::fromText(text);
    // Both sources fill a missing user or password from the same shared keys.
    if (!ds.isSqlite()) {
        if (ds.user.isEmpty())
            ds.user = value(QStringLiteral("datos/usuario"), "VELKO_DB_USER");
        if (ds.password.isEmpty())
            ds.password = value(QStringLiteral("datos/clave"), "VELKO_DB_PASSWORD");
    }
    return ds;
}
} // namespace

DataSource accountingSource()
{
    return source(QStringLiteral("datos/contabilidad"), "VELKO_DB", QStringLiteral("velko.db"));
}

DataSource auditSource()
{
    return source(QStringLiteral("datos/bitacora"), "VELKO_AUDIT_DB", QStringLiteral("velkobit.db"));
}

bool accountingIsEmbeddedDefault()
{
    return value(QStringLiteral("datos/contabilidad"), "VELKO_DB").trimmed().isEmpty();
}

bool demoOnServer()
{
    // Trimmed and lowercased, so "SÍ" and " True " count. Anything else, including an empty value,
    // gives false.
    const QString v = value(QStringLiteral("demo/servidor"), "VELKO_DEMO").trimmed().toLower();
    return v == QLatin1String("1") || v == QLatin1String("true") || v == QLatin1String("si") ||
           v == QLatin1String("sí");
}

QString scramblerKey() { return value(QStringLiteral("acceso/clave_cifrado"), "VELKO_SCRAMBLER_KEY"); }

int scramblerWrap()
{
    bool ok = false;
    const int w = value(QStringLiteral("acceso/limite_cifrado"), "VELKO_SCRAMBLER_WRAP").toInt(&ok);
    // Text that is not a number, a zero or negative value, or anything above 255 gives 255. For
    // example "300" gives 255 and "abc" gives 255.
    return ok && w > 0 && w <= 255 ? w : 255;
}

QString configuredMunicipalityCode()
{
    return value(QStringLiteral("municipio/codigo_configurado"), "VELKO_MUNI_CODE");
}

Account maintenanceAccountA()
{
    return {value(QStringLiteral("acceso/mantenimiento_a_usuario"), "VELKO_MAINT_A_USER"),
            value(QStringLiteral("acceso/mantenimiento_a_clave"), "VELKO_MAINT_A_PASSWORD")};
}

Account maintenanceAccountB()
{
    return {value(QStringLiteral("acceso/mantenimiento_b_usuario"), "VELKO_MAINT_B_USER"),
            value(QStringLiteral("acceso/mantenimiento_b_clave"), "VELKO_MAINT_B_PASSWORD")};
}

} // namespace AppSettings
