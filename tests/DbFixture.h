#pragma once
// A fresh database for each test: SQLite files in a temporary folder, or,
// when VELKO_TEST_PG names a PostgreSQL server, two new databases on it
// (accounting and audit) dropped at the end. The data environment points at
// them and the schema is created; message boxes are answered by a script.
#include "platform/db/Connection.h"
#include "platform/forms/MessageBox.h"
#include "shell/DeConta.h"

#include "TestPrinters.h"

#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <gtest/gtest.h>

// What a statement that builds or reads hundreds of thousands of rows may
// take (PlazoDeSentencias): seconds on a quiet machine and many times that
// on a loaded one. A test about what such a statement gives must not fail
// on the clock.
constexpr int kPlazoParaVolumen = 600;

// Whether the user read `esperado`, or, where `esperado` is what the user
// reads when another workstation holds what a statement needs, the same
// saying by when at the latest the server lets it go, as it says where the
// holder is a session of the program idle inside its transaction ("La base
// de datos está ocupada por otra estación de trabajo; el servidor la libera
// en 59 segundos como máximo. No se grabó nada; intente de nuevo
// entonces.").
bool MismoAviso(const QString& leido, const QString& esperado);

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The PostgreSQL server the test's databases are made on: VELKO_TEST_PG's,
    // unless a fixture runs a server of its own.
    virtual QString servidorPg() const { return qEnvironmentVariable("VELKO_TEST_PG"); }
    // A connection to that server's maintenance database, as its
    // administrator, open.
    std::unique_ptr<Connection> adminPg() const;

    Connection& con() { return deConta().ConConta; }
    Connection& audit() { return deConta().ConBit; }
    bool isPostgres() const { return postgres_; }
    // The PostgreSQL server's version as server_version_num gives it
    // (150004 for 15.4); 0 for a database file.
    int serverVersion() const;
    // Data source texts of the two databases, as the settings take them.
    QString accountingUrl() const { return accountingUrl_; }
    QString auditUrl() const { return auditUrl_; }
    // Points the program's settings (environment) at the test databases.
    void useTestDatabasesInSettings();
    // Another database, with no table at all, gone at the end: a file of
    // the test's folder, or a new database on the PostgreSQL server. Its
    // data source text, as the settings take it; the name is the test's own.
    QString emptyDatabase(const QString& name);
    // A login role of the PostgreSQL server that may only connect, its name
    // the test's own (roles belong to the whole server, which other tests
    // share), dropped at the end after the test's databases, which it may
    // own by then. Its name.
    QString serverUser(const QString& name);
    // The demo municipality, dated around the given day.
    // The demo municipality; the showcase (fund accounts and the entries that
    // fill every report) only where a test asks for the program's whole demo.
    void seedDemo(const QDate& base, bool showcase = false);

    // Makes the database refuse a row of the table, as a server refusing a
    // statement half-way through a change: on the statements `cuando` names
    // ("INSERT", "UPDATE" or "INSERT OR UPDATE"), a row for which the
    // condition holds (on NEW, and on OLD for an update) fails with the
    // message as its error. One refusal per table at a time.
    void rechaza(const QString& tabla, const QString& cuando, const QString& condicion, const QString& mensaje);
    // The same for rows whose column holds the value, kept in a table of
    // its own rather than written into the trigger.
    void rechazaValor(const QString& tabla, const QString& columna, const QString& valor,
                      const QString& cuando = QStringLiteral("INSERT OR UPDATE"),
                      const QString& mensaje = QStringLiteral("Valor rechazado por el servidor"));
    // Lifts the table's refusal.
    void quitaRechazo(const QString& tabla);

    // Another program holds the accounting database through `otra`: on
    // PostgreSQL a session that locks the tables named (every table when
    // none is named) in access exclusive mode; a database file is held
    // whole by a program that took it exclusively, after the program's
    // accounting connections were closed (under write-ahead logging a plain
    // write lock would let every read through). Released when `otra` rolls
    // back and closes.
    void retienePorOtroPrograma(Connection& otra, const QStringList& tablas = {});

    // Two workstations at the same moment: trabajo(c, n) runs for n = 0 and
    // 1, each in a thread of its own on a connection of its own to the
    // accounting database (named nombre and n, opened in that thread, to
    // which a connection belongs); both begin together once open. What a
    // workstation finds wrong it adds to its own list, errores[n]; a database
    // error that stops it is added there too. False when a workstation has
    // not ended within two minutes.
    bool enDosEstaciones(const QString& nombre, const std::function<void(Connection& c, int n)>& trabajo,
                         QStringList (&errores)[2]);

    QTemporaryDir dir;
    ScriptedMessageBoxes boxes;

private:
    QString createPgDatabase(const QString& name);
    bool postgres_ = false;
    mutable int serverVersion_ = -1;
    QString stem_, accountingUrl_, auditUrl_;
    QStringList pgDatabases_, pgRoles_;
};
