// The balance-sheet window: what it shows at opening, the level box and its
// arrows, the names, refreshes that fail or are cancelled, and its export.
#include "BalanceGeneralFixture.h"

#include "platform/forms/WindowRegistry.h"
#include "platform/sheet/SheetError.h"
#include "shell/Ventanas.h"
#include "statements/ControlesEstado.h"
#include "statements/HojaEstado.h"
#include "statements/frmBalGerAcum.h"
#include "statements/rptBalanceGral.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

// Each test starts from the balance-sheet ledger written by libroBalance, inside the window
// fixture that supplies w and abre().
class BalGerAcumDb : public VentanaFixture<frmBalGerAcum, BalanceGeneralFixture> {
protected:
    void SetUp() override
    {
        VentanaFixture::SetUp();
        libroBalance();
    }
};

TEST_F(BalGerAcumDb, OpensAtLevelThreeWithTheBalancesDebitPositiveAndTheLevelOneTotals)
{
    // The window must be registered under its class name "frmBalGerAcum".
    registerWindows();
    EXPECT_TRUE(WindowRegistry::instance().has("frmBalGerAcum"));
    abre();
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    EXPECT_EQ(w->windowTitle(), "Balance General");
    // The caption names the parameter month, May 2026, and keeps the double spaces.
    EXPECT_EQ(w->lblPeriodo->text(), "Datos a  Mayo del  2026");
    EXPECT_EQ(w->Frame1->title(), "Nivel de Cuenta ");
    EXPECT_EQ(w->txtNivel->text(), "3");
    QStringList titulos;
    for (int c = 0; c < w->dg->columnCount(); ++c)
        titulos << w->dg->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titulos, (QStringList{"Cuenta", "Descripcion de la Cuenta", "Valor"}));
    // Rows without a balance are gone (N has nothing); the
    // level-0 liability "22" is listed; liabilities and capital negative; the
    // year's profit of 600.00 folded into the capital groups.
    EXPECT_EQ(filasGrid(w->dg), (QStringList{
                                    "1 | ACTIVO | 5,550.00",
                                    "11 |    ACTIVO CORRIENTE | 5,550.00",
                                    "111 |       CAJA Y BANCOS | 5,550.00",
                                    "2 | PASIVO | -2,950.00",
                                    "21 |    PASIVO CORRIENTE | -2,900.00",
                                    "211 |       CUENTAS POR PAGAR | -2,900.00",
                                    "22 | PASIVO SIN NIVEL | -50.00",
                                    "3 | PATRIMONIO | -2,600.00",
                                    "31 |    PATRIMONIO MUNICIPAL | -2,600.00",
                                    "311 |       CAPITAL Y RESULTADOS | -2,600.00"}));
    // Both totals come from the level-1 rows. Assets are 5,550.00; liabilities plus capital are
    // -2,950.00 + -2,600.00 = -5,550.00, so the two sides balance with opposite signs.
    EXPECT_EQ(w->Label2->text(), "Activos:");
    EXPECT_EQ(w->Label3->text(), "Pasivos + Capital:");
    EXPECT_EQ(w->lblActivos->text(), "5,550.00");
    EXPECT_EQ(w->lblPasivosCapital->text(), "-5,550.00");
    EXPECT_EQ(w->cmdToExcel->text(), "Exportar a Excel");
    EXPECT_EQ(w->cmdToExcel->toolTip(), "Abre MS Excel con los datos mostrados aqui.");
    EXPECT_EQ(w->cmdOk->text(), "Renovar Lista");
    EXPECT_EQ(w->cmdOk->toolTip(), "Vuelve a consultar la base de datos, y llena la lista.");
    EXPECT_EQ(w->cmdSalir->text(), "Cerrar");
    EXPECT_EQ(w->cmdSalir->toolTip(), "Cierra esta ventana");

    // Level 5 shows the petty cash with its credit balance and the result
    // account; the result of earlier years has none and is not listed; the
    // four-character group "3110" has its accounts' balance and no result.
    w->txtNivel->setText("5");
    // Level 5 is typed into the box and takes effect only on the click.
    w->cmdOk->click();
    const QStringList codigos = columnaGrid(w->dg, 0);
    EXPECT_EQ(codigos, (QStringList{"1", "11", "111", "111001", "11100101", "11100102", "2", "21", "211", "211001",
                                    "21100101", "22", "3", "31", "311", "3110", "311001", "31100102", "311002", "31100201"}));
    // Row positions are looked up in the code column, so these checks do not depend on where the
    // other codes fall.
    EXPECT_EQ(columnaGrid(w->dg, 2).at(int(codigos.indexOf("11100102"))), "-400.00");
    EXPECT_EQ(columnaGrid(w->dg, 2).at(int(codigos.indexOf("31100102"))), "-600.00");

    // Cerrar hides the window; the check runs after pending events.
    w->cmdSalir->click();
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
}

// The box is read as its leading number, rounded half to even. Only a refresh takes the value, and
// values beyond the signed 16-bit range are refused.
TEST_F(BalGerAcumDb, TheLevelIsTheLeadingNumberRoundedHalfToEvenAndOnlyRenovarListaTakesIt)
{
    abre();
    const QStringList nivel3 = {"1", "11", "111", "2", "21", "211", "22", "3", "31", "311"};
    struct Caso {
        const char* texto;
        QStringList codigos;   // empty with refusal: the list stays
        bool rechazado = false;
    };
    // "2.5" gives 2, "3.5" gives 4 and "2.51" gives 3; " 3x" reads as 3. "x" and "" read as 0,
    // which lists only the level-0 account "22". "-1" is accepted but lists nothing. 99999 is
    // refused, and so is 32767.5, which rounds to 32768; 32767 lists every account.
    const Caso casos[] = {
        {"1", {"1", "2", "22", "3"}},
        {"2.5", {"1", "11", "2", "21", "22", "3", "31"}},   // halves to the even neighbour
        {"3.5", {"1", "11", "111", "111001", "2", "21", "211", "211001", "22", "3", "31", "311", "3110", "311001", "311002"}},
        {"2.51", {"1", "11", "111", "2", "21", "211", "22", "3", "31", "311"}},
        {" 3x", nivel3},
        {"x", {"22"}},   // no number: level 0, only the accounts of level 0
        {"", {"22"}},
        {"-1", {}},      // no account at all
        {"99999", {}, true},
        {"32767.5", {}, true},
        {"32767", {"1", "11", "111", "111001", "11100101", "11100102", "2", "21", "211", "211001", "21100101", "22",
                   "3", "31", "311", "3110", "311001", "31100102", "311002", "31100201"}},
    };
    for (const Caso& c : casos) {
        boxes.clear();
        const QStringList antes = filasGrid(w->dg);
        w->txtNivel->setText(QString::fromUtf8(c.texto));
        w->cmdOk->click();
        // A refused level must leave the rows captured just before the click.
        if (c.rechazado) {
            EXPECT_EQ(mensajes(), QStringList{"Error 207: Debe ingresar un nivel válido."}) << c.texto;
            EXPECT_EQ(filasGrid(w->dg), antes) << c.texto << ": the list stays";
        } else {
            EXPECT_TRUE(mensajes().isEmpty()) << c.texto << mensajes().join("|").toStdString();
            EXPECT_EQ(columnaGrid(w->dg, 0), c.codigos) << c.texto;
        }
    }
    // The limits are those of a signed 16-bit value: -32768.5 rounds to the even -32768 and is
    // kept, while -32769 is out of range. 0.5 rounds to 0 and 1.5 to 2.
    EXPECT_EQ(frmBalGerAcum::NivelDeTexto("-32768.5"), -32768);
    EXPECT_EQ(frmBalGerAcum::NivelDeTexto("-32769"), std::nullopt);
    EXPECT_EQ(frmBalGerAcum::NivelDeTexto("0.5"), 0);
    EXPECT_EQ(frmBalGerAcum::NivelDeTexto("1.5"), 2);

    // The totals of a level below 1 keep nothing from the level-1 rows.
    w->txtNivel->setText("0");
    // Level 0 lists only "22", which is not level 1, so both totals are zero.
    w->cmdOk->click();
    EXPECT_EQ(w->lblActivos->text(), "0.00");
    EXPECT_EQ(w->lblPasivosCapital->text(), "0.00");

    // The arrows write the new value and compute nothing.
    w->txtNivel->setText("3");
    // Level 3 is listed again as the baseline for the arrow cases.
    w->cmdOk->click();
    const QStringList antes = filasGrid(w->dg);
    struct Flecha {
        const char* desde;
        bool sube;
        const char* queda;
    };
    // Down subtracts one and up adds one to the number read. A value of 1 stays as typed, "1.0"
    // included, but values below it keep falling (0 to -1, -1 to -2). "x" counts as 0, fractions
    // keep their part ("2.5" to "1.5"), and up passes 32767 to 32768 unchecked.
    const Flecha flechas[] = {
        {"1", false, "1"}, {"0", false, "-1"}, {"-1", false, "-2"}, {"3", false, "2"}, {"2.5", false, "1.5"},
        {"x", false, "-1"}, {"9", true, "10"}, {"x", true, "1"}, {"2.5", true, "3.5"}, {"32767", true, "32768"},
        {"1.0", false, "1.0"},
    };
    for (const Flecha& f : flechas) {
        w->txtNivel->setText(QString::fromLatin1(f.desde));
        (f.sube ? w->UpDown1->up : w->UpDown1->down)->click();
        EXPECT_EQ(w->txtNivel->text(), QString::fromLatin1(f.queda)) << f.desde << (f.sube ? " up" : " down");
    }
    EXPECT_EQ(filasGrid(w->dg), antes) << "neither arrow refreshes";
}

// On screen a name shows whole after its indent; the printed report keeps
// it within its column's width.
TEST_F(BalGerAcumDb, NamesAreIndentedWholeOnScreenAndWithinTheirWidthPrinted)
{
    // The length of 50 is asserted, so the indent checks below work on a name of known size.
    const QString cincuenta = "CUENTA DE NOMBRE LARGO QUE LLENA LA COLUMNA ENTERA";   // 50 characters
    ASSERT_EQ(cincuenta.size(), 50);
    // The same long name goes on levels 1, 2 and 3 and on the level-0 account "22".
    con().ExecuteAction("UPDATE Catalogo SET NombreCta = ? WHERE CtaContable IN ('11', '111', '1', '22')", {cincuenta});
    abre();
    const QStringList nombres = columnaGrid(w->dg, 1);
    EXPECT_EQ(nombres.at(0), cincuenta) << "level 1 as stored";
    // Each level beyond the first adds three blanks: level 2 gets 3 and level 3 gets 6, while "22"
    // at row 6 gets none.
    EXPECT_EQ(nombres.at(1), "   " + cincuenta);
    EXPECT_EQ(nombres.at(2), "      " + cincuenta);
    EXPECT_EQ(nombres.at(6), cincuenta) << "level 0 as stored";

    rptBalanceGral r;
    // Builds the printed report for May 2026 at level 3.
    r.SetupData(QDate(2026, 5, 1), 3);
    // One text per printed row, as laid out in the txtNombreCta field; a name may be broken over
    // several lines.
    const QStringList impresos = r.layOut().texts("txtNombreCta");
    const QStringList datos = [&] {
        QStringList out;
        Recordset t = r.tabla();
        for (t.MoveFirst(); !t.isEOF(); t.MoveNext())
            out << t.text("NombreCta");
        return out;
    }();
    // On paper the names print whole, indented: a cut name would read as
    // another account.
    EXPECT_EQ(datos.at(0), cincuenta);
    EXPECT_EQ(datos.at(1), "   " + cincuenta);
    EXPECT_EQ(datos.at(2), "      " + cincuenta);
    EXPECT_EQ(datos.at(6), cincuenta);
    ASSERT_EQ(impresos.size(), datos.size());
    for (int i = 0; i < impresos.size(); ++i) {
        // Collapsing whitespace shows that wrapping only adds line breaks and repeated indents,
        // never drops characters.
        EXPECT_EQ(impresos.at(i).simplified(), datos.at(i).simplified()) << i;
        // Every line a name wraps to is set in as its first.
        const QString sangria = datos.at(i).left(datos.at(i).size() - datos.at(i).trimmed().size());
        for (const QString& linea : impresos.at(i).split('\n'))
            EXPECT_TRUE(linea.startsWith(sangria) && !linea.at(sangria.size()).isSpace()) << linea.toStdString();
    }
}

// Each failure or cancel must keep the previous rows and totals; only a refresh that completes
// replaces them.
TEST_F(BalGerAcumDb, FailuresAndACancelKeepTheListAndTotals)
{
    abre();
    const QStringList antes = filasGrid(w->dg);

    // A failing statement: its description, the list and totals as they were.
    con().ExecuteAction("ALTER TABLE Transaccion RENAME TO TransaccionFuera");
    // Without Transaccion the statement fails with one box whose text is not empty; the rename
    // back restores the ledger.
    w->cmdOk->click();
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_FALSE(mensajes().first().isEmpty());
    EXPECT_EQ(filasGrid(w->dg), antes);
    EXPECT_EQ(w->lblActivos->text(), "5,550.00");
    con().ExecuteAction("ALTER TABLE TransaccionFuera RENAME TO Transaccion");

    // Without the parameter row: the message, the list kept.
    boxes.clear();
    // Without the parameter row the refresh stops with kSinParametros. The row is then inserted
    // again, with May 2026 and the two result accounts, so the later refreshes can run.
    con().ExecuteAction("DELETE FROM ParametroCont");
    w->cmdOk->click();
    EXPECT_EQ(mensajes(), QStringList{BalanceGeneral::kSinParametros});
    EXPECT_EQ(filasGrid(w->dg), antes);
    con().ExecuteAction("INSERT INTO ParametroCont (MesActivoInicio, MesActivoFin, CtaResultadoPeriodo, CtaResultadoNeto) "
                        "VALUES (?, ?, '31100102', '31100101')",
                        {QDate(2026, 5, 1), QDate(2026, 5, 31)});

    // Cancel in the progress dialog between two steps: nothing changes,
    // although the ledger has changed meanwhile.
    partida(20, QDate(2026, 5, 25), "PD", "20", {{"11100101", "400", "0"}, {"21100101", "0", "400"}});
    boxes.clear();
    QStringList pasos;
    // The entry just written moves 400.00 from 21100101 to 11100101 in May. cancelaEnPaso(2,
    // &pasos) records the step texts and cancels at the second, so the totals must stay 5,550.00.
    cancelaEnPaso(2, &pasos);
    w->cmdOk->click();
    EXPECT_EQ(pasos, (QStringList{QStringLiteral("Sumando saldos…"), QStringLiteral("Calculando el resultado del período…")}));
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(filasGrid(w->dg), antes);
    EXPECT_EQ(w->lblActivos->text(), "5,550.00");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    Estados::PasosLargos::setObservador(nullptr);
    // Without the observer the refresh completes: assets are 5,550.00 + 400.00 = 5,950.00 and the
    // other side is -5,950.00.
    w->cmdOk->click();
    EXPECT_EQ(w->lblActivos->text(), "5,950.00");
    EXPECT_EQ(w->lblPasivosCapital->text(), "-5,950.00");
}

// At opening, a failing statement and a missing parameter row each give one message and leave the
// window unopened.
TEST_F(BalGerAcumDb, AWindowThatCannotComputeAtOpeningSaysSoAndDoesNotOpen)
{
    con().ExecuteAction("ALTER TABLE Transaccion RENAME TO TransaccionFuera");
    abre();
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_FALSE(w->abierta());
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    // The table is restored before the second case, so only the missing parameter row stops it.
    con().ExecuteAction("ALTER TABLE TransaccionFuera RENAME TO Transaccion");

    boxes.clear();
    con().ExecuteAction("DELETE FROM ParametroCont");
    abre();
    EXPECT_EQ(mensajes(), QStringList{BalanceGeneral::kSinParametros});
    EXPECT_FALSE(w->abierta());
}

// Each refresh reads the month in process again: with June, assets become 5,550.00 + 777.00 =
// 6,327.00, while the caption still names May.
TEST_F(BalGerAcumDb, EachRefreshReadsTheMonthAgainWhileTheCaptionStays)
{
    abre();
    mesEnProceso(QDate(2026, 6, 1));
    w->cmdOk->click();
    EXPECT_EQ(w->lblPeriodo->text(), "Datos a  Mayo del  2026");
    EXPECT_EQ(w->lblActivos->text(), "6,327.00") << "June's income of 777.00";
}

// Under four title rows and a blank row, one-character codes have their amount in column D and
// longer codes in column C.
TEST_F(BalGerAcumDb, TheExportPutsLevelOneBalancesInTheirOwnColumn)
{
    abre();
    sheet::ScopedHandOverRecorder entregas(dir.path());
    w->cmdToExcel->click();
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    ASSERT_EQ(entregas.recorder.opened.size(), 1);
    const sheet::Worksheet& h = entregas.recorder.opened[0].book.sheet();
    EXPECT_EQ(h.value("A1"), sheet::CellValue::text("MUNICIPALIDAD DE PRUEBA"));
    EXPECT_EQ(h.value("A2"), sheet::CellValue::text("BALANCE GENERAL"));
    EXPECT_EQ(h.value("A3"), sheet::CellValue::text("Expresado en Lempiras"));
    EXPECT_EQ(h.value("A4"), sheet::CellValue::text("Datos a  Mayo del  2026"));
    EXPECT_TRUE(h.value("A5").isEmpty());
    // Row 6 on, no headings: one-character codes in D, the others in C.
    EXPECT_EQ(h.value("A6"), sheet::CellValue::text("1"));
    EXPECT_EQ(h.value("B6"), sheet::CellValue::text("ACTIVO"));
    // "1" is a one-character code, so C6 is empty and its 5,550.00 sits in D6.
    EXPECT_TRUE(h.value("C6").isEmpty());
    EXPECT_EQ(h.value("D6"), sheet::CellValue::number(dinero("5550")));
    EXPECT_EQ(h.value("A7"), sheet::CellValue::text("11"));
    // The indent shown in the grid is kept in the sheet.
    EXPECT_EQ(h.value("B7"), sheet::CellValue::text("   ACTIVO CORRIENTE"));
    EXPECT_EQ(h.value("C7"), sheet::CellValue::number(dinero("5550")));
    EXPECT_TRUE(h.value("D7").isEmpty());
    EXPECT_EQ(h.value("A9"), sheet::CellValue::text("2"));
    EXPECT_EQ(h.value("D9"), sheet::CellValue::number(dinero("-2950")));
    EXPECT_EQ(h.value("A15"), sheet::CellValue::text("311"));
    EXPECT_EQ(h.value("C15"), sheet::CellValue::number(dinero("-2600")));
    // Ten listed accounts fill rows 6 to 15.
    EXPECT_TRUE(h.value("A16").isEmpty());
    EXPECT_EQ(h.format("A7").numberFormat, "@");
    EXPECT_EQ(h.format("C7").numberFormat, "#,##0.00");
    EXPECT_EQ(h.format("D6").numberFormat, "#,##0.00");
    // Row 9, column D holds the -2,950.00 of "2", shown with a minus sign and a thousands
    // separator.
    EXPECT_EQ(h.displayText(9, 4), "-2,950.00");
    // Widths are set for columns A to C only; column D keeps its default.
    EXPECT_TRUE(h.hasColumnWidth(3));
    EXPECT_FALSE(h.hasColumnWidth(4)) << "widths fitted over A to C";
    for (int r = 1; r <= 5; ++r) {
        EXPECT_TRUE(h.format(r, 1).bold) << r;
        EXPECT_EQ(h.format(r, 1).horizontal, sheet::HAlign::Center) << r;
        // The title rows are bold, centred and merged over columns A to D.
        EXPECT_EQ(h.mergeAt(r, 1), sheet::Area::parse(QStringLiteral("A%1:D%1").arg(r))) << r;
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Cancelled at opening, the window has no list: the export says so.
    delete w;
    // A new window whose opening is cancelled at step 1 still opens, with an empty grid. Its
    // export refuses with kSinLista, and the recorder still holds only the first workbook.
    w = nullptr;
    cancelaEnPaso(1);
    abre();
    Estados::PasosLargos::setObservador(nullptr);
    EXPECT_TRUE(w->abierta());
    EXPECT_EQ(w->dg->rowCount(), 0);
    w->cmdToExcel->click();
    EXPECT_EQ(mensajes(), QStringList{Estados::kSinLista});
    EXPECT_EQ(entregas.recorder.opened.size(), 1);
}

// Cancelling while the query runs keeps the rows and totals without a message, and the next
// refresh uses the same connection.
TEST_F(BalGerAcumDb, ACancelWhileTheQueryRunsKeepsTheListAndTotalsWithoutAMessage)
{
    abre();
    const QStringList antes = filasGrid(w->dg);
    // Enough lines for the engine to pause inside the query, in the month.
    con().BeginTrans();
    // Each of the 600 May entries moves 1.00 from 21100101 to 11100101.
    for (int n = 0; n < 600; ++n)
        partida(100 + n, QDate(2026, 5, 1 + n % 28), "PD", QStringLiteral("B-%1").arg(n),
                {{"11100101", "1", "0"}, {"21100101", "0", "1"}});
    con().CommitTrans();
    boxes.clear();
    int esperas = 0;
    Estados::PasosLargos::setObservadorEspera([&](QProgressDialog& d) {
        ++esperas;
        d.cancel();
    });
    w->cmdOk->click();
    Estados::PasosLargos::setObservadorEspera(nullptr);
    // The wait observer runs exactly once, during the query.
    EXPECT_EQ(esperas, 1);
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    EXPECT_EQ(filasGrid(w->dg), antes);
    EXPECT_EQ(w->lblActivos->text(), "5,550.00");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The next refresh counts all 600 entries: 5,550.00 + 600.00 = 6,150.00.
    w->cmdOk->click();
    EXPECT_EQ(w->lblActivos->text(), "6,150.00");
}
