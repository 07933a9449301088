/*
 * Gives each test its own pair of databases and the helpers that stage server-side conditions for
 * it. SetUp uses SQLite files in the temporary folder or, when VELKO_TEST_PG is set, creates two
 * PostgreSQL databases named from the process id and a per-process counter. Every database and
 * role made on the server is recorded in pgDatabases_ and pgRoles_, and TearDown drops them
 * through a fresh administrator connection after deConta() has let go of its own. rechaza,
 * rechazaValor and quitaRechazo add and remove triggers that make a table refuse rows, while
 * retienePorOtroPrograma and enDosEstaciones play another program and two concurrent workstations
 * on the accounting database.
 */
#include "DbFixture.h"

#include "shell/DemoData.h"
#include "shell/Inicio.h"
#include "shell/Schema.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

namespace {
// Shared by every test of the process; with the process id it keeps stems apart, e.g. process 4321
// and its third test give velko_t4321_3.
int serial = 0;

} // namespace

// A new connection on each call, owned by the caller's unique_ptr.
std::unique_ptr<Connection> DbTest::adminPg() const
{
    auto admin = std::make_unique<Connection>(QStringLiteral("admin"));
    admin->setDataSource(DataSource::fromText(servidorPg()));
    admin->Open();
    return admin;
}

// An exact match is accepted first; otherwise only a busy-database notice may match more loosely.
// For esperado = ocupada + ". No se grabó nada; intente de nuevo.", resto is ". No se grabó nada;
// intente de nuevo", and the pattern accepts ocupada + "; el servidor la libera en 59 segundos
// como máximo" + resto + " entonces.".
bool MismoAviso(const QString& leido, const QString& esperado)
{
    if (leido == esperado)
        return true;
    const QString ocupada = QStringLiteral("La base de datos está ocupada por otra estación de trabajo");
    // Any other expected text, or one not closed by a period, gets no looser reading.
    if (!esperado.startsWith(ocupada) || !esperado.endsWith(QLatin1Char('.')))
        return false;
    const QString resto = esperado.mid(ocupada.size()).chopped(1);
    // The wait may be any number of seconds, singular or plural, or "un minuto"; ocupada and resto
    // are escaped so their punctuation is matched literally.
    const QRegularExpression conPlazo(
        QLatin1Char('^') + QRegularExpression::escape(ocupada) +
        QStringLiteral("; el servidor la libera en (\\d+ segundos?|un minuto) como máximo") +
        QRegularExpression::escape(resto) + QStringLiteral(" entonces\\.$"));
    return conPlazo.match(leido).hasMatch();
}

// Drops a leftover of the same name so CREATE does not fail on it, and builds from template0 with
// C.UTF-8 collation so sorting and encoding do not follow the server's defaults. The returned text
// is the server's URL with its path replaced by the new name.
QString DbTest::createPgDatabase(const QString& name)
{
    // Names are made here from the process id and a counter, never from input.
    const std::unique_ptr<Connection> admin = adminPg();
    admin->ExecuteAction(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
    admin->ExecuteAction(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'").arg(name));
    // Every name recorded here is dropped in TearDown.
    pgDatabases_ << name;
    QUrl url(servidorPg());
    url.setPath('/' + name);
    return url.toString();
}

void DbTest::SetUp()
{
    ASSERT_TRUE(dir.isValid());
    // Message boxes are scripted before anything the program runs can show one.
    setMessageBoxes(&boxes);
    // Clears what an earlier test left in the program's run state.
    Inicio::resetRunState();
    Schema::registerColumnTypes();
    // Read once per test; isPostgres, emptyDatabase and serverVersion follow this choice.
    postgres_ = qEnvironmentVariableIsSet("VELKO_TEST_PG");
    if (postgres_) {
        stem_ = QStringLiteral("velko_t%1_%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        accountingUrl_ = createPgDatabase(stem_);
        auditUrl_ = createPgDatabase(stem_ + QStringLiteral("_bit"));
    } else {
        accountingUrl_ = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("velko.db"));
        auditUrl_ = QStringLiteral("sqlite:") + dir.filePath(QStringLiteral("velkobit.db"));
    }
    // A test that shortened a connection's waits leaves the next one the usual 30 s.
    for (Connection* c : {&deConta().ConConta, &deConta().ContaCon, &deConta().ConBit})
        c->setCommandTimeout(30);
    // Configured only after the timeouts are back to 30 s, so the new connections start with the
    // usual wait.
    deConta().configure(DataSource::fromText(accountingUrl_), DataSource::fromText(auditUrl_));
    // Both schemas are created before the test body runs, on either kind of database.
    Schema::ensureAccounting(con());
    Schema::ensureAudit(audit());
}

void DbTest::TearDown()
{
    // The program's connections are let go first; WITH (FORCE) below ends any other session still
    // on a database, so the drop does not wait on it.
    deConta().reset();
    setMessageBoxes(nullptr);
    // Removes what useTestDatabasesInSettings set, so the next test does not read this test's
    // databases.
    for (const char* v : {"VELKO_DB", "VELKO_AUDIT_DB", "VELKO_DATA_DIR"})
        qunsetenv(v);
    // The server is only contacted when something was made on it, so a SQLite run never opens an
    // administrator connection.
    if (!pgDatabases_.isEmpty() || !pgRoles_.isEmpty()) {
        const std::unique_ptr<Connection> admin = adminPg();
        for (const QString& db : pgDatabases_)
            admin->ExecuteAction(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(db));
        // Roles go after the databases because a role may own one of them by then.
        for (const QString& rol : pgRoles_)
            admin->ExecuteAction(QStringLiteral("DROP ROLE IF EXISTS %1").arg(rol));
    }
}

// Asked once and cached in the mutable member; -1 means not asked yet, and 0 on SQLite makes a
// check such as serverVersion() >= 150000 false there.
int DbTest::serverVersion() const
{
    if (serverVersion_ < 0)
        serverVersion_ =
            postgres_ ? adminPg()->scalar(QStringLiteral("select current_setting('server_version_num')::int")).toInt() : 0;
    return serverVersion_;
}

void DbTest::useTestDatabasesInSettings()
{
    qputenv("VELKO_DB", accountingUrl_.toUtf8());
    qputenv("VELKO_AUDIT_DB", auditUrl_.toUtf8());
    qputenv("VELKO_DATA_DIR", dir.path().toUtf8());
}

QString DbTest::emptyDatabase(const QString& name)
{
    if (postgres_)
        return createPgDatabase(stem_ + '_' + name);
    return QStringLiteral("sqlite:") + dir.filePath(name + QStringLiteral(".db"));
}

// Drops a role of the same name first so CREATE ROLE does not fail, and records the role so
// TearDown drops it.
QString DbTest::serverUser(const QString& name)
{
    const std::unique_ptr<Connection> admin = adminPg();
    // The name is the test's stem and its own word, never input.
    const QString rol = stem_ + '_' + name;
    admin->ExecuteAction(QStringLiteral("DROP ROLE IF EXISTS %1").arg(rol));
    admin->ExecuteAction(QStringLiteral("CREATE ROLE %1 LOGIN").arg(rol));
    pgRoles_ << rol;
    return rol;
}

void DbTest::seedDemo(const QDate& base, bool showcase)
{
    DemoData::seed(con(), base, showcase);
}

// Example: rechaza("Catalogo", "INSERT OR UPDATE", c, m) on PostgreSQL makes the function
// rechazo_catalogo and one trigger of that name for both statements; on SQLite it makes
// rechazo_catalogo_insert and rechazo_catalogo_update. Either way the statement fails with m as
// its error.
void DbTest::rechaza(const QString& tabla, const QString& cuando, const QString& condicion, const QString& mensaje)
{
    // Names, conditions and messages are the tests' own texts; values are
    // never written into them (rechazaValor keeps its values in a table).
    const QString nombre = QStringLiteral("rechazo_") + tabla.toLower();
    if (isPostgres()) {
        // The condition is tested in the function: a trigger's WHEN may not
        // hold a subquery.
        con().ExecuteAction(QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger AS $$ BEGIN "
                                           "IF (%2) THEN RAISE EXCEPTION '%3'; END IF; RETURN NEW; END $$ "
                                           "LANGUAGE plpgsql")
                                .arg(nombre, condicion, mensaje));
        con().ExecuteAction(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1()")
                                .arg(nombre, cuando, tabla));
    } else {
        // A trigger of SQLite answers one kind of statement.
        for (const QString& momento : cuando.split(QStringLiteral(" OR "), Qt::SkipEmptyParts, Qt::CaseInsensitive))
            con().ExecuteAction(QStringLiteral("CREATE TRIGGER %1_%2 BEFORE %2 ON %3 WHEN %4 "
                                               "BEGIN SELECT RAISE(ABORT, '%5'); END")
                                    .arg(nombre, momento.trimmed().toLower(), tabla, condicion, mensaje));
    }
}

// The value goes in as a bound parameter into rechazo_<tabla>_valores, and the trigger condition
// only names that table, so the value is never part of the trigger's text.
void DbTest::rechazaValor(const QString& tabla, const QString& columna, const QString& valor, const QString& cuando,
                          const QString& mensaje)
{
    const QString valores = QStringLiteral("rechazo_") + tabla.toLower() + QStringLiteral("_valores");
    con().ExecuteAction(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (valor VARCHAR(200))").arg(valores));
    con().ExecuteAction(QStringLiteral("INSERT INTO %1 (valor) VALUES (?)").arg(valores), {valor});
    rechaza(tabla, cuando, QStringLiteral("NEW.%1 IN (SELECT valor FROM %2)").arg(columna, valores), mensaje);
}

// On SQLite both possible triggers are dropped with IF EXISTS, since the statements they were made
// for are not recorded; the values table is dropped on either kind of database.
void DbTest::quitaRechazo(const QString& tabla)
{
    const QString nombre = QStringLiteral("rechazo_") + tabla.toLower();
    if (isPostgres()) {
        con().ExecuteAction(QStringLiteral("DROP TRIGGER %1 ON %2").arg(nombre, tabla));
        con().ExecuteAction(QStringLiteral("DROP FUNCTION %1()").arg(nombre));
    } else {
        for (const char* momento : {"insert", "update"})
            con().ExecuteAction(QStringLiteral("DROP TRIGGER IF EXISTS %1_%2").arg(nombre, QLatin1String(momento)));
    }
    con().ExecuteAction(QStringLiteral("DROP TABLE IF EXISTS %1_valores").arg(nombre));
}

// On PostgreSQL the lock lasts as long as otra's open transaction. On SQLite, exclusive locking
// mode plus a write inside an open transaction holds the whole file; the update writes each
// SeqPartidaActual back unchanged, so only the lock is taken.
void DbTest::retienePorOtroPrograma(Connection& otra, const QStringList& tablas)
{
    otra.setDataSource(con().dataSource());
    if (postgres_) {
        // Another program: its session is not named as the program's are.
        otra.Execute(QStringLiteral("select set_config('application_name', 'otro programa', false)"));
        otra.BeginTrans();
        QStringList nombres = tablas;
        // With no names given, every table of the current schema is locked, in name order.
        if (nombres.isEmpty()) {
            Recordset todas = otra.Execute(
                QStringLiteral("select tablename from pg_tables where schemaname = current_schema() order by 1"));
            for (; !todas.isEOF(); todas.MoveNext())
                nombres << todas.text(QStringLiteral("tablename"));
        }
        // The names are the tests' own, or the server's catalogue's.
        otra.ExecuteAction(QStringLiteral("lock table %1 in access exclusive mode").arg(nombres.join(QStringLiteral(", "))));
        return;
    }
    // The program's accounting connections are closed first, or otra could not take the file
    // exclusively.
    con().Close();
    deConta().ContaCon.Close();
    otra.ExecuteAction(QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    otra.BeginTrans();
    otra.ExecuteAction(QStringLiteral("update ParametroCont set SeqPartidaActual = SeqPartidaActual"));
}

// Each thread opens its own connection and records a failed open in errores[n], then signals
// abiertas and blocks on salida. A thread whose open failed still passes the barrier and only
// closes. Each thread writes only its own list, so the two lists need no lock.
bool DbTest::enDosEstaciones(const QString& nombre, const std::function<void(Connection& c, int n)>& trabajo,
                             QStringList (&errores)[2])
{
    const QString url = accountingUrl();
    QSemaphore abiertas, salida;
    auto estacion = [&](int n) {
        Connection c(nombre + QString::number(n));
        c.setDataSource(DataSource::fromText(url));
        c.setConnectionTimeout(60);
        bool abierta = false;
        try {
            c.Open();
            abierta = true;
        } catch (const DbError& e) {
            errores[n] << e.description();
        }
        abiertas.release();
        salida.acquire();   // both start together
        if (abierta) {
            try {
                trabajo(c, n);
            } catch (const DbError& e) {
                errores[n] << e.description();
            }
        }
        c.Close();
    };
    QThread* hilos[2] = {QThread::create(estacion, 0), QThread::create(estacion, 1)};
    for (QThread* h : hilos)
        h->start();
    // Waits at most two minutes for both opens; release(2) follows in any case, so neither thread
    // stays blocked at the barrier.
    abiertas.tryAcquire(2, 120000);
    salida.release(2);
    bool terminaron = true;
    // Each thread is waited on for up to two minutes, and a thread still running is left undeleted
    // and makes the result false.
    for (QThread* h : hilos) {
        // A thread still running cannot be deleted; the test fails anyway.
        if (h->wait(120000))
            delete h;
        else
            terminaron = false;
    }
    return terminaron;
}
