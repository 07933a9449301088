// A workstation stops talking in the middle of a save (a power cut, a cable
// pulled, a frozen machine): its session sits on the server inside the
// save's transaction, holding the entry counter every new entry takes its
// number from. The server ends such a session of the program after a
// minute idle, and another workstation's new entry is then saved, however
// long the silent one keeps its connection.
#include "PartidaFixture.h"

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
