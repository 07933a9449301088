// The posting of unposted entries into the monthly totals and its reversal.
#include "CierreFixture.h"

#include "closing/Cierres.h"
#include "closing/Mayorizacion.h"
#include "closing/frmDesmayoriza.h"
#include "closing/frmMayorizar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <functional>

// Drives the posting of unposted entries into each account's monthly debit and credit totals, both
// through Mayorizacion::Mayorizar and through the frmMayorizar window. It also drives the
// reversal, through Mayorizacion::Desmayorizar and frmDesmayoriza. The fixture makes March 2026
// the month in process and loads three March entries and one February entry, so every test starts
// from the same ledger. mayoriza runs the routine from March 1 with 3101 as the result account,
// and mes reads an account's monthly pair. Failing or refused runs are judged by comparing totales
// and estadoPartidas snapshots taken before and after, and message boxes are recorded in boxes and
// answered ahead of time.
class MayorizarDb : public CierreFixture {
protected:
    void SetUp() override
    {
        CierreFixture::SetUp();
        // March 2026 is the month being posted. Entry 4 is dated in February, lies outside it and
        // stays unposted in every run below.
        parametros(QDate(2026, 3, 1), QDate(2026, 12, 31));
        catalogo();
        // Over the whole month 1101 gets 100.00 + 50.50 = 150.50 in debits and 30.00 in credits.
        // Income on 4101 of 150.50 less expense on 5101 of 30.00 gives a result of 120.50,
        // credited to 3101, which is what esperaMesCompleto checks.
        partida(1, QDate(2026, 3, 5), {{"1101", "100.00", "0"}, {"4101", "0", "100.00"}});
        partida(2, QDate(2026, 3, 10), {{"5101", "30.00", "0"}, {"1101", "0", "30.00"}});
        partida(3, QDate(2026, 3, 31), {{"1101", "50.50", "0"}, {"4101", "0", "50.50"}});
        partida(4, QDate(2026, 2, 12), {{"1101", "7.00", "0"}, {"4101", "0", "7.00"}});
    }

    // The callback ignores its first argument and appends each progress percentage only when a
    // vector is passed, so most calls discard progress.
    Mayorizacion::Hecho mayoriza(const QDate& hasta, bool todo, QVector<int>* progreso = nullptr)
    {
        return Mayorizacion::Mayorizar(con(), QDate(2026, 3, 1), hasta, todo, QStringLiteral("3101"),
                                       [progreso](qint64, int p) {
                                           if (progreso)
                                               *progreso << p;
                                       });
    }
    frmMayorizar* ventana()
    {
        // The main window is built on the first call and reused by later calls in the same test.
        if (!mdi)
            ventanaPrincipal();
        return abre<frmMayorizar>(QStringLiteral("frmMayorizar"));
    }
    // The monthly pair of each account, "debit/credit".
    QString mes(const char* cuenta)
    {
        return total(QLatin1String(cuenta), "DebitoMensual").format() + '/' + total(QLatin1String(cuenta), "CreditoMensual").format();
    }
    // The whole month of the fixture, posted once.
    void esperaMesCompleto()
    {
        // Parents 1 and 11 carry the same pair as 1101, so each posting also rolls up through the
        // parent chain to the top account.
        for (const char* c : {"1", "11", "1101"})
            EXPECT_EQ(mes(c), QStringLiteral("150.50/30.00")) << c;
        for (const char* c : {"4", "41", "4101"})
            EXPECT_EQ(mes(c), QStringLiteral("0.00/150.50")) << c;
        for (const char* c : {"5", "51", "5101"})
            EXPECT_EQ(mes(c), QStringLiteral("30.00/0.00")) << c;
        // The result of 150.50 − 30.00 = 120.50 is credited to 3101 and rolls up into 31 and 3.
        for (const char* c : {"3", "31", "3101"})
            EXPECT_EQ(mes(c), QStringLiteral("0.00/120.50")) << c;
        // 1102 and 3102 have no March lines, so a whole-month run leaves them at zero even when
        // they held something before.
        EXPECT_EQ(mes("1102"), QStringLiteral("0.00/0.00"));
        EXPECT_EQ(mes("3102"), QStringLiteral("0.00/0.00"));
        // Entries 1 to 3 read posted, while February's entry 4 is never touched.
        EXPECT_EQ(estadoPartidas(), (QStringList{"1::1", "2::1", "3::1", "4::0"}));
    }
};

TEST_F(MayorizarDb, TheWholeMonthOrItsFirstDaysGoIntoTheMonthlyTotalsWithTheResult)
{
    frmMayorizar* w = ventana();
    ASSERT_TRUE(w);
    // With valid parameters, opening the window shows no message box.
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mayorizar movimientos  pendientes"));
    // Whole month is ticked by default, which disables the day combo. The combo lists March's 31
    // days and points at the last.
    EXPECT_TRUE(w->CheckTodoElMes->isChecked());
    EXPECT_FALSE(w->ComboDias->isEnabled());
    EXPECT_EQ(w->ComboDias->count(), 31);
    EXPECT_EQ(w->ComboDias->currentText(), QStringLiteral("31"));
    EXPECT_EQ(w->lblMes->text(), QStringLiteral("de Marzo del 2026"));

    // Up to the 10th: the first two entries only, nothing zeroed first.
    con().ExecuteAction("update Catalogo set DebitoMensual = ? where CtaContable = '1102'", {m("1")});
    w->CheckTodoElMes->setChecked(false);
    EXPECT_TRUE(w->ComboDias->isEnabled());
    // Index 9 is day 10, so entries 1 and 2 are posted and entry 3, dated the 31st, is not.
    w->ComboDias->setCurrentIndex(9);
    QStringList estados;
    // Each status message is collected as it is set, because the bar is cleared once the run ends.
    QObject::connect(w->StatusBar, &QStatusBar::messageChanged, [&](const QString& t) { estados << t; });
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_EQ(estados.value(0), QStringLiteral("Mayorizando al 10/03/2026"));
    EXPECT_TRUE(w->StatusBar->currentMessage().isEmpty());
    EXPECT_EQ(mes("1101"), QStringLiteral("100.00/30.00"));
    EXPECT_EQ(mes("1"), QStringLiteral("100.00/30.00"));
    EXPECT_EQ(mes("4101"), QStringLiteral("0.00/100.00"));
    // The result up to day 10 is 100.00 of income less 30.00 of expense, which gives 70.00 rolled
    // up into 3.
    EXPECT_EQ(mes("3101"), QStringLiteral("0.00/70.00"));
    EXPECT_EQ(mes("3"), QStringLiteral("0.00/70.00"));
    EXPECT_EQ(mes("1102"), QStringLiteral("1.00/0.00"));
    EXPECT_EQ(estadoPartidas(), (QStringList{"1::1", "2::1", "3::0", "4::0"}));
    // The label shows how many entries were posted, two here.
    EXPECT_EQ(w->Label3->text(), QStringLiteral("2   *** proceso concluido ***"));
    EXPECT_FALSE(w->cmdOk->isEnabled()) << "a window posts once";

    // The whole month, in a new window: zeroed, then every entry of the month.
    cierra(w);
    w = ventana();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->cmdOk->isEnabled());
    // Unticking, moving to day 5 and ticking again must put the combo back on day 31.
    w->CheckTodoElMes->setChecked(false);
    w->ComboDias->setCurrentIndex(4);
    w->CheckTodoElMes->setChecked(true);
    EXPECT_EQ(w->ComboDias->currentText(), QStringLiteral("31"));
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty());
    // A whole-month run zeroes the totals first. That removes 1102's stray 1.00 and keeps entries
    // 1 and 2 from being counted twice.
    esperaMesCompleto();
    // Three entries this time, because the whole-month run posts entries 1 and 2 again along with
    // entry 3.
    EXPECT_EQ(w->Label3->text(), QStringLiteral("3   *** proceso concluido ***"));
}

TEST_F(MayorizarDb, NoResultIsEverAddedTwice)
{
    // Day 10, then the rest of the month without zeroing.
    ASSERT_TRUE(mayoriza(QDate(2026, 3, 10), false).hecho);
    // Only entry 3 is left unposted, so the run's result is its own 50.50 and not the month's
    // 120.50.
    const Mayorizacion::Hecho r = mayoriza(QDate(2026, 3, 31), false);
    ASSERT_TRUE(r.hecho);
    EXPECT_EQ(r.resultado, dinero("50.50"));
    esperaMesCompleto();
    // Snapshot of every total after the month has been posted exactly once. The runs below must
    // reproduce it.
    const QStringList unaVez = totales();

    // Day 10, then the whole month; and the whole month twice.
    ASSERT_TRUE(mayoriza(QDate(2026, 3, 10), false).hecho);
    // A whole-month run after a partial one zeroes first, so entries 1 and 2 are not added on top
    // of what they already put in.
    ASSERT_TRUE(mayoriza(QDate(2026, 3, 31), true).hecho);
    EXPECT_EQ(totales(), unaVez);
    ASSERT_TRUE(mayoriza(QDate(2026, 3, 31), true).hecho);
    EXPECT_EQ(totales(), unaVez);
    esperaMesCompleto();

    // The reversal of posting, then the whole month: built again once.
    EXPECT_TRUE(Mayorizacion::Desmayorizar(con()).isEmpty());
    for (const QString& fila : totales())
        EXPECT_TRUE(fila.contains(":0.0000/0.0000/")) << fila.toStdString();
    EXPECT_EQ(estadoPartidas(), (QStringList{"1::0", "2::0", "3::0", "4::0"}));
    ASSERT_TRUE(mayoriza(QDate(2026, 3, 31), true).hecho);
    EXPECT_EQ(totales(), unaVez);
}

TEST_F(MayorizarDb, OpeningEntriesAreCountedInTheProgressButSkipped)
{
    // An opening entry of type PI on the first day moves 999 onto 3102. It is selected but never
    // posted, so 3102 stays at zero.
    partida(5, QDate(2026, 3, 1), {{"1101", "999", "0"}, {"3102", "0", "999"}}, "PI");
    QVector<int> progreso;
    const Mayorizacion::Hecho r = mayoriza(QDate(2026, 3, 31), true, &progreso);
    ASSERT_TRUE(r.hecho);
    // Four March entries are selected and three are posted. The callback reports three steps of a
    // quarter each and never reaches 100.
    EXPECT_EQ(r.seleccionadas, 4);
    EXPECT_EQ(r.mayorizadas, 3);
    EXPECT_EQ(progreso, (QVector<int>{25, 50, 75}));
    EXPECT_EQ(posteada(5), 0);
    EXPECT_EQ(mes("3102"), QStringLiteral("0.00/0.00"));

    // The window's bar stops there too; an entry without lines stays unposted.
    Mayorizacion::Desmayorizar(con());
    // This entry has no lines. With opening entry 5 also still unposted after the reversal, five
    // entries are selected and the window's bar ends at 80.
    partida(6, QDate(2026, 3, 20), {});
    frmMayorizar* w = ventana();
    ASSERT_TRUE(w);
    w->cmdOk->click();
    EXPECT_EQ(w->ProgressBar1->value(), 80);
    EXPECT_EQ(posteada(6), 0);
    EXPECT_EQ(posteada(3), 1);
}

TEST_F(MayorizarDb, AMissingAccountStopsTheRunAndNothingOfItStays)
{
    // Each case breaks the chart in one way, runs the whole month in a fresh window, and restores
    // the chart before the next case.
    struct Caso {
        const char* que;
        std::function<void()> prepara, deshace;
        QStringList mensajes;
    };
    const QString e206 =
        QStringLiteral("Error 206: Se generaron errores al mayorizar. Debe revisar muy bien sus transacciones...!");
    const Caso casos[] = {
        {"a parent that is not in the chart",
         [&] { con().ExecuteAction("update Catalogo set CtaMayor = '19' where CtaContable = '1102'"); },
         [&] { con().ExecuteAction("update Catalogo set CtaMayor = '11' where CtaContable = '1102'"); },
         {"Error 205: Cuenta 19 no encontrada. Partida 7 . No se puede mayorizar..!",
          "Error 205: Cuenta 19 no encontrada. Partida 7 . No se puede mayorizar..!", e206}},
        {"lines on an account that is not in the chart",
         [&] { con().ExecuteAction("update Transaccion set CtaContable = '9999' where PartSequencial = 7"); },
         [&] { con().ExecuteAction("update Transaccion set CtaContable = '1102' where PartSequencial = 7"); },
         {"Error 205: Cuenta 9999 no encontrada. Partida 7 . No se puede mayorizar..!",
          "Error 205: Cuenta 9999 no encontrada. Partida 7 . No se puede mayorizar..!", e206}},
        {"a parent chain that comes back on itself",
         [&] { con().ExecuteAction("update Catalogo set CtaMayor = '1102' where CtaContable = '1102'"); },
         [&] { con().ExecuteAction("update Catalogo set CtaMayor = '11' where CtaContable = '1102'"); },
         {"Error 205: Cuenta 1102 no encontrada. Partida 7 . No se puede mayorizar..!",
          "Error 205: Cuenta 1102 no encontrada. Partida 7 . No se puede mayorizar..!", e206}},
        {"a period-result account that is not in the chart",
         [&] { con().ExecuteAction("update Catalogo set CtaMayor = '39' where CtaContable = '31'"); },
         [&] { con().ExecuteAction("update Catalogo set CtaMayor = '3' where CtaContable = '31'"); },
         {"Error en calculo de utilidad. Cuenta: 39 No existe en el catalogo contable...!"}},
    };
    // Entry 7 moves 5.00 both ways on 1102. Every chart break below therefore hits it, and its two
    // lines give two 205 errors.
    partida(7, QDate(2026, 3, 8), {{"1102", "5", "0"}, {"1102", "0", "5"}});
    ASSERT_TRUE(mayoriza(QDate(2026, 3, 10), false).hecho);   // something posted already stays as it was
    // The baseline is taken after a good partial run. The failing whole-month runs zero the month
    // first, and matching this snapshot shows that nothing of that zeroing stays.
    const QStringList antes = totales() + estadoPartidas();
    for (const Caso& c : casos) {
        c.prepara();
        frmMayorizar* w = ventana();
        ASSERT_TRUE(w);
        boxes.clear();
        // Whole month is ticked by default, so every March entry is run again, entry 7 included.
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), c.mensajes) << c.que;
        EXPECT_EQ(totales() + estadoPartidas(), antes) << c.que;
        EXPECT_TRUE(w->cmdOk->isEnabled()) << c.que;
        // After the failure the bar is back at zero and the button stays enabled, so the user may
        // retry.
        EXPECT_EQ(w->ProgressBar1->value(), 0) << c.que;
        cierra(w);
        c.deshace();
    }
}

// The month's posting total of an account is a figure of the program, not
// an amount the user typed: when the database cannot keep it exactly, the
// refusal names that total and nothing of the run stays.
TEST_F(MayorizarDb, AMonthsTotalTheDatabaseCannotKeepIsNamedAndNothingIsPosted)
{
    // Eleven entries of the largest amount a typed line takes.
    for (int k = 0; k < 11; ++k)
        partida(20 + k, QDate(2026, 3, 20), {{"5101", "999999999999.99", "0"}, {"1101", "0", "999999999999.99"}});
    // 5101 already takes 30.00 from entry 2. Adding 11 × 999,999,999,999.99 =
    // 10,999,999,999,999.89 gives 11,000,000,000,029.89, which has sixteen digits counting the
    // cents, one more than the fifteen the message names.
    const QStringList antes = totales() + estadoPartidas();
    frmMayorizar* w = ventana();
    ASSERT_TRUE(w);
    boxes.clear();
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(),
              QStringList{"El total del mes de la cuenta 5101, 11,000,000,000,029.89, tiene más cifras de las que la base "
                          "de datos guarda exactas: 15 cifras como máximo, contando los decimales (el mayor importe con "
                          "centavos es 9,999,999,999,999.99). No se mayorizó nada."});
    EXPECT_EQ(totales() + estadoPartidas(), antes);
    EXPECT_TRUE(w->cmdOk->isEnabled());
    EXPECT_EQ(w->ProgressBar1->value(), 0);
}

// A month's total past what any money column holds is named the same way,
// on both engines, whether it is the month's lines alone or the lines a run
// up to a day adds to what the account's month already carried.
TEST_F(MayorizarDb, AMonthsTotalPastTheLargestAmountIsNamedAndNothingIsPosted)
{
    struct Caso {
        const char* que;
        bool todoElMes;   // unticked: the run adds to what the month carries
        std::function<void()> prepara;
    };
    const Caso casos[] = {
        {"lo que el mes ya tenía", false,
         [&] {
             // The month already carries 999,999,999,999,000. The new 1,000 line brings it to
             // 1,000,000,000,000,000, past the largest amount a column holds.
             con().ExecuteAction("update Catalogo set DebitoMensual = ? where CtaContable = '5101'",
                                 {QVariant::fromValue(*Money::parse("999999999999000"))});
             partida(20, QDate(2026, 3, 20), {{"5101", "1000", "0"}, {"1101", "0", "1000"}});
         }},
        {"las líneas del mes", true,
         [&] {
             // Two lines of 500,000,000,000,000 add up to 1,000,000,000,000,000 once the zeroed
             // month is summed afresh.
             for (int k = 0; k < 2; ++k)
                 partida(30 + k, QDate(2026, 3, 21),
                         {{"5101", "500000000000000", "0"}, {"1101", "0", "500000000000000"}});
         }},
    };
    for (const Caso& c : casos) {
        // Entries from 20 up and all monthly totals are cleared, so each case starts from the
        // fixture's own entries alone.
        con().ExecuteAction("delete from Transaccion where PartSequencial >= 20");
        con().ExecuteAction("delete from Partida where PartSequencial >= 20");
        con().ExecuteAction("update Catalogo set DebitoMensual = 0, CreditoMensual = 0");
        c.prepara();
        const QStringList antes = totales() + estadoPartidas();
        frmMayorizar* w = ventana();
        ASSERT_TRUE(w);
        // Unticked, the run adds to the month's current totals. Ticked, it zeroes them and sums
        // every March line.
        w->CheckTodoElMes->setChecked(c.todoElMes);
        boxes.clear();
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), QStringList{"El total del mes de la cuenta 5101 pasaría de lo más que una cantidad "
                                             "puede tener (999,999,999,999,999.9999). No se mayorizó nada."})
            << c.que;
        EXPECT_EQ(totales() + estadoPartidas(), antes) << c.que;
        EXPECT_TRUE(w->cmdOk->isEnabled()) << c.que;
        cierra(w);
    }
}

TEST_F(MayorizarDb, ALossGoesInAsANegativeCreditAndEveryTopIncomeAccountCounts)
{
    // A second top account of type 40 with its own child account. Its 20.25 of income must count
    // in the result alongside 4's.
    cuenta("6", "", 40);
    cuenta("6101", "6", 40);
    partida(8, QDate(2026, 3, 15), {{"5101", "500.00", "0"}, {"1101", "0", "500.00"}});
    partida(9, QDate(2026, 3, 16), {{"1101", "20.25", "0"}, {"6101", "0", "20.25"}});
    // Expenses on 5101 now total 30.00 + 500.00 = 530.00.
    const Mayorizacion::Hecho r = mayoriza(QDate(2026, 3, 31), true);
    ASSERT_TRUE(r.hecho);
    // 150.50 + 20.25 of income less 530.00 of expenses.
    EXPECT_EQ(r.resultado, dinero("-359.25"));
    EXPECT_EQ(mes("3101"), QStringLiteral("0.00/-359.25"));
    EXPECT_EQ(mes("3"), QStringLiteral("0.00/-359.25"));
    // ResultadoMes reads the same loss back after the run.
    EXPECT_EQ(Mayorizacion::ResultadoMes(con()), dinero("-359.25"));
}

TEST_F(MayorizarDb, AMonthWithNothingToPostLeavesTheWindowReady)
{
    // Every entry is already posted, and the totals are preset to 3 and 4 so it shows whether they
    // survive.
    con().ExecuteAction("update Partida set Posteada = 1");
    con().ExecuteAction("update Catalogo set DebitoMensual = ?, CreditoMensual = ?", {m("3"), m("4")});
    frmMayorizar* w = ventana();
    ASSERT_TRUE(w);
    w->CheckTodoElMes->setChecked(false);
    // Index 0 is day 1. A run that is not whole month does not zero, so 1101 keeps 3.00/4.00.
    w->ComboDias->setCurrentIndex(0);
    w->cmdOk->click();
    EXPECT_TRUE(boxes.texts().isEmpty());
    EXPECT_TRUE(w->cmdOk->isEnabled());
    // With nothing to post, the status message stays on, unlike after a run that posted something.
    EXPECT_EQ(w->StatusBar->currentMessage(), QStringLiteral("Mayorizando al 01/03/2026"));
    EXPECT_EQ(mes("1101"), QStringLiteral("3.00/4.00"));
}

TEST_F(MayorizarDb, TheWindowRefusesToOpenWithoutParametersOrResultAccounts)
{
    struct Caso {
        const char* sql;
        QString mensaje;
    };
    const Caso casos[] = {
        {"update ParametroCont set CtaResultadoPeriodo = NULL", Cierres::kSinUtilidadPeriodo},
        {"update ParametroCont set CtaResultadoNeto = ' '", Cierres::kSinUtilidadAcumulada},
        {"delete from ParametroCont", Cierres::kSinParametros},
    };
    // A null or blank result account and a missing parameter row each produce exactly one message,
    // and the window is never left open.
    for (const Caso& c : casos) {
        con().ExecuteAction(QLatin1String(c.sql));
        boxes.clear();
        ventana();
        EXPECT_EQ(boxes.texts(), QStringList{c.mensaje}) << c.sql;
        EXPECT_FALSE(abierta("frmMayorizar")) << c.sql;
    }
}

// ---------------------------------------------------------------- reversal

TEST_F(MayorizarDb, TheReversalUnpostsTheMonthButItsOpeningEntriesAndZeroesEveryMonthlyTotal)
{
    // An opening entry on March 1 and an April entry, both already posted. The reversal must leave
    // both of them posted.
    partida(5, QDate(2026, 3, 1), {}, "PI", QVariant(), 1);
    partida(6, QDate(2026, 4, 2), {}, "PD", QVariant(), 1);
    ASSERT_TRUE(mayoriza(QDate(2026, 3, 31), true).hecho);
    // The accumulated debit is set apart to show that the reversal touches only the monthly
    // totals.
    con().ExecuteAction("update Catalogo set DebitoAcumulado = ? where CtaContable = '1101'", {m("12")});
    ventanaPrincipal();
    auto* w = abre<frmDesmayoriza>(QStringLiteral("frmDesmayoriza"));
    ASSERT_TRUE(w);
    const QStringList antes = totales() + estadoPartidas();
    // Answering No to the confirmation leaves the data unchanged and the window open.
    boxes.answer(MsgResult::No);
    w->cmdOk->click();
    EXPECT_EQ(totales() + estadoPartidas(), antes);
    EXPECT_TRUE(abierta("frmDesmayoriza"));

    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    ASSERT_EQ(boxes.shown().size(), 1) << "no message on success";
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Realmente desea reversar la mayorización...?"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Cuidado..!"));
    // March entries and February's entry 4 read unposted, while opening entry 5 and April's entry
    // 6 keep their posted flag.
    EXPECT_EQ(estadoPartidas(), (QStringList{"1::0", "2::0", "3::0", "4::0", "5::1", "6::1"}));
    for (const char* c : {"1", "1101", "3", "3101", "4101", "5101"})
        EXPECT_EQ(mes(c), QStringLiteral("0.00/0.00")) << c;
    EXPECT_EQ(total("1101", "DebitoAcumulado"), dinero("12"));
    EXPECT_FALSE(abierta("frmDesmayoriza"));

    // Without the parameter row nothing is written and the user is told.
    con().ExecuteAction("update Partida set Posteada = 1");
    con().ExecuteAction("delete from ParametroCont");
    w = abre<frmDesmayoriza>(QStringLiteral("frmDesmayoriza"));
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), (QStringList{"Realmente desea reversar la mayorización...?", Cierres::kSinParametros}));
    EXPECT_EQ(entero("select count(*) from Partida where Posteada = 0"), 0);
}
