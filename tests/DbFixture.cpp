#include "DbFixture.h"

#include "shell/DemoData.h"
#include "shell/Inicio.h"
#include "shell/Schema.h"

#include <QCoreApplication>
#include <QUrl>
#include <QUrlQuery>

namespace {
int serial = 0;

} // namespace

QString DbTest::createPgDatabase(const QString& name)
{
    const QString base = qEnvironmentVariable("VELKO_TEST_PG");
    Connection admin(QStringLiteral("admin"));
    admin.setDataSource(DataSource::fromText(base));
    admin.Open();
    // Names are made here from the process id and a counter, never from input.
    admin.ExecuteAction(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    admin.ExecuteAction(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'").arg(name));
    admin.Close();
    pgDatabases_ << name;
    QUrl url(base);
    url.setPath('/' + name);
    return url.toString();
}

void DbTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    setMessageBoxes(&boxes);
    Inicio::resetRunState();
    Schema::registerColumnTypes();
    postgres_ = qEnvironmentVariableIsSet("VELKO_TEST_PG");
    if (postgres_) {
        const QString stem = QStringLiteral("velko_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        accountingUrl_ = createPgDatabase(stem);
        auditUrl_ = createPgDatabase(stem + QStringLiteral("_bit"));
    } else {
        accountingUrl_ = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("velko.db"));
        auditUrl_ = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("velkobit.db"));
    }
    // A test that shortened a connection's waits leaves the next one the usual 30 s.
    for (Connection* c : {&deConta().ConConta, &deConta().ContaCon, &deConta().ConBit})
        c->setCommandTimeout(30);
    deConta().configure(DataSource::fromText(accountingUrl_), DataSource::fromText(auditUrl_));
    Schema::ensureAccounting(con());
    Schema::ensureAudit(audit());
}

void DbTest::TearDown()
{
    deConta().reset();
    setMessageBoxes(nullptr);
    for (const char* v : {"VELKO_DB", "VELKO_AUDIT_DB", "VELKO_DATA_DIR"})
        qunsetenv(v);
    if (!pgDatabases_.isEmpty()) {
        Connection admin(QStringLiteral("admin"));
        admin.setDataSource(DataSource::fromText(qEnvironmentVariable("VELKO_TEST_PG")));
        admin.Open();
        for (const QString& db : pgDatabases_)
            admin.ExecuteAction(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
    }
}

void DbTest::useTestDatabasesInSettings()
{
    qputenv("VELKO_DB", accountingUrl_.toUtf8());
    qputenv("VELKO_AUDIT_DB", auditUrl_.toUtf8());
    qputenv("VELKO_DATA_DIR", dir.path().toUtf8());
}

void DbTest::seedDemo(const QDate& base)
{
    DemoData::seed(con(), base);
}
