#pragma once
#include <QString>
#include <QStringList>

class Connection;

// The tables of the accounting database and of the audit database, created
// on an empty database and migrated version by version on an older one
// (never dropped). The same description gives the SQLite and the
// PostgreSQL text, so both engines get the same tables and columns.
namespace Schema {

// The version this program writes.
int currentVersion();
int auditVersion();

// Version recorded in the database, 0 when it has none.
int installedVersion(Connection& c);

// Brings the accounting (or audit) database up to the current version
// inside one transaction, one workstation after the other. What the
// upgrade has to tell the administrator (in Spanish, once: the upgrade that
// says it is the one that runs) is added to `avisos`. Throws DbError.
void ensureAccounting(Connection& c, QStringList* avisos = nullptr);
void ensureAudit(Connection& c);

// Names of the tables each database holds, and the column names of a table
// as this program declares them.
QStringList accountingTables();
QStringList auditTables();
QStringList columns(const QString& table);

// Makes date columns read back as dates on SQLite (where they are text),
// and rates and quantities as plain numbers rather than money.
void registerColumnTypes();

} // namespace Schema
