// The year-end closing and the closing snapshot with its roll-over.
#include "CierreFixture.h"

#include "closing/Cierres.h"
#include "closing/frmCierreAnual.h"

#include <QLabel>
#include <QPushButton>

// libro builds a small ledger, ventana opens the year-end window through the registry (creating
// the main window only once), and fila joins four totals of one account for comparison.
class CierreAnualDb : public CierreFixture {
protected:
    // The first month after the year-end date of 31/12/2013, with a period
    // result of 1,500.00 in accumulated credits and retained earnings of
    // 10,000.00; the parents of both carry totals of their own.
    void libro()
    {
        // The month in process is January 2014, the one right after the 31/12/2013 year-end.
        parametros(QDate(2014, 1, 1), QDate(2013, 12, 31));
        // The cuenta arguments are code, parent, type, accumulated debit, accumulated credit,
        // monthly debit and monthly credit.
        cuenta("1", "", 10, "5000", "0", "10", "0");
        cuenta("11", "1", 10, "5000", "0", "10", "0");
        cuenta("1101", "11", 10, "5000", "0", "10", "0");
        cuenta("3", "", 30, "0", "11500", "0", "0");
        cuenta("31", "3", 30, "0", "11500", "0", "0");
        cuenta("3101", "31", 30, "0", "1500", "0", "0");
        cuenta("3102", "31", 30, "0", "10000", "0", "0");
        cuenta("4", "", 40, "0", "3000", "0", "250");
        cuenta("4101", "4", 40, "0", "3000", "0", "250");
        cuenta("5", "", 50, "1500", "0", "40", "0");
        cuenta("5101", "5", 50, "1500", "0", "40", "0");
    }
    frmCierreAnual* ventana()
    {
        // mdi is a QPointer, so later calls reuse the existing main window.
        if (!mdi)
            ventanaPrincipal();
        return abre<frmCierreAnual>(QStringLiteral("frmCierreAnual"));
    }
    QString fila(const QString& c)
    {
        // The result reads "monthly debit/monthly credit/accumulated debit/accumulated credit"
        // with four decimals, for example "0.0000/0.0000/0.0000/11500.0000".
        return total(c, "DebitoMensual").toDecimalString() + '/' + total(c, "CreditoMensual").toDecimalString() + '/'
            + total(c, "DebitoAcumulado").toDecimalString() + '/' + total(c, "CreditoAcumulado").toDecimalString();
    }
};

TEST_F(CierreAnualDb, MovesTheResultIntoRetainedEarningsEmptiesIncomeAndExpensesAndMovesTheYearOn)
{
    libro();
    frmCierreAnual* w = ventana();
    ASSERT_TRUE(w);
    // Opening the window shows no message, because the month in process follows the year-end date.
    EXPECT_TRUE(boxes.texts().isEmpty()) << "the month follows the year-end date";
    EXPECT_EQ(w->lblCierra->text(), QStringLiteral("2013"));
    EXPECT_EQ(w->lblInicia->text(), QStringLiteral("2014"));
    EXPECT_EQ(w->cmdOk->text(), QStringLiteral("Cierre Anual"));
    // The answer is queued before the click so the confirmation box gets Yes.
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("Realmente desea realizar el cierre anual...?"));
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Cuidado..!"));
    EXPECT_EQ(boxes.shown()[0].icon, MsgIcon::Question);

    // Retained earnings become 10000 + 1500 = 11500.
    EXPECT_EQ(total("3102", "CreditoAcumulado"), dinero("11500"));
    // The period-result account is emptied in all four totals.
    EXPECT_EQ(fila("3101"), QStringLiteral("0.0000/0.0000/0.0000/0.0000"));
    for (const char* c : {"4", "4101", "5", "5101"})
        EXPECT_EQ(fila(QLatin1String(c)), QStringLiteral("0.0000/0.0000/0.0000/0.0000")) << c;
    // Neither the ancestors of the two result accounts nor other accounts move.
    EXPECT_EQ(fila("31"), QStringLiteral("0.0000/0.0000/0.0000/11500.0000"));
    // Account 31 and the root account 3 keep their 11500 credit; only the two result accounts
    // change.
    EXPECT_EQ(fila("3"), QStringLiteral("0.0000/0.0000/0.0000/11500.0000"));
    EXPECT_EQ(fila("1101"), QStringLiteral("10.0000/0.0000/5000.0000/0.0000"));
    // The year-end moves forward one year, while the month in process stays January 2014.
    EXPECT_EQ(fecha("FechaCierreAnual"), QDate(2014, 12, 31));
    EXPECT_EQ(fecha("MesActivoInicio"), QDate(2014, 1, 1));
    EXPECT_FALSE(abierta("frmCierreAnual"));

    // A second run waits for the next January.
    ventana();
    // Reopening the window after the closing refuses, now that the year-end is 31/12/2014, and the
    // window unloads.
    EXPECT_EQ(boxes.texts().last(), QStringLiteral("Aun no esta en el mes de cierre anual..."));
    EXPECT_FALSE(abierta("frmCierreAnual"));
}

TEST_F(CierreAnualDb, TheResultIsTheCreditsOfThePeriodAccountProfitOrLoss)
{
    libro();
    struct Caso {
        const char* debMes;
        const char* credMes;
        const char* debAcum;
        const char* credAcum;
        const char* neto;
    };
    // The expected net is 10000 plus the period account's monthly and accumulated credits, with
    // debits never counted: 10000 + 250.25 + 1500 = 11750.25.
    const Caso casos[] = {
        {"0", "0", "0", "1500", "11500"},
        {"0", "250.25", "0", "1500", "11750.25"},
        {"0", "0", "0", "-200", "9800"},       // a loss held as a negative credit
        {"120", "0", "300", "0", "10000"},     // debits only: nothing moves, the debits go
    };
    for (const Caso& c : casos) {
        // Each case resets both result accounts and the year-end date, because every successful
        // closing moves them on.
        con().ExecuteAction("update Catalogo set DebitoMensual = ?, CreditoMensual = ?, DebitoAcumulado = ?, "
                            "CreditoAcumulado = ? where CtaContable = '3101'",
                            {m(c.debMes), m(c.credMes), m(c.debAcum), m(c.credAcum)});
        con().ExecuteAction("update Catalogo set CreditoAcumulado = ? where CtaContable = '3102'", {m("10000")});
        con().ExecuteAction("update ParametroCont set FechaCierreAnual = ?", {QDate(2013, 12, 31)});
        // The closing routine is called directly, without the window; r.mensaje explains any
        // failure.
        const Cierres::CierreAnualHecho r = Cierres::CierreAnual(con());
        EXPECT_TRUE(r.hecho) << r.mensaje.toStdString();
        EXPECT_EQ(total("3102", "CreditoAcumulado"), dinero(c.neto)) << c.credAcum;
        EXPECT_EQ(fila("3101"), QStringLiteral("0.0000/0.0000/0.0000/0.0000"));
    }
}

TEST_F(CierreAnualDb, EachPreconditionIsCheckedOnActivationAndUnloadsTheWindow)
{
    catalogo();
    struct Caso {
        const char* que;
        // QVariant fields let a case bind a null of a given type in place of a value.
        QVariant fechaCierre, inicio, periodo, neto;
        QString mensaje;   // empty: the window stays
    };
    const QDate dic(2013, 12, 31), ene(2014, 1, 1);
    // A null date, a blank retained-earnings code and a null period code each stand for a missing
    // parameter.
    const Caso casos[] = {
        {"no row", {}, {}, {}, {}, Cierres::kSinParametros},
        {"no year-end date", QVariant(QMetaType(QMetaType::QDate)), ene, "3101", "3102",
         QStringLiteral("Fecha de cierre anual es invalida. Revise la ventana de parametros..!")},
        {"no retained earnings", dic, ene, "3101", "   ", Cierres::kSinUtilidadAcumulada},
        {"no period result", dic, ene, QVariant(QMetaType(QMetaType::QString)), "3102", Cierres::kSinUtilidadPeriodo},
        {"December still in process", dic, QDate(2013, 12, 1), "3101", "3102",
         QStringLiteral("Aun no esta en el mes de cierre anual...")},
        {"February", dic, QDate(2014, 2, 1), "3101", "3102", QStringLiteral("Aun no esta en el mes de cierre anual...")},
        {"ready", dic, ene, "3101", "3102", QString()},
    };
    for (const Caso& c : casos) {
        // Each case starts from an empty parameter table; "no row" leaves it empty.
        con().ExecuteAction("delete from ParametroCont");
        if (qstrcmp(c.que, "no row") != 0) {
            const QDate inicio = c.inicio.toDate();
            con().ExecuteAction("insert into ParametroCont (MesActivoInicio, MesActivoFin, FechaCierreAnual, "
                                "CtaResultadoPeriodo, CtaResultadoNeto) values (?, ?, ?, ?, ?)",
                                {inicio, inicio.addMonths(1).addDays(-1), c.fechaCierre, c.periodo, c.neto});
        }
        // Totals are taken before opening so the test can prove that activation checks write
        // nothing.
        const QStringList antes = totales();
        boxes.clear();
        ventana();
        // A failing check shows exactly its one message and unloads the window; a passing one
        // shows nothing and leaves the window open.
        EXPECT_EQ(boxes.texts(), c.mensaje.isEmpty() ? QStringList() : QStringList{c.mensaje}) << c.que;
        EXPECT_EQ(abierta("frmCierreAnual"), c.mensaje.isEmpty()) << c.que;
        EXPECT_EQ(totales(), antes) << c.que;
    }
}

TEST_F(CierreAnualDb, AMissingResultAccountIsNamedAndNothingIsWritten)
{
    libro();
    struct Caso {
        const char* periodo;
        const char* neto;
        QString mensaje;
    };
    // An unknown period account gets a parameters message, while an unknown net account is named
    // by its code.
    const Caso casos[] = {
        {"3199", "3102", QStringLiteral("Cuenta de Utilidad del Periodo no existe. Revise la ventana de parametros.")},
        {"3101", "3198", QStringLiteral("Error en calculo de utilidad. Cuenta: 3198 No existe en el catalogo contable...!")},
    };
    const QStringList antes = totales();
    for (const Caso& c : casos) {
        con().ExecuteAction("update ParametroCont set CtaResultadoPeriodo = ?, CtaResultadoNeto = ?", {c.periodo, c.neto});
        // The window is reopened in each case, because every failure unloads it.
        frmCierreAnual* w = ventana();
        ASSERT_TRUE(w);
        boxes.clear();
        boxes.answer(MsgResult::Yes);
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), (QStringList{"Realmente desea realizar el cierre anual...?", c.mensaje}));
        // Neither failure leaves any total partly written.
        EXPECT_EQ(totales(), antes);
        EXPECT_EQ(fecha("FechaCierreAnual"), QDate(2013, 12, 31));
        EXPECT_FALSE(abierta("frmCierreAnual"));
    }
}

TEST_F(CierreAnualDb, NoAFailureOrASecondWorkstationClosingFirstWriteNothing)
{
    libro();
    frmCierreAnual* w = ventana();
    ASSERT_TRUE(w);
    const QStringList antes = totales();
    // Answering No changes nothing and keeps the window open.
    boxes.answer(MsgResult::No);
    w->cmdOk->click();
    EXPECT_EQ(totales(), antes);
    EXPECT_TRUE(abierta("frmCierreAnual"));

    // The database refuses the year-end date update; the closing then reports kError207, and the
    // unchanged totals show that its earlier writes are undone too.
    rechazaCambio("FechaCierreAnual");
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    // The refusal is removed right away so the rest of the test can close the year.
    quitaRechazo("ParametroCont");
    EXPECT_EQ(boxes.texts(), (QStringList{"Realmente desea realizar el cierre anual...?", Cierres::kError207}));
    EXPECT_EQ(totales(), antes);
    EXPECT_EQ(fecha("FechaCierreAnual"), QDate(2013, 12, 31));
    EXPECT_FALSE(abierta("frmCierreAnual"));

    // This window passed its checks; then another workstation closes the year.
    w = ventana();
    ASSERT_TRUE(w);
    // A second connection to the same database plays another workstation that closes the year
    // first.
    Connection otra(QStringLiteral("OtraEstacion"));
    otra.setDataSource(DataSource::fromText(accountingUrl()));
    ASSERT_TRUE(Cierres::CierreAnual(otra).hecho);
    otra.Close();
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    // This window finds that the year has changed and stops.
    EXPECT_EQ(boxes.texts(), (QStringList{"Realmente desea realizar el cierre anual...?", Cierres::kAnioCambiado}));
    // 11500 rather than 13000: the result was added by the other workstation only.
    EXPECT_EQ(total("3102", "CreditoAcumulado"), dinero("11500")) << "the result went in once";
    EXPECT_EQ(fecha("FechaCierreAnual"), QDate(2014, 12, 31));
    EXPECT_FALSE(abierta("frmCierreAnual"));
}

// ------------------------------------------------------- closing snapshot

TEST_F(CierreAnualDb, TheSnapshotAddsOneRowPerAccountEachTimeItIsTaken)
{
    // The snapshot's closed month is the start of the month in process, 2026-03-01.
    parametros(QDate(2026, 3, 1), QDate(2026, 12, 31));
    cuenta("1", "", 10, "100.25", "0", "10.50", "3");
    cuenta("11", "1", 10, "100.25", "0", "10.50", "3");
    cuenta("2", "", 20, "0", "70", "1", "2.75");
    // The table is emptied first so the counts below only see these snapshots.
    con().ExecuteAction("delete from Cierre");
    con().BeginTrans();
    Cierres::GrabarCierre(con());
    con().CommitTrans();
    Recordset rs = con().Execute("select CtaContable, MesCerrado, Debito, Credito, SaldoDebe, SaldoHaber from Cierre "
                                 "order by CtaContable");
    QStringList filas;
    for (; !rs.isEOF(); rs.MoveNext())
        filas << rs.text("CtaContable") + ' ' + rs.date("MesCerrado").toString(Qt::ISODate) + ' '
                + rs.money("Debito").format() + ' ' + rs.money("Credito").format() + ' ' + rs.money("SaldoDebe").format()
                + ' ' + rs.money("SaldoHaber").format();
    // Debito and Credito are the monthly totals, while SaldoDebe and SaldoHaber are the
    // accumulated ones: account 1 gives 10.50, 3.00, 100.25 and 0.00.
    EXPECT_EQ(filas, (QStringList{"1 2026-03-01 10.50 3.00 100.25 0.00", "11 2026-03-01 10.50 3.00 100.25 0.00",
                                  "2 2026-03-01 1.00 2.75 0.00 70.00"}));
    // Taken inside a transaction that is rolled back, it leaves nothing.
    con().BeginTrans();
    Cierres::GrabarCierre(con());
    con().RollbackTrans();
    // The rolled-back snapshot added nothing, so the three rows from the first snapshot remain.
    EXPECT_EQ(entero("select count(*) from Cierre"), 3);
    Cierres::GrabarCierre(con());
    // A second snapshot outside a transaction adds a duplicate row for the same account and month;
    // no older row is replaced.
    EXPECT_EQ(entero("select count(*) from Cierre where CtaContable = '11' and MesCerrado = ?", {QDate(2026, 3, 1)}), 2);
}

TEST_F(CierreAnualDb, TheRollOverAddsTheMonthToTheAccumulatedTotalsAnEmptyOneCountingZero)
{
    cuenta("1", "", 10, "50", "20", "25.50", "4");
    Cierres::AcumularSaldos(con());
    // The accumulated totals become 50 + 25.50 = 75.50 and 20 + 4 = 24, and the monthly totals go
    // to zero.
    EXPECT_EQ(fila("1"), QStringLiteral("0.0000/0.0000/75.5000/24.0000"));

    // A chart carried over from elsewhere may hold empty totals.
    con().ExecuteAction("drop table Catalogo");
    // A column type of the two fixed here, spliced as a name; values are bound.
    const QString dineroSql = isPostgres() ? QStringLiteral("NUMERIC(19,4)") : QStringLiteral("REAL");
    // The chart is replaced by a table with only the columns the roll-over touches.
    con().ExecuteAction(QStringLiteral("create table Catalogo (CtaContable VARCHAR(20), DebitoMensual %1, "
                                       "CreditoMensual %1, DebitoAcumulado %1, CreditoAcumulado %1)")
                            .arg(dineroSql));
    con().ExecuteAction("insert into Catalogo values ('1101', ?, NULL, NULL, NULL)", {m("100")});
    Cierres::AcumularSaldos(con());
    // A NULL total counts as zero: the debit becomes 0 + 100 = 100 and the credit stays 0.
    EXPECT_EQ(fila("1101"), QStringLiteral("0.0000/0.0000/100.0000/0.0000"));
}
