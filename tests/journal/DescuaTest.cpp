/*
 * Tests for the review window FrmDescua. It lists the active year's entries whose debits minus
 * credits are not zero, then a blank row, then entries with no lines, and deletes the ticked ones.
 * The fixture seeds entries 60 to 65 on one account. Each test builds a window, ticks rows,
 * answers the queued message boxes and clicks Eliminar. It then checks Partida, Transaccion and
 * the Bitacora audit table, and reads the grid again. TearDown closes every window before the
 * database fixture ends.
 */
#include "DbFixture.h"

#include "journal/FrmDescua.h"
#include "shell/Inicio.h"
#include "shell/frmMDI.h"

#include <QApplication>
#include <QPushButton>
#include <QTableWidget>

namespace {
// Reads column c top to bottom and puts "" where a row has no item, so the blank separator row and
// empty cells compare as empty strings.
QStringList column(QTableWidget* g, int c)
{
    QStringList out;
    for (int r = 0; r < g->rowCount(); ++r)
        out << (g->item(r, c) ? g->item(r, c)->text() : QString());
    return out;
}
} // namespace

class DescuaDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The active year 2026 decides which unbalanced entries are listed: 63 (2025) is left out,
        // while the entries without lines, 64 (2026) and 65 (2024), are listed whatever their
        // year.
        seedDemo(QDate(2026, 3, 15));
        PeriodoActivo.iAnioActivo = 2026;
        // Dereferences the parse result unchecked, which holds only because every text passed in
        // is a literal amount.
        auto money = [](const char* t) { return QVariant::fromValue(*Money::parse(t)); };
        // A null debit means the entry gets no Transaccion row at all, which is what lands it in
        // the section after the blank row.
        struct E { int key; const char* num; QDate date; const char* debit; const char* credit; };
        const E entries[] = {
            {60, "A-1", QDate(2026, 3, 10), "100.00", "99.50"},   // 0.5 short
            {61, "A-2", QDate(2026, 3, 11), "10.00", "0"},         // these two offset each other
            {62, "A-2", QDate(2026, 3, 11), "0", "10.00"},
            {63, "A-3", QDate(2025, 5, 1), "1.00", "0"},           // last year: not listed
            {64, "A-4", QDate(2026, 3, 12), nullptr, nullptr},     // no lines
            {65, "A-5", QDate(2024, 1, 2), nullptr, nullptr},      // no lines, another year
        };
        // Each entry gets at most one line, on 11100101, so its balance is debit minus credit: 60
        // gives 100.00 - 99.50 = 0.50, 61 gives 10.00 and 62 gives -10.00. Each of these is listed
        // on its own even though they cancel.
        for (const E& e : entries) {
            con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                                "PosteadaDesde) VALUES (?, 'PD', ?, ?, 'CG')", {e.key, e.num, e.date});
            if (e.debit)
                con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                    "VALUES (?, '11100101', ?, ?)", {e.key, money(e.debit), money(e.credit)});
        }
    }
    // Closing the windows and flushing deferred deletes first means no FrmDescua or frmMDI created
    // by a test is still alive when DbTest::TearDown runs.
    void TearDown() override
    {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }
};

TEST_F(DescuaDb, ListsUnbalancedEntriesOfTheYearThenABlankRowThenEntriesWithoutLines)
{
    FrmDescua w;
    // Unbalanced keys come first, then "" for the separator, then entries without lines. Column 4
    // shows the signed balance, or "Incompleta" when an entry has no lines.
    EXPECT_EQ(column(w.GridBanco, 0), (QStringList{"60", "61", "62", "", "64", "65"}));
    // Balances grouped by thousands, with two decimals (all they have when more).
    EXPECT_EQ(column(w.GridBanco, 4), (QStringList{"0.50", "10.00", "-10.00", "", "Incompleta", "Incompleta"}));
    EXPECT_EQ(column(w.GridBanco, 2), (QStringList{"", "", "", "", "", ""}));
    EXPECT_EQ(column(w.GridBanco, 1).first(), QStringLiteral("10/03/2026"));
    // Columns 1 to 4 are read-only; the tick is the only thing the user can change.
    for (int c = 1; c < 5; ++c)
        EXPECT_FALSE(w.GridBanco->item(0, c)->flags() & Qt::ItemIsEditable);
}

TEST_F(DescuaDb, DeletesTickedEntriesThroughTheJournalDeleteWithItsAuditRow)
{
    FrmDescua w;
    // setTicked counts rows from 1, while column() counts from 0: tick 1 is grid row 0 ("60"), and
    // tick 4 is grid row 3, the blank one.
    w.setTicked(1, true);   // 60, in the period
    w.setTicked(4, true);   // the blank row: skipped
    w.setTicked(6, true);   // 65, dated in an earlier year: the review clears it all the same
    // Answering No must leave both entries in place and the ticks unchanged.
    boxes.answer(MsgResult::No);
    w.CmdEliminar->click();
    EXPECT_EQ(con().scalar("select count(*) from Partida where PartSequencial in (60, 65)").toInt(), 2);
    EXPECT_TRUE(w.isTicked(1)) << "No keeps the ticks";

    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w.CmdEliminar->click();
    // The only box shown is the TESORERIA question: deleting 65, dated 2024, raises no refusal
    // over its month.
    ASSERT_GE(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("TESORERIA"));
    EXPECT_EQ(con().scalar("select count(*) from Partida where PartSequencial = 60").toInt(), 0);
    EXPECT_EQ(con().scalar("select count(*) from Transaccion where PartSequencial = 60").toInt(), 0);
    EXPECT_EQ(con().scalar("select count(*) from Partida where PartSequencial = 65").toInt(), 0);
    EXPECT_EQ(boxes.shown().size(), 1) << "no refusal: the review deletes whatever the month";
    // Each deletion writes a CodAccion 3 audit row whose ValorActual is the entry's debit total:
    // 100 for A-1, and 0 for A-5, which has no lines. No row may stay in BitacoraPendiente.
    EXPECT_EQ(audit().scalar("select count(*) from Bitacora where CodAccion = 3 and NoDoc = 'A-1' "
                             "and ValorActual = 100").toInt(), 1);
    EXPECT_EQ(audit().scalar("select count(*) from Bitacora where CodAccion = 3 and NoDoc = 'A-5' "
                             "and ValorActual = 0").toInt(), 1);
    EXPECT_EQ(con().scalar("select count(*) from BitacoraPendiente").toInt(), 0);
    // After deleting, the grid is read again from the database and the ticks are cleared.
    EXPECT_EQ(column(w.GridBanco, 0), (QStringList{"61", "62", "", "64"}));
    EXPECT_FALSE(w.isTicked(1));
}

TEST_F(DescuaDb, UsersWhoMayNotEnterEntriesCannotDeleteThem)
{
    frmMDI mdi;
    // Level 3 disables Eliminar. Calling the click handler directly is still refused with a
    // message and deletes nothing.
    mdi.applyLevel(3);
    FrmDescua w;
    EXPECT_FALSE(w.CmdEliminar->isEnabled());
    w.setTicked(1, true);
    w.CmdEliminar_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"No tiene permiso para eliminar partidas."});
    EXPECT_EQ(con().scalar("select count(*) from Partida where PartSequencial = 60").toInt(), 1);
}

TEST_F(DescuaDb, UnnumberedEntriesComeFirstAndAnEarlierMonthIsClearedWithItsAuditRow)
{
    // Numbered entries of February (closed) and the unnumbered ones of March.
    auto money = [](const char* t) { return QVariant::fromValue(*Money::parse(t)); };
    // Two February entries with NumPartida 5 and 3, each with a single 7.25 debit, so both are
    // unbalanced.
    for (const auto& [key, numero, num] : {std::tuple{70, 5, "B-5"}, std::tuple{71, 3, "B-3"}}) {
        con().ExecuteAction("INSERT INTO Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, "
                            "PosteadaDesde) VALUES (?, ?, 'PD', ?, ?, 'CG')", {key, numero, num, QDate(2026, 2, 10)});
        con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                            "VALUES (?, '11100101', ?, 0)", {key, money("7.25")});
    }
    FrmDescua w;
    // The unnumbered entries 60 to 62 come first, then the numbered ones by NumPartida: 71 (3)
    // before 70 (5).
    EXPECT_EQ(column(w.GridBanco, 0), (QStringList{"60", "61", "62", "71", "70", "", "64", "65"}))
        << "entries without a number first, on every engine";
    // Tick 5 is grid row 4, key 70. Its audit row carries TipoDoc 'P', CodModulo 'CG' and the 7.25
    // debit.
    w.setTicked(5, true);   // 70, February: before the month in process
    boxes.answer(MsgResult::Yes);
    w.CmdEliminar->click();
    EXPECT_EQ(con().scalar("select count(*) from Partida where PartSequencial = 70").toInt(), 0);
    EXPECT_EQ(con().scalar("select count(*) from Transaccion where PartSequencial = 70").toInt(), 0);
    EXPECT_EQ(audit().scalar("select count(*) from Bitacora where CodAccion = 3 and NoDoc = 'B-5' "
                             "and ValorActual = 7.25 and TipoDoc = 'P' and CodModulo = 'CG'").toInt(), 1);
    EXPECT_EQ(column(w.GridBanco, 0), (QStringList{"60", "61", "62", "71", "", "64", "65"}));
}

// A balanced entry one of whose amounts another program stored as text
// ("1,234.00", which the entry itself shows as 1,234.00) is no entry the
// review can weigh: the review and the start-up check say which value of
// which entry and account is unreadable, as every other sum over the lines
// does, instead of listing the entry unbalanced by what SQLite's arithmetic
// makes of the text's first digits (1 - 1,234.00 = -1,233).
TEST_F(DescuaDb, ATextAmountIsNamedInsteadOfWeighedByItsFirstDigits)
{
    // Only SQLite lets a text value sit in the amount column, so the case cannot be built on
    // Postgres.
    if (isPostgres())
        GTEST_SKIP() << "a NUMERIC column holds no text";
    con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                        "PosteadaDesde) VALUES (80, 'PD', 'T-80', ?, 'CG')", {QDate(2026, 3, 13)});
    // Debit "1,234.00" as text against a credit of 1234 on another account: the entry would
    // balance if the text were read as 1234.
    con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                        "VALUES (80, '11100101', ?, 0)", {QStringLiteral("1,234.00")});
    con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                        "VALUES (80, '51200101', 0, ?)", {QVariant::fromValue(*Money::parse("1234"))});
    // Makes sure the engine really stored text, so the test is not passing on a converted number.
    ASSERT_EQ(con().scalar("select typeof(Debito) from Transaccion where PartSequencial = 80 "
                           "and CtaContable = '11100101'").toString(), "text");
    const QString esperado = "El valor guardado en Debito de la partida 80 (documento T-80, cuenta 11100101) no es "
                             "una cantidad válida: 1,234.00";

    // Building the window alone shows the message naming entry, document, account and raw value,
    // and leaves 80 out of the grid.
    FrmDescua w;
    EXPECT_EQ(boxes.texts(), QStringList{esperado});
    EXPECT_FALSE(column(w.GridBanco, 0).contains("80")) << column(w.GridBanco, 4).join(' ').toStdString();

    QString fallo;
    // The start-up check reports the same text through its out parameter.
    frmMDI::RevisaPartidasDescuadradas(&fallo);
    EXPECT_EQ(fallo, esperado);

    // Read as an amount again, the entry balances and is not listed.
    con().ExecuteAction("UPDATE Transaccion SET Debito = ? WHERE PartSequencial = 80 AND CtaContable = '11100101'",
                        {QVariant::fromValue(*Money::parse("1234"))});
    boxes.clear();
    FrmDescua otra;
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join('|').toStdString();
    EXPECT_EQ(column(otra.GridBanco, 0), (QStringList{"60", "61", "62", "", "64", "65"}));
}

// Ticked entries another workstation changed after the review listed them
// (before "Eliminar", or while its question is on screen): their lines
// corrected, a line added to an entry that had none, a header changed.
// Those are not deleted and the user is told which; an unchanged ticked
// entry is deleted as usual.
TEST_F(DescuaDb, AnEntryChangedSinceItWasListedIsNotDeletedAndTheUserIsTold)
{
    // A second connection named OtraEstacion on the same database stands in for another
    // workstation editing the ticked entries.
    Connection otra(QStringLiteral("OtraEstacion"));
    otra.setDataSource(DataSource::fromText(accountingUrl()));
    const QString pregunta = QStringLiteral("Desea Eliminar las Partidas seleccionadas?");
    // Credit 100 balances 60; a 0/0 line gives 64 a line; 65 changes only its header. All three
    // now differ from what the window loaded.
    auto cambia = [&] {
        otra.ExecuteAction("UPDATE Transaccion SET Credito = ? WHERE PartSequencial = 60",
                           {QVariant::fromValue(*Money::parse("100"))});
        otra.ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                           "VALUES (64, '11100101', 0, 0)");
        otra.ExecuteAction("UPDATE Partida SET DescripcionPartida = 'Revisada' WHERE PartSequencial = 65");
    };
    // The change happens either before the click or inside onShow, when the delete question
    // appears; the outcome must be the same either way.
    for (const bool durante : {false, true}) {
        SCOPED_TRACE(durante ? "while the question is on screen" : "before the click");
        FrmDescua w;
        ASSERT_EQ(column(w.GridBanco, 0), (QStringList{"60", "61", "62", "", "64", "65"}));
        // Ticks 1, 2, 5 and 6 are keys 60, 61, 64 and 65. Only 61 is left unchanged and is
        // deleted.
        for (int fila : {1, 2, 5, 6})   // 60, 61, 64 and 65
            w.setTicked(fila, true);
        boxes.clear();
        boxes.answer(MsgResult::Yes);
        if (durante)
            boxes.onShow = [&](const ShownMessage& m) {
                if (m.text == pregunta)
                    cambia();
            };
        else
            cambia();
        w.CmdEliminar->click();
        boxes.onShow = nullptr;
        auto modificada = [](int llave) {
            return QStringLiteral("La partida %1 fue modificada en otra estación de trabajo después de cargarla; "
                                  "vuélvala a cargar.").arg(llave);
        };
        EXPECT_EQ(boxes.texts(), (QStringList{pregunta, modificada(60), modificada(64), modificada(65)}));
        for (int llave : {60, 64, 65})
            EXPECT_EQ(con().scalar("select count(*) from Partida where PartSequencial = ?", {llave}).toInt(), 1) << llave;
        EXPECT_EQ(con().scalar("select count(*) from Transaccion where PartSequencial in (60, 64)").toInt(), 2);
        EXPECT_EQ(con().scalar("select count(*) from Partida where PartSequencial = 61").toInt(), 0);
        // The audit count adds up across rounds: one row for 61 in the first round, a second in
        // the next.
        EXPECT_EQ(audit().scalar("select count(*) from Bitacora where CodAccion = 3").toInt(), durante ? 2 : 1);
        // In the reread grid, 60 (now balanced) and 64 (one 0/0 line) are gone, and 65 stays
        // because it still has no lines.
        EXPECT_EQ(column(w.GridBanco, 0), (QStringList{"62", "", "65"})) << "the list is read again";

        // As it was before, for the second round.
        if (!durante) {
            con().ExecuteAction("UPDATE Transaccion SET Credito = ? WHERE PartSequencial = 60",
                                {QVariant::fromValue(*Money::parse("99.50"))});
            con().ExecuteAction("DELETE FROM Transaccion WHERE PartSequencial = 64");
            con().ExecuteAction("UPDATE Partida SET DescripcionPartida = NULL WHERE PartSequencial = 65");
            con().ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                                "PosteadaDesde) VALUES (61, 'PD', 'A-2', ?, 'CG')", {QDate(2026, 3, 11)});
            con().ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                "VALUES (61, '11100101', ?, 0)", {QVariant::fromValue(*Money::parse("10"))});
        }
    }
    otra.Close();
}
