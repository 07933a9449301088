// The trial balance window: what it shows at opening, the level box and
// its arrows, refreshes that fail or are cancelled, and its export.
#include "EstadosFixture.h"

#include "platform/sheet/SheetError.h"
#include "statements/ControlesEstado.h"
#include "statements/HojaEstado.h"
#include "statements/frmBalComprob.h"

#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

// Each test starts from the sample ledger, written before any test calls abre(); w, abre(),
// mensajes() and boxes come from the fixture base.
class BalComprobDb : public VentanaFixture<frmBalComprob> {
protected:
    void SetUp() override
    {
        VentanaFixture::SetUp();
        libroDePrueba();
    }
};

// Opening alone must compute the list for the parameter month at level 3, with no message box, the
// six headings in order and totals taken from the level-1 rows.
TEST_F(BalComprobDb, OpensAtLevelThreeWithTheMonthsMovedAccountsAndTheLevelOneTotals)
{
    abre();
    // If the check fails, the joined texts of any message boxes are printed.
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Balance de Comprobación"));
    EXPECT_EQ(w->lblPeriodo->text(), QStringLiteral("Datos para el período:  Marzo del  2026"));
    EXPECT_EQ(w->txtNivel->text(), "3");
    QStringList titulos;
    for (int c = 0; c < w->DataGrid1->columnCount(); ++c)
        titulos << w->DataGrid1->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titulos, (QStringList{"Cuenta", "Nombre de cuenta", "Saldo Anterior", "Debitos", "Creditos", "Saldo Actual"}));
    // "111" moved only with a negative amount, which is movement all the
    // same; "2" (level 0) is listed; a credit balance shows in parentheses
    // only in "Saldo Actual".
    EXPECT_EQ(filasGrid(w->DataGrid1), (QStringList{
                                       "1 | Activo | 1,160.00 | 20.00 | 0.00 | 1,180.00",
                                       "11 | Disponible | 1,160.00 | 20.00 | 0.00 | 1,180.00",
                                       "110 | Caja general | 160.00 | 25.00 | 0.00 | 185.00",
                                       "111 | Bancos | 1,000.00 | -5.00 | 0.00 | 995.00",
                                       "2 | Cuenta nueva | -1,000.00 | 30.00 | 0.00 | (970.00)",
                                       "4 | Ingresos | -60.00 | 0.00 | 50.00 | (110.00)",
                                       "41 | Ingresos tributarios | -60.00 | 0.00 | 50.00 | (110.00)"}));
    // Only "1" and "4" are level 1, since "2" is level 0. So the debit total is 20.00 + 0.00 =
    // 20.00 and the credit total is 0.00 + 50.00 = 50.00; counting "2" would make the debits
    // 50.00.
    EXPECT_EQ(w->txtDebitos->text(), "20.00");
    EXPECT_EQ(w->txtCreditos->text(), "50.00");
}

// The arrows only edit the text of txtNivel; the range 1 to 7 is checked when cmdOk is clicked.
TEST_F(BalComprobDb, TheArrowsOnlyChangeTheLevelAndRenovarListaChecksIt)
{
    abre();
    const QStringList antes = filasGrid(w->DataGrid1);
    QStringList vistos;
    // From 3, four clicks down read 2, 1, 1, 1.
    for (int i = 0; i < 4; ++i) {
        w->UpDown1->down->click();
        vistos << w->txtNivel->text();
    }
    EXPECT_EQ(vistos, (QStringList{"2", "1", "1", "1"})) << "down stops at 1";
    // From 1, eight clicks up reach 9, beyond the 7 that cmdOk accepts.
    for (int i = 0; i < 8; ++i)
        w->UpDown1->up->click();
    EXPECT_EQ(w->txtNivel->text(), "9") << "up has no limit";
    EXPECT_EQ(filasGrid(w->DataGrid1), antes) << "neither arrow refreshes";

    struct Caso {
        const char* nivel;
        QStringList cuentas;   // empty: refused
    };
    const QStringList nivel1 = {"1", "2", "4"};
    const QStringList nivel2 = {"1", "11", "2", "4", "41"};
    // Accepted: "1", " 2 " with its blanks, and "7", which lists every account of the sample
    // chart. Refused: empty, out of range (0, 8, -1), non-numeric, fractional, and "2x" with
    // trailing letters.
    const Caso casos[] = {
        {"1", nivel1}, {"", {}}, {"0", {}}, {"8", {}}, {"x", {}}, {"3.5", {}}, {"-1", {}}, {" 2 ", nivel2},
        {"7", {"1", "11", "110", "111", "2", "4", "41"}}, {"2x", {}},
    };
    for (const Caso& c : casos) {
        // Clearing the recorded boxes leaves mensajes() with this case's messages only.
        boxes.clear();
        w->txtNivel->setText(QString::fromLatin1(c.nivel));
        // The codes shown before the click, to prove that a refused level leaves the list alone.
        const QStringList previas = columnaGrid(w->DataGrid1, 0);
        w->cmdOk->click();
        if (c.cuentas.isEmpty()) {
            EXPECT_EQ(mensajes(), QStringList{"Error 207: Debe ingresar un nivel entre 1 y 7"}) << c.nivel;
            EXPECT_EQ(columnaGrid(w->DataGrid1, 0), previas) << c.nivel << ": the list stays";
        } else {
            EXPECT_TRUE(mensajes().isEmpty()) << c.nivel;
            EXPECT_EQ(columnaGrid(w->DataGrid1, 0), c.cuentas) << c.nivel;
            // Whatever level is listed, the totals stay the level-1 sums of 20.00 and 50.00.
            EXPECT_EQ(w->txtDebitos->text(), "20.00") << c.nivel << ": the totals are the level-1 sums";
            EXPECT_EQ(w->txtCreditos->text(), "50.00") << c.nivel;
        }
    }
}

// A refresh recomputes for the month in process at that moment, but lblPeriodo keeps the caption
// set at opening.
TEST_F(BalComprobDb, EachRefreshReadsTheMonthAgainWhileTheCaptionStays)
{
    abre();
    // With April in process, the refreshed codes and the 999.00 totals are April's, while the
    // caption still reads March.
    mesEnProceso(QDate(2026, 4, 1));
    w->cmdOk->click();
    EXPECT_EQ(w->lblPeriodo->text(), QStringLiteral("Datos para el período:  Marzo del  2026"));
    EXPECT_EQ(columnaGrid(w->DataGrid1, 0), (QStringList{"1", "11", "110", "4", "41"}));
    EXPECT_EQ(w->txtDebitos->text(), "999.00");
    EXPECT_EQ(w->txtCreditos->text(), "999.00");
}

// Each failed or cancelled refresh here must leave the previous rows and totals; a level with no
// accounts is the one case that empties the grid.
TEST_F(BalComprobDb, FailuresAndACancelKeepTheListAndTotals)
{
    abre();
    const QStringList antes = filasGrid(w->DataGrid1);

    // A level without accounts: the message, the list emptied, the totals
    // as they were; the export then has no list.
    con().ExecuteAction("UPDATE Catalogo SET NivelCuenta = 5");
    // With every account at level 5, none remains at level 4 or below.
    w->txtNivel->setText("4");
    w->cmdOk->click();
    EXPECT_EQ(mensajes(), QStringList{"Error 207: Ningun registro fue seleccionado..!"});
    EXPECT_EQ(w->DataGrid1->rowCount(), 0);
    // The window's list is closed, which is why the export below refuses with kSinLista and hands
    // nothing over.
    EXPECT_FALSE(w->lista().State());
    EXPECT_EQ(w->txtDebitos->text(), "20.00");
    boxes.clear();
    // Records the workbooks the export hands over, under the test's directory.
    sheet::ScopedHandOverRecorder entregas(dir.path());
    w->cmdToExcel->click();
    EXPECT_EQ(mensajes(), QStringList{Estados::kSinLista});
    EXPECT_TRUE(entregas.recorder.opened.isEmpty());
    // No override cursor is left behind after the refusal.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is normal again";

    // These updates restore the sample levels, so a level-3 refresh must rebuild exactly the rows
    // captured at opening. ASSERT stops the test otherwise, because the later steps compare
    // against those rows.
    con().ExecuteAction("UPDATE Catalogo SET NivelCuenta = 1 WHERE CtaContable IN ('1', '4')");
    con().ExecuteAction("UPDATE Catalogo SET NivelCuenta = 2 WHERE CtaContable IN ('11', '41')");
    con().ExecuteAction("UPDATE Catalogo SET NivelCuenta = 3 WHERE CtaContable IN ('110', '111')");
    con().ExecuteAction("UPDATE Catalogo SET NivelCuenta = 0 WHERE CtaContable = '2'");
    w->txtNivel->setText("3");
    boxes.clear();
    w->cmdOk->click();
    ASSERT_EQ(filasGrid(w->DataGrid1), antes);

    // A failing statement: its description, and the list as it was.
    con().ExecuteAction("ALTER TABLE Transaccion RENAME TO TransaccionFuera");
    // Without Transaccion the statement fails: one box with a non-empty text is expected, and the
    // rename back restores the ledger for the steps below.
    w->cmdOk->click();
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_FALSE(mensajes().first().isEmpty());
    EXPECT_EQ(filasGrid(w->DataGrid1), antes);
    EXPECT_EQ(w->txtDebitos->text(), "20.00");
    con().ExecuteAction("ALTER TABLE TransaccionFuera RENAME TO Transaccion");

    // Cancel in the progress dialog between two steps: nothing changes,
    // although the ledger has changed meanwhile.
    partida(20, QDate(2026, 3, 25), "PD", "A-20", {{"110", "400", "0"}, {"41", "0", "400"}});
    boxes.clear();
    QStringList pasos;
    // The entry just written debits 110 and credits 41 with 400.00 in March. cancelaEnPaso(2,
    // &pasos) records each step text and cancels at the second one, so the grid and the 20.00
    // debits must stay.
    cancelaEnPaso(2, &pasos);
    w->cmdOk->click();
    EXPECT_EQ(pasos, (QStringList{"Sumando movimientos...", "Acumulando por cuenta..."}));
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(filasGrid(w->DataGrid1), antes);
    EXPECT_EQ(w->txtDebitos->text(), "20.00");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Without the observer the next refresh runs to the end and counts the new entry: 20.00 +
    // 400.00 = 420.00.
    Estados::PasosLargos::setObservador(nullptr);
    w->cmdOk->click();
    EXPECT_EQ(w->txtDebitos->text(), "420.00");
}

// Opening without a ParametroCont row must show the message and leave the window unopened.
TEST_F(BalComprobDb, WithoutTheParameterRowTheWindowSaysSoAndCloses)
{
    con().ExecuteAction("DELETE FROM ParametroCont");
    abre();
    EXPECT_EQ(mensajes(), QStringList{"No existen parametros definidos, para esta compañia"});
    EXPECT_FALSE(w->abierta());
    // Visibility is checked only after pending events have run.
    QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
}

// The export writes four title rows, a blank row, and from row 6 the grid's rows, with amounts as
// numbers.
TEST_F(BalComprobDb, TheExportWritesTheListUnderTheTitleRows)
{
    abre();
    sheet::ScopedHandOverRecorder entregas(dir.path());
    w->cmdToExcel->click();
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    ASSERT_EQ(entregas.recorder.opened.size(), 1);
    // The file name begins with the title written without its accent.
    EXPECT_TRUE(QFileInfo(entregas.recorder.opened[0].path).fileName().startsWith("Balance de Comprobacion "));
    const sheet::Worksheet& h = entregas.recorder.opened[0].book.sheet();
    EXPECT_EQ(h.value("A1"), sheet::CellValue::text("MUNICIPALIDAD DE PRUEBA"));
    EXPECT_EQ(h.value("A2"), sheet::CellValue::text("BALANCE DE COMPROBACION"));
    EXPECT_EQ(h.value("A3"), sheet::CellValue::text("Expresado en Lempiras"));
    EXPECT_EQ(h.value("A4"), sheet::CellValue::text(QStringLiteral("Datos para el período:  Marzo del  2026")));
    EXPECT_TRUE(h.value("A5").isEmpty());
    // Row 6 on: one row per listed account, amounts as numbers.
    EXPECT_EQ(h.value("A6"), sheet::CellValue::text("1"));
    EXPECT_EQ(h.value("B6"), sheet::CellValue::text("Activo"));
    EXPECT_EQ(h.value("C6"), sheet::CellValue::number(dinero("1160")));
    EXPECT_EQ(h.value("D6"), sheet::CellValue::number(dinero("20")));
    EXPECT_EQ(h.value("E6"), sheet::CellValue::number(dinero("0")));
    EXPECT_EQ(h.value("F6"), sheet::CellValue::number(dinero("1180")));
    // Seven listed accounts fill rows 6 to 12, so "41" sits on row 12 and row 13 is empty. Its
    // -110.00 is a plain negative number, not in parentheses as on screen.
    EXPECT_EQ(h.value("A12"), sheet::CellValue::text("41"));
    EXPECT_EQ(h.value("F12"), sheet::CellValue::number(dinero("-110")));
    EXPECT_TRUE(h.value("A13").isEmpty());
    // Codes carry the text format "@", so they keep their exact characters.
    EXPECT_EQ(h.format("A6").numberFormat, "@");
    for (const char* c : {"C9", "D9", "E9", "F9"})
        EXPECT_EQ(h.format(c).numberFormat, "#,##0.00") << c;
    // Row 10, column 6 holds the balance of "2", displayed with a minus sign.
    EXPECT_EQ(h.displayText(10, 6), "-970.00");
    // Each of the five title rows is bold, centred and merged over columns A to F.
    for (int r = 1; r <= 5; ++r) {
        EXPECT_TRUE(h.format(r, 1).bold) << r;
        EXPECT_EQ(h.format(r, 1).horizontal, sheet::HAlign::Center) << r;
        EXPECT_EQ(h.mergeAt(r, 1), sheet::Area::parse(QStringLiteral("A%1:F%1").arg(r))) << r;
    }
    EXPECT_FALSE(h.format("A6").bold);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Cancelling the dialog while the query runs must act like a cancel between steps: the previous
// rows, no message and a normal cursor.
TEST_F(BalComprobDb, ACancelWhileTheQueryRunsKeepsThePreviousListWithoutAMessage)
{
    abre();
    const QStringList antes = filasGrid(w->DataGrid1);
    ASSERT_FALSE(antes.isEmpty());
    // Enough lines for the engine to pause inside the query, in the month.
    con().BeginTrans();
    // Each entry debits 110 with 1.00, credits 41 with 1.00 and has a zero line on "2". All 600
    // entries fall on days 1 to 28 of March.
    for (int n = 0; n < 600; ++n)
        partida(100 + n, QDate(2026, 3, 1 + n % 28), "PD", QStringLiteral("B-%1").arg(n),
                {{"110", "1", "0"}, {"41", "0", "1"}, {"2", "0", "0"}});
    con().CommitTrans();
    boxes.clear();
    int esperas = 0;
    QStringList pasos;
    // One observer records the step texts; the other, called while the dialog waits on the query,
    // counts the call and cancels.
    Estados::PasosLargos::setObservador([&](QProgressDialog&, int, const QString& texto) { pasos << texto; });
    Estados::PasosLargos::setObservadorEspera([&](QProgressDialog& d) {
        ++esperas;
        d.cancel();
    });
    w->cmdOk->click();
    // Both observers are removed, so the second refresh below runs to the end.
    Estados::PasosLargos::setObservadorEspera(nullptr);
    Estados::PasosLargos::setObservador(nullptr);
    EXPECT_EQ(esperas, 1) << "asked while the query ran, and stopped there";
    EXPECT_EQ(pasos, QStringList{"Sumando movimientos..."}) << "no later step ran";
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    EXPECT_EQ(filasGrid(w->DataGrid1), antes);
    EXPECT_EQ(w->txtDebitos->text(), "20.00");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The connection is usable at once, and the next refresh counts all.
    w->cmdOk->click();
    // The next refresh uses the same connection and counts the 600 new debits: 20.00 + 600.00 =
    // 620.00.
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    EXPECT_EQ(w->txtDebitos->text(), "620.00");
}
