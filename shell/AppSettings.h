#pragma once
#include "platform/db/DataSource.h"

#include <QString>

// The program's settings. Each is read from, in this order: its environment
// variable, the user's settings file (QSettings, organisation "VELKO"), and
// the defaults shipped beside the executable (velko.ini). Secrets are never
// written to logs or shown.
namespace AppSettings {

QString value(const QString& key, const char* envVar, const QString& fallback = QString());

// Folder of the embedded databases (the user's data folder).
QString dataFolder();

// The accounting data source (VELKOSQL) and the audit data source (VELKOBIT).
// Throws DbError with a Spanish message when a configured text is not understood.
DataSource accountingSource();
DataSource auditSource();
// True when the accounting source is the embedded default (no setting given).
bool accountingIsEmbeddedDefault();

// Whether the demo municipality may be written into an empty server
// database on its first start (setting demo/servidor, VELKO_DEMO=1). The
// embedded default gets it without asking.
bool demoOnServer();

QString scramblerKey();
int scramblerWrap();
QString configuredMunicipalityCode();

struct Account {
    QString user;
    QString password;
};
Account maintenanceAccountA();
Account maintenanceAccountB();

} // namespace AppSettings
