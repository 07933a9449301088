#include "DbFixture.h"

#include "platform/db/ConsultaInterrumpible.h"
#include "Congelador.h"
#include "ServidorCaido.h"

#include <QElapsedTimer>
#include <QThread>
#include <atomic>

class ConsultaInterrumpibleDb : public DbTest {
protected:
    // A statement that gives its one row only after a long while: a count
    // to a hundred million on SQLite, a minute's sleep on PostgreSQL.
    QString larga() const
    {
        return isPostgres() ? QStringLiteral("select 1 as Fin from pg_sleep(60)")
                            : QStringLiteral("with recursive k(i) as (select 1 union all select i + 1 from k "
                                             "where i < 100000000) select count(*) as Fin from k");
    }
};

TEST_F(ConsultaInterrumpibleDb, ANoWhileTheEngineWorksStopsTheStatementBeforeItsRow)
{
    // Asked first at once and then while the statement runs; the second
    // answer stops it. Had the engine not been stopped, its row would come.
    int preguntas = 0;
    int filas = 0;
    const bool leida = ConsultaInterrumpible(
        con(), larga(), {},
        [&](RowStream& rs) {
            while (rs.next())
                ++filas;
        },
        [&] { return ++preguntas < 2; });
    EXPECT_FALSE(leida);
    EXPECT_EQ(preguntas, 2);
    EXPECT_EQ(filas, 0);

    // The connection serves the next statement, and a statement left to
    // run gives its rows.
    EXPECT_EQ(con().scalar("select count(*) from Catalogo").toInt(), 0);
    int leidas = 0;
    EXPECT_TRUE(ConsultaInterrumpible(
        con(), "select 7 as n", {},
        [&](RowStream& rs) {
            while (rs.next())
                leidas += int(rs.integer("n"));
        },
        [] { return true; }));
    EXPECT_EQ(leidas, 7);
}

// Rows are coming when the user says no: the engine stops the statement
// where it stands, the call answers false, and the connection the rows came
// on serves the next statement (on PostgreSQL the worker's, kept).
TEST_F(ConsultaInterrumpibleDb, ANoWhileRowsAreComingStopsTheStatementThere)
{
    const QString muchas =
        isPostgres() ? QStringLiteral("select generate_series(1, ?) as n")
                     : QStringLiteral("with recursive k(n) as (select 1 union all select n + 1 from k where n < ?) "
                                      "select n from k");
    constexpr int kFilas = 20000000;
    std::atomic<int> filas{0};
    EXPECT_FALSE(ConsultaInterrumpible(
        con(), muchas, {kFilas},
        [&](RowStream& rs) {
            while (rs.next())
                ++filas;
        },
        [&] { return filas < 1000; }));
    EXPECT_GE(filas, 1000);
    EXPECT_LT(filas, kFilas);
    int leidas = 0;
    EXPECT_TRUE(ConsultaInterrumpible(
        con(), muchas, {3},
        [&](RowStream& rs) {
            while (rs.next())
                leidas += int(rs.integer("n"));
        },
        [] { return true; }));
    EXPECT_EQ(leidas, 6);
}

// Inside a window that waits with its work (EsperaSinPlazo) the worker's
// statement, stopped under way on the server for well past the command
// time-out, gets its row once the server runs again, the window told how
// long it waited.
TEST_F(ConsultaInterrumpibleDb, InsideAWindowThatWaitsTheWorkerWaitsForAStoppedServer)
{
    if (!isPostgres())
        GTEST_SKIP() << "the statement runs in a worker only on a server";
    con().setCommandTimeout(1);
    qint64 trabajador = 0;
    const auto lee = [&](RowStream& rs) {
        if (rs.next())
            trabajador = rs.integer("p");
    };
    ASSERT_TRUE(ConsultaInterrumpible(con(), "select pg_backend_pid() as p", {}, lee, [] { return true; }));
    const qint64 proceso = trabajador;
    ASSERT_GT(proceso, 0);
    VentanaDePrueba ventana;
    bool leida = false;
    {
        EsperaSinPlazo ambito(ventana);
        Congelador congelador({proceso}, 4000, 0, 100);
        EXPECT_NO_THROW(leida = ConsultaInterrumpible(con(), "select 7 as p from pg_sleep(0.5)", {}, lee,
                                                      [] { return true; }));
    }
    EXPECT_TRUE(leida);
    EXPECT_EQ(trabajador, 7);
    EXPECT_GT(ventana.mayor, 2000);
}

TEST_F(ConsultaInterrumpibleDb, AFailingStatementStillReachesTheCaller)
{
    EXPECT_THROW(ConsultaInterrumpible(
                     con(), "select Nada from TablaQueNoExiste", {}, [](RowStream& rs) { rs.next(); },
                     [] { return true; }),
                 DbError);
}

// The user stops a long statement while the window's own connection is gone
// and cannot be opened again, so the cancel cannot be asked: the call still
// waits for its worker, which reads nothing more once the call is over.
TEST_F(ConsultaInterrumpibleDb, AStopWhoseCancelCannotBeAskedStillWaitsForTheStatement)
{
    if (!isPostgres())
        GTEST_SKIP() << "the statement runs in a worker only on a server";
    Connection admin(QStringLiteral("admin"));
    admin.setDataSource(DataSource::fromText(qEnvironmentVariable("VELKO_TEST_PG")));
    admin.Open();
    const QString base = con().dataSource().database;
    const qint64 propio = con().scalar("select pg_backend_pid()").toLongLong();
    int preguntas = 0;
    int filas = 0;
    bool completa = true;
    EXPECT_NO_THROW(completa = ConsultaInterrumpible(
                        con(), "select g, pg_sleep(0.3) from generate_series(1, 6) g", {},
                        [&](RowStream& rs) {
                            while (rs.next())
                                ++filas;
                        },
                        [&] {
                            if (++preguntas < 3)
                                return true;
                            // The window's connection ends and no new one is let in.
                            admin.ExecuteAction(
                                QStringLiteral("alter database \"%1\" allow_connections false").arg(base));
                            admin.scalar("select pg_terminate_backend(?)", {propio});
                            return false;
                        }));
    EXPECT_FALSE(completa);
    const int alVolver = filas;
    admin.ExecuteAction(QStringLiteral("alter database \"%1\" allow_connections true").arg(base));
    QThread::msleep(700);
    EXPECT_EQ(filas, alVolver) << "nothing is read after the call returned";
}

// The user stops a long statement just as the server goes out of reach: the
// cancel request (a connection of its own) gets no answer. The stop does not
// wait for the request: it returns once the statement has ended by itself,
// within its time limit.
TEST_F(ConsultaInterrumpibleDb, AStopWhileTheServerIsOutOfReachEndsWithTheStatementsTimeLimit)
{
    if (!isPostgres())
        GTEST_SKIP() << "the statement runs in a worker only on a server";
    ServidorQueSeAleja servidor(con().dataSource());
    Connection lejana(QStringLiteral("lejana"));
    lejana.setDataSource(servidor.fuente());
    lejana.setCommandTimeout(2);
    QElapsedTimer desdeElNo;
    bool completa = true;
    const auto corre = [&] {
        return con().scalar("select count(*) from pg_stat_activity where state = 'active' and query like ? "
                            "and datname = current_database()",
                            {QStringLiteral("%pg_sleep(60)%")}).toInt() > 0;
    };
    EXPECT_NO_THROW(completa = ConsultaInterrumpible(
                        lejana, "select 1 as Fin from pg_sleep(60)", {},
                        [](RowStream& rs) { while (rs.next()) {} },
                        [&] {
                            // "No" once the server runs the statement.
                            if (!corre())
                                return true;
                            servidor.aisla();
                            desdeElNo.start();
                            return false;
                        }));
    EXPECT_FALSE(completa);
    // The system's connect time-out runs to minutes; the statement's limit
    // is seconds, with ample room to spare for a busy machine.
    EXPECT_LT(desdeElNo.elapsed(), Connection::msDeSentencia(2) + 15000)
        << "the statement's time limit, not the cancel's connect time-out";
    lejana.Close();
}

// The long statements of one connection run on one server connection of
// their own, opened at the first and kept: a statement cancelled on it
// leaves it serving the next one, one the server ended is replaced at the
// next statement, and closing the window's connection ends it.
TEST_F(ConsultaInterrumpibleDb, LongStatementsShareAKeptServerConnectionThatOutlivesACancelAndALoss)
{
    if (!isPostgres())
        GTEST_SKIP() << "the statement runs in a worker only on a server";
    const auto backend = [&] {
        qint64 pid = 0;
        EXPECT_TRUE(ConsultaInterrumpible(
            con(), "select pg_backend_pid() as p, pg_sleep(0.05)", {},
            [&](RowStream& rs) {
                while (rs.next())
                    pid = rs.integer("p");
            },
            [] { return true; }));
        return pid;
    };
    Connection admin(QStringLiteral("admin"));
    admin.setDataSource(DataSource::fromText(accountingUrl()));
    admin.Open();
    const auto vive = [&](qint64 pid) {
        // A backend that was told to end goes within moments.
        for (int i = 0; i < 100; ++i) {
            if (admin.scalar("select count(*) from pg_stat_activity where pid = ? and datname = current_database()",
                             {pid})
                    .toInt() == 0)
                return false;
            QThread::msleep(50);
        }
        return true;
    };

    const qint64 primera = backend();
    ASSERT_NE(primera, 0);
    EXPECT_NE(primera, con().scalar("select pg_backend_pid()").toLongLong()) << "not the window's own connection";
    EXPECT_EQ(backend(), primera) << "kept for the next statement";

    int preguntas = 0;
    EXPECT_FALSE(ConsultaInterrumpible(
        con(), "select 1 as Fin from pg_sleep(60)", {}, [](RowStream& rs) { while (rs.next()) {} },
        [&] { return ++preguntas < 3; }));
    EXPECT_EQ(backend(), primera) << "a cancelled statement leaves the connection serving the next one";

    admin.scalar("select pg_terminate_backend(?)", {primera});
    ASSERT_FALSE(vive(primera));
    const qint64 segunda = backend();
    EXPECT_NE(segunda, 0) << "a connection the server ended is opened afresh";
    EXPECT_NE(segunda, primera);
    EXPECT_EQ(backend(), segunda);

    con().Close();
    EXPECT_FALSE(vive(segunda)) << "closed with the window's connection";
}

// The window's events run while a long statement waits, and one of them may
// ask for another statement of the same connection: it runs on a worker of
// its own, and both give their rows.
TEST_F(ConsultaInterrumpibleDb, AStatementAskedForWhileAnotherWaitsRunsBesideIt)
{
    if (!isPostgres())
        GTEST_SKIP() << "the statement runs in a worker only on a server";
    int exterior = 0, interior = 0;
    bool preguntada = false;
    EXPECT_TRUE(ConsultaInterrumpible(
        con(), "select 5 as n, pg_sleep(0.2)", {},
        [&](RowStream& rs) {
            while (rs.next())
                exterior += int(rs.integer("n"));
        },
        [&] {
            if (!preguntada) {
                preguntada = true;
                EXPECT_TRUE(ConsultaInterrumpible(
                    con(), "select 7 as n", {},
                    [&](RowStream& rs) {
                        while (rs.next())
                            interior += int(rs.integer("n"));
                    },
                    [] { return true; }));
            }
            return true;
        }));
    EXPECT_EQ(exterior, 5);
    EXPECT_EQ(interior, 7);
}
