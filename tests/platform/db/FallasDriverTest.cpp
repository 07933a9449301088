// What the user reads when the database fails a statement, and what stays
// stored: a lock held by another workstation, a statement out of time, a
// connection the server dropped, a row the database refuses. Each failure is
// caused the way it happens: another connection holding the lock, the
// server ending the session from outside, a real duplicate key.
#include "DbFixture.h"

#include "platform/db/PreparedStatement.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowStream.h"
#include "platform/db/Transaction.h"

#include <QElapsedTimer>
#include <QThread>
#include <functional>
#include <optional>

class FallasDriverDb : public DbTest {
protected:
    // Another workstation, or a program beside this one, on the same database.
    std::unique_ptr<Connection> otra(const QString& nombre, const QString& url)
    {
        auto c = std::make_unique<Connection>(nombre);
        c->setDataSource(DataSource::fromText(url));
        return c;
    }

    // The server ends a connection's session, as a restart of the server
    // does to every connection of the program.
    void terminaSesion(Connection& c)
    {
        const qint64 pid = c.scalar("select pg_backend_pid()").toLongLong();
        auto admin = otra("admin", accountingUrl());
        EXPECT_TRUE(admin->scalar("select pg_terminate_backend(?)", {pid}).toBool());
        // The session is gone once the server no longer lists it.
        for (int i = 0; i < 100 && admin->scalar("select count(*) from pg_stat_activity where pid = ? and "
                                                 "datname = current_database()",
                                                 {pid})
                                        .toInt();
             ++i)
            QThread::msleep(20);
    }

    int documentos(const char* codigo)
    {
        return con().scalar("select count(*) from Documento where CodigoDoc = ?", {QString::fromLatin1(codigo)}).toInt();
    }
};

namespace {
const QString kOcupadaLectura =
    QStringLiteral("La base de datos está ocupada por otra estación de trabajo; intente de nuevo.");
const QString kOcupadaCambio = QStringLiteral(
    "La base de datos está ocupada por otra estación de trabajo. No se grabó nada; intente de nuevo.");
const QString kSinRespuestaLectura = QStringLiteral("La base de datos no respondió a tiempo; intente de nuevo.");
const QString kSinRespuestaCambio =
    QStringLiteral("La base de datos no respondió a tiempo. No se grabó nada; intente de nuevo.");
const QString kPerdidaLectura =
    QStringLiteral("Se perdió la conexión con el servidor de la base de datos; intente de nuevo.");
const QString kPerdidaCambio = QStringLiteral(
    "Se perdió la conexión con el servidor de la base de datos. No se grabó nada; intente de nuevo.");
const QString kRechazada = QStringLiteral(
    "La base de datos rechazó el registro: un dato falta, se repite o no cabe en su columna. "
    "No se grabó nada; revise los datos e intente de nuevo.");

// What the statement left for the user: the message, or empty when it ran.
QString mensajeDe(const std::function<void()>& accion)
{
    try {
        accion();
        return {};
    } catch (const DbError& e) {
        return e.description();
    }
}
} // namespace

TEST_F(FallasDriverDb, EveryDriverFailureReadsTrueInSpanishAndLeavesStoredWhatItSays)
{
    con().ExecuteAction("insert into Documento (CodigoDoc, NombreDoc) values ('ZA', 'Antes')");
    con().setCommandTimeout(1);

    // A lock held by another workstation. On PostgreSQL the other session
    // locks the table; an embedded file written ahead of a log lets readers
    // pass a writer, so there the other program holds the file exclusively,
    // taken before this program opens it again.
    std::unique_ptr<Connection> bloqueo;
    auto bloquea = [&] {
        bloqueo = otra("otra", accountingUrl());
        if (isPostgres()) {
            bloqueo->BeginTrans();
            bloqueo->ExecuteAction("lock table Documento in access exclusive mode");
        } else {
            con().Close();
            deConta().ContaCon.Close();
            bloqueo->ExecuteAction("PRAGMA locking_mode = EXCLUSIVE");
            bloqueo->BeginTrans();
            bloqueo->ExecuteAction("insert into Documento (CodigoDoc, NombreDoc) values ('ZO', 'Otra')");
        }
    };
    auto suelta = [&] {
        bloqueo->RollbackTrans();
        bloqueo.reset();
    };

    struct Caso {
        const char* falla;
        bool soloServidor;   // needs a server session (PostgreSQL)
        std::function<void()> prepara;
        std::function<void()> accion;
        QString mensaje;
        std::function<void()> despues;
    };
    const std::vector<Caso> casos = {
        {"a list read while another workstation holds the table", false, bloquea,
         [&] { con().Execute("select CodigoDoc from Documento order by CodigoDoc"); }, kOcupadaLectura, suelta},
        {"a report streamed while another workstation holds the table", false, bloquea,
         [&] {
             RowStream filas = con().Stream("select CodigoDoc from Documento");
             while (filas.next()) {
             }
         },
         kOcupadaLectura, suelta},
        {"a report streamed with values while another workstation holds the table", false, bloquea,
         [&] {
             RowStream filas = con().Stream("select CodigoDoc from Documento where CodigoDoc >= ?", {"A"});
             while (filas.next()) {
             }
         },
         kOcupadaLectura, suelta},
        {"a change while another workstation holds the table", false, bloquea,
         [&] {
             runInTransaction(con(), [&] {
                 con().ExecuteAction("insert into Documento (CodigoDoc, NombreDoc) values ('ZB', 'Cambio')");
             });
         },
         kOcupadaCambio, suelta},
        {"a read out of time", true, nullptr, [&] { con().Execute("select pg_sleep(3)"); }, kSinRespuestaLectura, nullptr},
        {"a change out of time", true, nullptr,
         [&] {
             runInTransaction(con(), [&] {
                 con().ExecuteAction("insert into Documento (CodigoDoc, NombreDoc) values ('ZB', 'Cambio')");
                 con().Execute("select pg_sleep(3)");
             });
         },
         kSinRespuestaCambio, nullptr},
        {"a read after the server dropped the connection", true, [&] { terminaSesion(con()); },
         [&] { EXPECT_EQ(con().scalar("select count(*) from Documento where CodigoDoc = 'ZA'").toInt(), 1); }, {},
         nullptr},
        {"a report streamed with values whose connection the server dropped half-way", true, nullptr,
         [&] {
             const qint64 pid = con().scalar("select pg_backend_pid()").toLongLong();
             RowStream filas = con().Stream("select generate_series(1, ?) as n", {5000000});
             ASSERT_TRUE(filas.next());
             otra("admin", accountingUrl())->scalar("select pg_terminate_backend(?)", {pid});
             while (filas.next()) {
             }
         },
         kPerdidaLectura, nullptr},
        {"a report streamed whose statement the server refused half-way", true, nullptr,
         [&] {
             // The refusal comes after rows have come, well before the
             // command time-out of these cases even in a slow build.
             RowStream filas = con().Stream("select 1 / (n - ?) as n from generate_series(1, 200000) n", {2000});
             ASSERT_TRUE(filas.next());
             while (filas.next()) {
             }
         },
         QStringLiteral("QPSQL: Unable to get result: ERROR:  division by zero\n(22012)"), nullptr},
        {"a change begun after the server dropped the connection", true, [&] { terminaSesion(con()); },
         [&] {
             runInTransaction(con(), [&] {
                 con().ExecuteAction("insert into Documento (CodigoDoc, NombreDoc) values ('ZC', 'Reabierta')");
             });
         },
         {}, nullptr},
        {"a change whose connection the server dropped half-way", true, nullptr,
         [&] {
             runInTransaction(con(), [&] {
                 con().ExecuteAction("insert into Documento (CodigoDoc, NombreDoc) values ('ZB', 'Cambio')");
                 terminaSesion(con());
                 con().ExecuteAction("update Documento set NombreDoc = 'Cambiado' where CodigoDoc = 'ZA'");
             });
         },
         kPerdidaCambio, nullptr},
        {"a batch statement whose connection the server dropped half-way", true, nullptr,
         [&] {
             std::optional<PreparedStatement> alta;
             runInTransaction(con(), [&] {
                 alta.emplace(con(), "insert into Documento (CodigoDoc, NombreDoc) values (?, ?)");
                 alta->Execute({"ZB", "Cambio"});
                 terminaSesion(con());
                 alta->Execute({"ZD", "Cambio"});
             });
         },
         kPerdidaCambio, nullptr},
        {"a row whose key is already taken", false, nullptr,
         [&] {
             runInTransaction(con(), [&] {
                 con().ExecuteAction("insert into Documento (CodigoDoc, NombreDoc) values ('ZB', 'Cambio')");
                 con().ExecuteAction("insert into Documento (CodigoDoc, NombreDoc) values ('ZA', 'Repetido')");
             });
         },
         kRechazada, nullptr},
        {"a row without its required key", false, nullptr,
         [&] { con().ExecuteAction("insert into Documento (CodigoDoc, NombreDoc) values (?, 'Sin codigo')", {QVariant()}); },
         kRechazada, nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.falla);
        if (c.soloServidor && !isPostgres())
            continue;
        if (c.prepara)
            c.prepara();
        QElapsedTimer reloj;
        reloj.start();
        const QString leido = mensajeDe(c.accion);
        EXPECT_TRUE(MismoAviso(leido, c.mensaje)) << leido.toStdString();
        EXPECT_LT(reloj.elapsed(), 5000) << "waited the command time-out, not longer";
        if (c.despues)
            c.despues();
        // Nothing of a failed change stays; the one before it does; the
        // change that ran on a new connection is there once.
        EXPECT_EQ(documentos("ZB"), 0);
        EXPECT_EQ(documentos("ZD"), 0);
        EXPECT_EQ(documentos("ZO"), 0);
        EXPECT_EQ(con().scalar("select NombreDoc from Documento where CodigoDoc = 'ZA'").toString(), "Antes");
        // The next action works without restarting anything.
        EXPECT_FALSE(con().inTransaction());
        EXPECT_EQ(mensajeDe([&] { con().scalar("select count(*) from Documento"); }), QString());
    }
    EXPECT_EQ(documentos("ZC"), isPostgres() ? 1 : 0);
}
