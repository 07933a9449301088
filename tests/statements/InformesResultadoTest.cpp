// The printed income statement of a month and the monthly statement read
// from the chart's running totals (window and report).
#include "EstadosFixture.h"

#include "platform/forms/WindowRegistry.h"
#include "platform/print/ReportPreview.h"
#include "shell/frmMDI.h"
#include "statements/ControlesEstado.h"
#include "statements/EstadoResultado.h"
#include "statements/frmEstResMes.h"
#include "statements/rptEstResAcum.h"
#include "statements/rptEstResMes.h"

#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>

// Year-to-date March from these entries: 41 has credits of 1000 + 500 = 1500, and 42 has 100
// credited less 150 debited, which is -50, so "4" is 1450. 51 is 300 + 100 = 400 and 52 is 200, so
// "5" is 600, and the result is 1450 - 600 = 850. March alone gives 500 - 150 = 350 against 100, a
// result of 250.
class InformesResultadoDb : public EstadosFixture {
protected:
    void SetUp() override
    {
        EstadosFixture::SetUp();
        cuenta("1", "", "Activo", 1, 10);
        cuenta("4", "", "Ingresos", 1, 40);
        cuenta("41", "4", "Ingresos tributarios", 2, 40);
        cuenta("42", "4", "Transferencias", 2, 40);
        cuenta("5", "", "Gastos", 1, 50);
        cuenta("51", "5", "Sueldos", 2, 50);
        cuenta("52", "5", "Viaticos", 2, 50);
        cuenta("53", "5", "Compensado", 2, 50);
        // The "PI" opening entry of 1 January uses 999 on every line, so any leak of it into the
        // totals would show at once.
        partida(1, QDate(2026, 1, 1), "PI", "0001", {{"1", "999", "0"}, {"41", "0", "999"}, {"51", "999", "0"}});
        partida(2, QDate(2026, 1, 10), "PD", "A-2", {{"1", "1000", "0"}, {"41", "0", "1000"}});
        partida(3, QDate(2026, 1, 12), "PD", "A-3", {{"51", "300", "0"}, {"52", "200", "0"}, {"1", "0", "500"}});
        partida(4, QDate(2026, 2, 3), "PD", "A-4", {{"1", "100", "0"}, {"42", "0", "100"}});
        partida(5, QDate(2026, 3, 5), "PD", "A-5", {{"1", "500", "0"}, {"41", "0", "500"}});
        partida(6, QDate(2026, 3, 6), "PD", "A-6", {{"51", "100", "0"}, {"42", "150", "0"}, {"1", "0", "250"}});
        // A single line debiting and crediting 53 by the same 50: the account moves but its
        // balance stays 0.
        partida(7, QDate(2026, 3, 31), "PD", "A-7", {{"53", "50", "50"}});
        // The April and 2025 entries, with their distinct 7 and 9, fall outside January-to-March
        // 2026 and must not appear.
        partida(8, QDate(2026, 4, 1), "PD", "A-8", {{"1", "7", "0"}, {"41", "0", "7"}});
        partida(9, QDate(2025, 3, 9), "PD", "A-9", {{"1", "9", "0"}, {"41", "0", "9"}});
    }
};

namespace {
// Pairs each printed name with the year-to-date and month columns by position; value(i) yields an
// empty text when a column has fewer entries than the names.
QStringList lineas(const PrintedDocument& d)
{
    QStringList out;
    const QStringList nombres = d.texts("txtNombreCta");
    const QStringList acum = d.texts("txtCreditoMensual");
    const QStringList mes = d.texts("txtSaldo");
    for (int i = 0; i < nombres.size(); ++i)
        out << nombres[i] + " | " + acum.value(i) + " | " + mes.value(i);
    return out;
}
} // namespace

TEST_F(InformesResultadoDb, TheMonthColumnBesideTheYearToDateIncomeCreditPositive)
{
    rptEstResAcum r;
    r.setPrintDate(QDate(2026, 4, 2));
    // The month is given by its first day; the period printed runs from 1 January to that month's
    // last day, and 3 is the deepest level listed.
    r.SetupData(QDate(2026, 3, 1), 3);
    const PrintedDocument marzo = r.layOut();
    // Opening entries, April and 2025 left out; "52" moved only in January
    // (0.00 in the month); "53" moved with a balance of 0 in both columns and
    // is printed so, as the window lists it; the month's net debit of an
    // income prints with a minus sign, as its year-to-date beside it.
    EXPECT_EQ(lineas(marzo), (QStringList{"Ingresos | 1,450.00 | 350.00",
                                          "Ingresos tributarios | 1,500.00 | 500.00",
                                          "Transferencias | -50.00 | -150.00",
                                          "Gastos | 600.00 | 100.00",
                                          "Sueldos | 400.00 | 100.00",
                                          "Viaticos | 200.00 | 0.00",
                                          "Compensado | 0.00 | 0.00"}));
    EXPECT_EQ(marzo.texts("lblResAcum"), QStringList{"850.00"});
    EXPECT_EQ(marzo.texts("lblResMensual"), QStringList{"250.00"});
    EXPECT_EQ(marzo.texts("lblPeriodo").first(), QStringLiteral("Período: 1-Enero-2026 al 31-Marzo-2026"));
    EXPECT_TRUE(marzo.texts("txtCtaContable").isEmpty()) << "no code is printed";

    // Every text of the page, once.
    EXPECT_EQ(marzo.pageCount(), 1);
    const QStringList todo = marzo.allTexts();
    for (const char* t : {"MUNICIPALIDAD DE PRUEBA", "Estado de Resultados Acumulado", "Expresado en Lempiras",
                          "NOMBRE DE CUENTA", "ACUMULADO", "MES ACTUAL", "RESULTADO DEL PERÍODO",
                          "Firma Alcalde(sa) Municipal", "Firma Contador(a) Municipal", "Contabilidad General",
                          "02/04/2026", "Pág.", "1"})
        EXPECT_TRUE(todo.contains(QString::fromUtf8(t))) << t;

    // January of the same report object: a new list and new totals.
    r.SetupData(QDate(2026, 1, 1), 3);
    // By January's end only entries 2 and 3 count, so 42 and 53, which first move later, are not
    // listed, and the result is 1000 - 500 = 500.
    EXPECT_EQ(lineas(r.layOut()), (QStringList{"Ingresos | 1,000.00 | 1,000.00",
                                               "Ingresos tributarios | 1,000.00 | 1,000.00",
                                               "Gastos | 500.00 | 500.00",
                                               "Sueldos | 300.00 | 300.00",
                                               "Viaticos | 200.00 | 200.00"}));
    EXPECT_EQ(r.layOut().texts("lblResAcum"), QStringList{"500.00"});
    EXPECT_EQ(r.layOut().texts("lblPeriodo").first(), QStringLiteral("Período: 1-Enero-2026 al 31-Enero-2026"));

    // Level 1: the level-1 rows only.
    r.SetupData(QDate(2026, 3, 1), 1);
    EXPECT_EQ(lineas(r.layOut()), (QStringList{"Ingresos | 1,450.00 | 350.00", "Gastos | 600.00 | 100.00"}));
}

// The results add every level-1 account of a type, not just the first. "6" nets 70 - 70 = 0 and is
// still printed, while "7" adds 25 to both columns, so 850 + 25 = 875 and 250 + 25 = 275.
TEST_F(InformesResultadoDb, ASecondLevelOneRowOfATypeIsPrintedAndAddedToItsTotals)
{
    // A second level-1 income account after "4" whose debits equal its
    // credits: printed with its balances of 0 and added to "4" in the
    // results; a third with a credit of 25.00 in March adds it.
    cuenta("6", "", "Otros ingresos", 1, 40);
    cuenta("7", "", "Ingresos varios", 1, 40);
    partida(10, QDate(2026, 2, 10), "PD", "A-10", {{"6", "70", "70"}});
    partida(11, QDate(2026, 3, 20), "PD", "A-11", {{"1", "25", "0"}, {"7", "0", "25"}});
    rptEstResAcum r;
    r.SetupData(QDate(2026, 3, 1), 1);
    const PrintedDocument d = r.layOut();
    EXPECT_EQ(lineas(d), (QStringList{"Ingresos | 1,450.00 | 350.00", "Gastos | 600.00 | 100.00",
                                      "Otros ingresos | 0.00 | 0.00", "Ingresos varios | 25.00 | 25.00"}));
    EXPECT_EQ(d.texts("lblResAcum"), QStringList{"875.00"});
    EXPECT_EQ(d.texts("lblResMensual"), QStringList{"275.00"});
}

// A year with no entries lists nothing and prints zero results without a message. After that, a
// failing query must throw without wiping the report's previous data.
TEST_F(InformesResultadoDb, AnEmptyYearPrintsZerosAndAFailureReachesTheCaller)
{
    rptEstResAcum r;
    r.SetupData(QDate(2027, 5, 1), 3);
    const PrintedDocument vacio = r.layOut();
    EXPECT_TRUE(lineas(vacio).isEmpty());
    EXPECT_EQ(vacio.texts("lblResAcum"), QStringList{"0.00"});
    EXPECT_EQ(vacio.texts("lblResMensual"), QStringList{"0.00"});
    EXPECT_TRUE(mensajes().isEmpty());

    // This run succeeds and leaves the March result, 850.00, that the failed runs below must not
    // overwrite.
    r.SetupData(QDate(2026, 3, 1), 3);
    con().ExecuteAction("ALTER TABLE Partida RENAME TO PartidaFuera");
    // With the Partida table renamed, the run's query fails and the DbError propagates out of
    // SetupData.
    EXPECT_THROW(r.SetupData(QDate(2026, 2, 1), 3), DbError);
    // The table is restored before the report is laid out again and before the fixture tears down.
    con().ExecuteAction("ALTER TABLE PartidaFuera RENAME TO Partida");
    EXPECT_EQ(r.layOut().texts("lblResAcum"), QStringList{"850.00"}) << "the last good run stays";
    // A null date also ends in DbError rather than an empty report.
    EXPECT_THROW(r.SetupData(QDate(), 3), DbError);
    EXPECT_TRUE(mensajes().isEmpty()) << "the caller shows the error";
}

// The observer sees each step's dialog. It keeps conCancelar true only while every dialog has a
// push button, then cancels each one to show that a printed run ignores cancelling. The steps end
// with an empty text.
TEST_F(InformesResultadoDb, APrintedRunShowsItsStepsWithoutCancelAndEnds)
{
    QStringList pasos;
    bool conCancelar = true;
    Estados::PasosLargos::setObservador([&](QProgressDialog& d, int, const QString& texto) {
        pasos << texto;
        conCancelar = conCancelar && d.findChild<QPushButton*>() != nullptr;
        d.cancel();   // even a cancel does not stop it
    });
    rptEstResAcum r;
    r.SetupData(QDate(2026, 3, 1), 3);
    EXPECT_FALSE(conCancelar);
    EXPECT_EQ(pasos, (QStringList{QStringLiteral("Sumando movimientos del año…"),
                                  QStringLiteral("Sumando movimientos del mes…"), QString()}));
    EXPECT_EQ(r.layOut().texts("lblResAcum"), QStringList{"850.00"});
}

// ------------------------------------------------------ monthly statement

class EstResMesDb : public InformesResultadoDb {
protected:
    // The monthly statement reads DebitoMensual and CreditoMensual from the chart, not the
    // entries. Income 1200 credit against expenses 300.50 debit gives a result of 1200 - 300.50 =
    // 899.50; asset "1" is set to 900 but takes no part in the result.
    void SetUp() override
    {
        InformesResultadoDb::SetUp();
        // The running totals of the month in process, as the posting left
        // them.
        auto mes = [this](const char* code, const char* d, const char* c) {
            con().ExecuteAction("UPDATE Catalogo SET DebitoMensual = ?, CreditoMensual = ? WHERE CtaContable = ?",
                                {QVariant::fromValue(dinero(d)), QVariant::fromValue(dinero(c)), QString::fromLatin1(code)});
        };
        mes("4", "0", "1200");
        mes("41", "0", "1200");
        mes("5", "300.50", "0");
        mes("51", "300.50", "0");
        mes("1", "900", "0");
    }
    // The grid's rows as "code value".
    QStringList cuentasYValores() const
    {
        QStringList filas;
        for (int r = 0; r < w->dg->rowCount(); ++r)
            filas << w->dg->item(r, 0)->text() + " " + w->dg->item(r, 4)->text();
        return filas;
    }
    // The recordset the window and report share is closed when open, so each test starts with it
    // closed.
    void TearDown() override
    {
        delete w;
        Recordset& rs = deConta().rsEstResultadoMes();
        if (rs.State())
            rs.Close();
        InformesResultadoDb::TearDown();
    }
    frmEstResMes* w = nullptr;
};

// The window computes nothing until OK is pressed, and the level box must hold a digit.
TEST_F(EstResMesDb, ComputesOnlyOnOkWithTheLevelAsANumber)
{
    w = new frmEstResMes;
    w->show();
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(w->windowTitle(), "Estado de Resultado");
    EXPECT_EQ(w->lblPeriodo->text(), QStringLiteral("Datos para el período:  Marzo del  2026"));
    EXPECT_EQ(w->Label1->text(), "Nivel:");
    EXPECT_EQ(w->Label2->text(), "Resultado del periodo:");
    EXPECT_EQ(w->txtNivel->text(), "");
    EXPECT_EQ(w->dg->rowCount(), 0) << "nothing computed at opening";
    EXPECT_EQ(w->cmdOk->toolTip(), "Ejecuta o graba los datos en pantalla");
    EXPECT_EQ(w->cmdSalir->toolTip(), "Cierra esta ventana");
    for (QPushButton* b : {w->cmdNuevo, w->cmdModificar, w->cmdBorrar, w->cmdBuscar, w->cmdCancelar, w->cmdFirst,
                           w->cmdPrevious, w->cmdNext, w->cmdLast})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    EXPECT_TRUE(w->cmdHelp->isEnabled());

    // The box holds one character: none of these is a level.
    for (const char* malo : {"", "x", ".", "-"}) {
        boxes.clear();
        w->txtNivel->setText(QString::fromLatin1(malo));
        w->cmdOk->click();
        EXPECT_EQ(mensajes(), QStringList{EstadoResultado::kNivelNoValido}) << malo;
    }
    boxes.clear();
    w->txtNivel->setText("2");
    w->cmdOk->click();
    EXPECT_TRUE(mensajes().isEmpty());
    // Income values show in parentheses as negatives. 42, 52 and 53, whose running totals setup
    // left untouched, are not listed, and neither is "1", an asset.
    EXPECT_EQ(cuentasYValores(), (QStringList{"4 (1,200.00)", "41 (1,200.00)", "5 300.50", "51 300.50"}));
    EXPECT_EQ(w->lblSaldo->text(), "899.50");

    // No row up to the level: the message, and the grid and result stay.
    w->txtNivel->setText("0");
    w->cmdOk->click();
    EXPECT_EQ(mensajes(), QStringList{EstadoResultado::kSinCuentas});
    EXPECT_EQ(w->dg->rowCount(), 4);
    EXPECT_EQ(w->lblSaldo->text(), "899.50");
}

// Running totals below zero (a negative line posted) are movement: the
// accounts are listed, on screen and printed, and the result counts them.
TEST_F(EstResMesDb, NegativeRunningTotalsAreListedAndCounted)
{
    // Setting 5 and 51 to a debit of -100 makes the result 1200 - (-100) = 1300, with the expense
    // shown as (100.00).
    con().ExecuteAction("UPDATE Catalogo SET DebitoMensual = ?, CreditoMensual = ? WHERE CtaContable IN (?, ?)",
                        {QVariant::fromValue(dinero("-100")), QVariant::fromValue(Money()), "5", "51"});
    w = new frmEstResMes;
    w->txtNivel->setText("2");
    w->cmdOk->click();
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(cuentasYValores(), (QStringList{"4 (1,200.00)", "41 (1,200.00)", "5 (100.00)", "51 (100.00)"}));
    EXPECT_EQ(w->lblSaldo->text(), "1,300.00");
    // Built after the window's run, the report prints the same accounts and result.
    rptEstResMes r;
    const PrintedDocument d = r.layOut();
    EXPECT_EQ(d.texts("txtCtaContable"), (QStringList{"4", "41", "5", "51"}));
    EXPECT_EQ(d.texts("lblResultado"), QStringList{"1,300.00"});
}

TEST_F(EstResMesDb, TheReportPrintsTheCommandsRowsAndTheWindowsResult)
{
    w = new frmEstResMes;
    w->txtNivel->setText("1");
    w->cmdOk->click();
    rptEstResMes r;
    const PrintedDocument d = r.layOut();
    EXPECT_EQ(d.texts("Label1"), QStringList{"Estado de Resultados Mensual"});
    EXPECT_EQ(d.texts("lblPeriodo"), QStringList{QStringLiteral("Datos del Período: Marzo del  2026")});
    EXPECT_EQ(d.texts("txtCtaContable"), (QStringList{"4", "5"}));
    // The printed balances use a minus sign where the grid uses parentheses.
    EXPECT_EQ(d.texts("txtSaldo"), (QStringList{"-1,200.00", "300.50"})) << "as the result, with a minus sign";
    EXPECT_EQ(d.texts("Label10"), QStringList{QStringLiteral("Resultado del período")});
    EXPECT_EQ(d.texts("lblResultado"), QStringList{w->lblSaldo->text()});
    EXPECT_EQ(d.texts("lblResultado"), QStringList{"899.50"});
    for (const char* t : {"Cuenta", "Descripcion", "Debitos", "Creditos", "Saldo"})
        EXPECT_TRUE(d.allTexts().contains(QLatin1String(t))) << t;
}

// The main window's procedure opens the window and registers it under "frmEstResMes". Closing the
// main window and processing events lets the close take effect before the fixture tears down; w
// stays null here.
TEST_F(EstResMesDb, OnlyTheMainWindowsProcedureOpensIt)
{
    frmMDI* mdi = new frmMDI;
    mdi->MuestraEstResMes();
    QWidget* v = WindowRegistry::instance().find("frmEstResMes");
    EXPECT_TRUE(qobject_cast<frmEstResMes*>(v));
    mdi->close();
    QApplication::processEvents();
}
