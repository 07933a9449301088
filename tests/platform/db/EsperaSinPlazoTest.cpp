// Work the user watches in a window of its own waits for a server that works
// however slowly, stops at once when the user cancels it, and still gives up
// a server it no longer reaches; a stream left before its end lets its
// session go within a moment whatever the server does.
#include "DbFixture.h"

#include "Congelador.h"
#include "ServidorCaido.h"
#include <QElapsedTimer>
#include <functional>

namespace {

const QString kSinRespuesta = QStringLiteral("La base de datos no respondió a tiempo; intente de nuevo.");

// A statement still under way a moment after it was sent.
const QString kBajoLaParada = QStringLiteral("select 1000 from pg_sleep(0.5)");

// Rows enough that the server is still sending them when the reader stops.
const QString kMuchas = QStringLiteral("select generate_series(1, ?) as n");
constexpr int kFilas = 30000000;

} // namespace

class EsperaSinPlazoDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (!isPostgres())
            GTEST_SKIP() << "a database file has no server to wait for";
        // A second: the server is stopped for several times that.
        con().setCommandTimeout(1);
    }
    qint64 proceso() { return con().scalar("select pg_backend_pid()").toLongLong(); }
};

// Each statement finds the server stopped for well past the command time-out
// (and its margin for a lock), and gets its answer once it runs again: a
// plain statement stopped under way, the stream's first row (the session's
// time limits set on the way) and a stream's later rows.
TEST_F(EsperaSinPlazoDb, EveryWaitLastsAsLongAsTheServerIsThere)
{
    constexpr int kParadoMs = 4000;
    const struct {
        const char* nombre;
        std::function<qint64(std::unique_ptr<Congelador>&)> corre;   // the figure the statement gives
        qint64 esperado;
    } casos[] = {
        {"a statement",
         [&](std::unique_ptr<Congelador>& c) {
             c = std::make_unique<Congelador>(QList<qint64>{proceso()}, kParadoMs, 0, 100);
             return con().scalar(kBajoLaParada).toLongLong();
         },
         1000},
        {"a stream's first row",
         [&](std::unique_ptr<Congelador>& c) {
             c = std::make_unique<Congelador>(QList<qint64>{proceso()}, kParadoMs);
             RowStream filas = con().Stream("select n from generate_series(1, 5) n order by n desc");
             return filas.next() ? filas.integer("n") : -1;
         },
         5},
        {"a stream's later rows",
         [&](std::unique_ptr<Congelador>& c) {
             const qint64 pid = proceso();
             RowStream filas = con().Stream(kMuchas, {3000000});
             qint64 n = 0;
             while (filas.next()) {
                 if (++n == 1)
                     c = std::make_unique<Congelador>(QList<qint64>{pid}, kParadoMs);
             }
             return n;
         },
         3000000},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        VentanaDePrueba ventana;
        std::unique_ptr<Congelador> congelador;
        qint64 dio = -1;
        {
            EsperaSinPlazo ambito(ventana);
            EXPECT_NO_THROW(dio = caso.corre(congelador));
        }
        congelador.reset();
        EXPECT_EQ(dio, caso.esperado);
        EXPECT_GT(ventana.mayor, 2000) << "the window was told of the wait";
        EXPECT_GT(ventana.atendidas, 0);
    }

    // Without the window a statement keeps the command time-out.
    {
        Congelador congelador({proceso()}, kParadoMs, 0, 100);
        try {
            con().scalar(kBajoLaParada);
            ADD_FAILURE() << "waited past the command time-out";
        } catch (const DbBusy& e) {
            EXPECT_EQ(e.description(), kSinRespuesta);
        }
    }
    EXPECT_EQ(con().scalar("select 2").toInt(), 2);
}

// "Cancelar" while the server is stopped: the statement ends within a
// moment, long before the server runs again, and the connection serves the
// next statement.
TEST_F(EsperaSinPlazoDb, CancelStopsAWaitAtOnce)
{
    constexpr int kParadoMs = 20000;
    const struct {
        const char* nombre;
        std::function<void(std::unique_ptr<Congelador>&)> corre;
    } casos[] = {
        {"a statement",
         [&](std::unique_ptr<Congelador>& c) {
             c = std::make_unique<Congelador>(QList<qint64>{proceso()}, kParadoMs);
             con().scalar("select 1");
         }},
        {"a stream's later rows",
         [&](std::unique_ptr<Congelador>& c) {
             const qint64 pid = proceso();
             RowStream filas = con().Stream(kMuchas, {kFilas});
             ASSERT_TRUE(filas.next());
             c = std::make_unique<Congelador>(QList<qint64>{pid}, kParadoMs);
             while (filas.next()) {
             }
         }},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        VentanaDePrueba ventana;
        QElapsedTimer reloj;
        ventana.alEsperar = [&](qint64 ms) {
            if (ms < 300)
                return true;
            if (!reloj.isValid())
                reloj.start();
            return false;
        };
        std::unique_ptr<Congelador> congelador;
        {
            EsperaSinPlazo ambito(ventana);
            EXPECT_THROW(caso.corre(congelador), DbCancelado);
        }
        ASSERT_TRUE(reloj.isValid());
        EXPECT_LT(reloj.elapsed(), kParadoMs / 4);
        congelador.reset();
        EXPECT_EQ(con().scalar("select 3").toInt(), 3);
    }
}

// A stream left before its end, by closing it or by another statement on its
// connection: the server is told to cancel it. Running, the server lets it go
// at once and the session stays; stopped, the session is given up within a
// moment, long before the server runs again, and a new one serves the next
// statement.
TEST_F(EsperaSinPlazoDb, AStreamLeftBeforeItsEndLetsGoWithinAMoment)
{
    constexpr int kParadoMs = 20000;
    for (const bool parado : {false, true}) {
        for (const bool otraSentencia : {false, true}) {
            SCOPED_TRACE(std::string(parado ? "stopped, " : "running, ") + (otraSentencia ? "cut" : "closed"));
            const qint64 antes = proceso();
            RowStream filas = con().Stream(kMuchas, {kFilas});
            ASSERT_TRUE(filas.next());
            std::unique_ptr<Congelador> congelador;
            if (parado)
                congelador = std::make_unique<Congelador>(QList<qint64>{antes}, kParadoMs);
            QElapsedTimer reloj;
            reloj.start();
            qint64 despues = 0;
            if (otraSentencia)
                despues = proceso();
            else
                filas.close();
            EXPECT_LT(reloj.elapsed(), kParadoMs / 4);
            congelador.reset();
            if (!otraSentencia)
                despues = proceso();
            EXPECT_EQ(despues == antes, !parado) << "the session kept only when the server let the stream go";
            if (otraSentencia)
                EXPECT_THROW(filas.next(), DbError);
        }
    }
}

// A server the program no longer reaches (the network between them silent
// both ways, the connections open) is still given up, the user told as of
// any server that does not answer.
TEST_F(EsperaSinPlazoDb, AServerOutOfReachIsStillGivenUp)
{
    ServidorQueSeAleja rele(con().dataSource());
    Connection lejana(QStringLiteral("lejana"));
    lejana.setDataSource(rele.fuente());
    lejana.setCommandTimeout(1);
    ASSERT_EQ(lejana.scalar("select 1").toInt(), 1);
    VentanaDePrueba ventana;
    ventana.alEsperar = [&](qint64) {
        rele.calla();
        return true;
    };
    QElapsedTimer reloj;
    reloj.start();
    {
        EsperaSinPlazo ambito(ventana);
        try {
            lejana.scalar("select pg_sleep(60)");
            ADD_FAILURE() << "the statement came back";
        } catch (const DbBusy& e) {
            EXPECT_EQ(e.description(), kSinRespuesta);
        }
    }
    EXPECT_LT(reloj.elapsed(), 30000) << "given up long before the statement could have ended";
}
