// What every session of the program sets on a server, and what its client
// side keeps, on a server that refuses one of the settings: PostgreSQL on
// Windows refuses any client_connection_check_interval but 0. Here the
// server is reached through a relay that hands it a value it refuses for
// that setting; every other setting still takes, the server's idle limit
// among them, and the client's own bounds on a server gone silent are there
// whatever the server does.
#include "DbFixture.h"
#include "ServidorCaido.h"
#include "ServidorPropio.h"

#include <QSqlDriver>
#include <libpq-fe.h>
#include <netinet/tcp.h>

class AjustesDeSesionDb : public DbTest {};

namespace {
// The Bind of the program's setting of client_connection_check_interval, and
// the same with a value every server refuses (below its least).
QByteArray ajusteDe(const char* valor)
{
    return QByteArray("client_connection_check_interval") + QByteArray("\0\0\0\x03", 4) + QByteArray(valor);
}

int opcion(int fd, int nivel, int nombre)
{
    int v = -1;
    socklen_t n = sizeof v;
    return ::getsockopt(fd, nivel, nombre, &v, &n) == 0 ? v : -1;
}
} // namespace

TEST_F(AjustesDeSesionDb, OnAServerThatRefusesOneSettingEveryOtherTakesAndTheClientKeepsItsOwnBounds)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no session settings";
    ServidorQueSeAleja relevo(DataSource::fromText(accountingUrl()));
    relevo.cambia(ajusteDe("10s"), ajusteDe("-1s"));
    Connection estacion(QStringLiteral("Estacion"));
    estacion.setDataSource(relevo.fuente());
    estacion.ensureOpen();

    const struct {
        const char* ajuste;
        const char* valor;
    } kCasos[] = {
        // The server's keepalives read as zero where the relay reaches it
        // through its local socket: they are not looked at here.
        {"client_connection_check_interval", "0"},   // refused: the server's default
        {"idle_in_transaction_session_timeout", "1min"},
        {"client_min_messages", "warning"},
        {"DateStyle", "ISO, YMD"},
        {"lock_timeout", "30s"},
        {"statement_timeout", "35s"},   // five seconds past the lock's: a lock wait is told as one
        {"application_name", "VELKO"},
    };
    for (const auto& c : kCasos) {
        // Before 14 the server has no such setting.
        if (serverVersion() < 140000 && QLatin1String(c.ajuste) == QLatin1String("client_connection_check_interval"))
            continue;
        EXPECT_EQ(estacion.scalar(QStringLiteral("select current_setting(?)"), {QString::fromLatin1(c.ajuste)}).toString(),
                  QString::fromLatin1(c.valor))
            << c.ajuste;
    }
    EXPECT_TRUE(estacion.sesionDelServidor().limiteDeInactividad);
    // The instance's start as the look after a lost save compares it on
    // the server, to the microsecond.
    EXPECT_EQ(estacion.sesionDelServidor().instanciaUs,
              estacion.scalar(QStringLiteral("select (extract(epoch from pg_postmaster_start_time()) * 1000000)::bigint"))
                  .toLongLong());

    // The client's side of the connection: probes after 30 s of silence,
    // three 10 s apart, and what it sent given up unacknowledged after a
    // minute.
    const QVariant h = estacion.database().driver()->handle();
    ASSERT_TRUE(h.isValid());
    const int fd = PQsocket(*static_cast<PGconn* const*>(h.data()));
    ASSERT_GE(fd, 0);
    EXPECT_EQ(opcion(fd, SOL_SOCKET, SO_KEEPALIVE), 1);
    EXPECT_EQ(opcion(fd, IPPROTO_TCP, TCP_KEEPIDLE), 30);
    EXPECT_EQ(opcion(fd, IPPROTO_TCP, TCP_KEEPINTVL), 10);
    EXPECT_EQ(opcion(fd, IPPROTO_TCP, TCP_KEEPCNT), 3);
    EXPECT_EQ(opcion(fd, IPPROTO_TCP, TCP_USER_TIMEOUT), 60000);
}

// A server without one of the settings (client_connection_check_interval
// came with version 14) is not sent it: an unknown setting would write an
// error into the server's log at every opening, one per workstation start
// and per report, for an administrator watching its errors.
TEST_F(AjustesDeSesionDb, TheServersLogHasNoErrorFromTheProgramsOpenings)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no session settings";
    const std::unique_ptr<ServidorPropio> servidor = ServidorPropio::nuevo();
    const int version = servidor->consulta(QStringLiteral("select current_setting('server_version_num')::int")).toInt();
    {
        Connection estacion(QStringLiteral("Estacion"));
        estacion.setDataSource(servidor->fuente(QStringLiteral("postgres")));
        estacion.ensureOpen();
        EXPECT_EQ(estacion.scalar(QStringLiteral("select current_setting('idle_in_transaction_session_timeout')"))
                      .toString(),
                  QStringLiteral("1min"));
        EXPECT_EQ(estacion.scalar(QStringLiteral("select current_setting('client_connection_check_interval', true)"))
                      .toString(),
                  version >= 140000 ? QStringLiteral("10s") : QString())
            << "where the server has it";
        estacion.Close();
    }
    const QString registro = servidor->registro();
    EXPECT_FALSE(registro.contains(QStringLiteral("ERROR"))) << registro.toStdString();
}
