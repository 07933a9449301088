#pragma once
// A fresh database for each test: SQLite files in a temporary folder, or,
// when VELKO_TEST_PG names a PostgreSQL server, two new databases on it
// (accounting and audit) dropped at the end. The data environment points at
// them and the schema is created; message boxes are answered by a script.
#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"
#include "shell/DeConta.h"

#include "TestPrinters.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    Connection& con() { return deConta().ConConta; }
    Connection& audit() { return deConta().ConBit; }
    bool isPostgres() const { return postgres_; }
    // Data source texts of the two databases, as the settings take them.
    QString accountingUrl() const { return accountingUrl_; }
    QString auditUrl() const { return auditUrl_; }
    // Points the program's settings (environment) at the test databases.
    void useTestDatabasesInSettings();
    // The demo municipality, dated around the given day.
    void seedDemo(const QDate& base);

    QTemporaryDir dir;
    ScriptedMessageBoxes boxes;

private:
    QString createPgDatabase(const QString& name);
    bool postgres_ = false;
    QString accountingUrl_, auditUrl_;
    QStringList pgDatabases_;
};
