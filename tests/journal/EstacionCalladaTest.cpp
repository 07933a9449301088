// A workstation stops talking in the middle of a save (a power cut, a cable
// pulled, a frozen machine): its session sits on the server inside the
// save's transaction, holding the entry counter every new entry takes its
// number from. The server ends such a session of the program after a
// minute idle, and another workstation's new entry is then saved, however
// long the silent one keeps its connection.
#include "PartidaFixture.h"
#include "platform/db/ServidorCaido.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <atomic>
#include <thread>

class EstacionCalladaDb : public PartidaConOtraEstacion {};

TEST_F(EstacionCalladaDb, AStationSilentInsideItsSaveIsEndedByTheServerAndAnotherStationsEntryIsSaved)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no session for a server to end";
    // As a journal save begins: the counter taken inside its transaction;
    // then nothing more is said on the connection, which stays open.
    Connection callada(QStringLiteral("Callada"));
    callada.setDataSource(DataSource::fromText(accountingUrl()));
    callada.BeginTrans();
    callada.ExecuteAction(QStringLiteral("update ParametroCont set SeqPartidaActual = SeqPartidaActual + 1"));
    EXPECT_EQ(otra.scalar(QStringLiteral("show idle_in_transaction_session_timeout")).toString(), QStringLiteral("1min"))
        << "every session of the program";

    // The other workstation's save waits for the counter as long as its
    // command time-out lets it: well under two minutes.
    con().setCommandTimeout(100);
    nueva(QStringLiteral("10/03/2026"), QStringLiteral("PD"), QString(), QStringLiteral("Pago de vigilancia"),
          {{"51200101", "30.00", ""}, {"11100101", "", "30.00"}});
    boxes.clear();
    w->cmdOk->click();
    con().setCommandTimeout(30);
    EXPECT_EQ(boxes.texts(), QStringList{}) << "saved, as a save says nothing";
    EXPECT_EQ(w->modo(), frmPartida::Consulta);
    EXPECT_EQ(otra.scalar(QStringLiteral("select count(*) from Partida where DescripcionPartida = ?"),
                          {QStringLiteral("Pago de vigilancia")})
                  .toInt(),
              1);

    // The silent station's transaction is gone with its session: nothing of
    // it stands, and it hears so when it speaks again.
    EXPECT_THROW(callada.ExecuteAction(QStringLiteral("update ParametroCont set SeqPartidaActual = SeqPartidaActual")),
                 DbConnectionLost);
    EXPECT_EQ(otra.scalar(QStringLiteral("select SeqPartidaActual from ParametroCont")).toLongLong(),
              w->txtSeq->text().toLongLong())
        << "the counter as the saved entry left it";
}

// The same where the server refuses one of the settings every session of
// the program makes (PostgreSQL on Windows refuses any
// client_connection_check_interval but 0; here a relay hands the server a
// value it refuses): the silent station's session still has the idle limit.
// Another station that gives up waiting for the counter once the silent one
// has said nothing for longer than the program ever pauses inside a change
// is told by when at the latest the server lets it go, and the save after
// that goes through.
TEST_F(EstacionCalladaDb, OnAServerThatRefusesOneSettingTheSilentStationIsStillEndedAndTheOthersAreToldByWhen)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no session for a server to end";
    const auto ajusteDe = [](const char* valor) {
        return QByteArray("client_connection_check_interval") + QByteArray("\0\0\0\x03", 4) + QByteArray(valor);
    };
    ServidorQueSeAleja relevo(DataSource::fromText(accountingUrl()));
    relevo.cambia(ajusteDe("10s"), ajusteDe("-1s"));
    Connection callada(QStringLiteral("Callada"));
    callada.setDataSource(relevo.fuente());
    callada.BeginTrans();
    callada.ExecuteAction(QStringLiteral("update ParametroCont set SeqPartidaActual = SeqPartidaActual + 1"));
    // Before 14 the server has no such setting.
    if (serverVersion() >= 140000) {
        ASSERT_EQ(callada.scalar(QStringLiteral("show client_connection_check_interval")).toString(), QStringLiteral("0"))
            << "the server refused that one";
    }
    QElapsedTimer desdeSuUltimaPalabra;
    desdeSuUltimaPalabra.start();

    nueva(QStringLiteral("10/03/2026"), QStringLiteral("PD"), QString(), QStringLiteral("Pago de vigilancia"),
          {{"51200101", "30.00", ""}, {"11100101", "", "30.00"}});
    // The wait outlasts the longest pause of a change at work by five
    // seconds: the silent station has said nothing for that long at least.
    const int espera = Connection::kSegundosDePausaEnTransaccion + 5;
    con().setCommandTimeout(espera);
    boxes.clear();
    const qint64 antes = desdeSuUltimaPalabra.elapsed() / 1000;
    w->cmdOk->click();
    ASSERT_EQ(boxes.texts().size(), 1);
    static const QRegularExpression kHasta(QStringLiteral(
        "^La base de datos está ocupada por otra estación de trabajo; el servidor la libera "
        "en (\\d+) segundos? como máximo\\. No se grabó nada; intente de nuevo entonces\\.$"));
    const QRegularExpressionMatch m = kHasta.match(boxes.texts()[0]);
    ASSERT_TRUE(m.hasMatch()) << boxes.texts()[0].toStdString();
    // A minute from the silent station's last word, less what passed before
    // "Acepta" and the wait after it; five seconds to spare for a busy
    // machine, which hears the server's answer late.
    EXPECT_LE(m.captured(1).toInt(), Connection::kSegundosInactivaEnTransaccion - antes - espera + 5)
        << "a minute from the silent station's last word, " << antes << " s before Acepta and " << espera
        << " s waited";

    con().setCommandTimeout(100);
    boxes.clear();
    w->cmdOk->click();
    con().setCommandTimeout(30);
    EXPECT_EQ(boxes.texts(), QStringList{}) << "saved, as a save says nothing";
    EXPECT_EQ(otra.scalar(QStringLiteral("select count(*) from Partida where DescripcionPartida = ?"),
                          {QStringLiteral("Pago de vigilancia")})
                  .toInt(),
              1);
}

// A station at work inside its change holds the counter too, idle on the
// server between two of its statements for a moment each time (the month's
// closing between its slices, a save between its statements). The server
// does not end it, so another station that gives up waiting is not told by
// when the server lets the counter go: only that another station holds it.
TEST_F(EstacionCalladaDb, AStationAtWorkInsideItsChangeIsNotSaidToBeLetGoByTheServer)
{
    if (!isPostgres())
        GTEST_SKIP() << "a database file has no session for a server to end";
    std::atomic<bool> listo{false}, basta{false};
    QString fallo;
    const QString url = accountingUrl();
    std::thread trabajando([&] {
        try {
            Connection c(QStringLiteral("Trabajando"));
            c.setDataSource(DataSource::fromText(url));
            c.BeginTrans();
            c.ExecuteAction(QStringLiteral("update ParametroCont set SeqPartidaActual = SeqPartidaActual + 1"));
            listo = true;
            // A statement now and then, idle on the server in between.
            while (!basta) {
                QThread::msleep(300);
                c.scalar(QStringLiteral("select count(*) from Partida"));
            }
            c.RollbackTrans();
        } catch (const DbError& e) {
            fallo = e.description();
        }
        listo = true;
    });
    while (!listo)
        QThread::msleep(10);

    nueva(QStringLiteral("10/03/2026"), QStringLiteral("PD"), QString(), QStringLiteral("Pago de vigilancia"),
          {{"51200101", "30.00", ""}, {"11100101", "", "30.00"}});
    con().setCommandTimeout(3);
    boxes.clear();
    w->cmdOk->click();
    con().setCommandTimeout(30);
    basta = true;
    trabajando.join();
    EXPECT_EQ(fallo, QString());
    EXPECT_EQ(boxes.texts(),
              QStringList{QStringLiteral("La base de datos está ocupada por otra estación de trabajo. No se grabó nada; "
                                         "intente de nuevo.")});
    EXPECT_EQ(w->modo(), frmPartida::Nuevo) << "what was typed stays";
}
