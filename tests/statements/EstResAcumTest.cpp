// The income statement window: what it shows at opening, which lines and
// rows count, the level box and its arrows, refreshes that fail or are
// cancelled, and its export.
#include "EstadosFixture.h"

#include "platform/forms/WindowRegistry.h"
#include "shell/Ventanas.h"
#include "statements/ControlesEstado.h"
#include "statements/EstadoResultado.h"
#include "statements/HojaEstado.h"
#include "statements/frmEstResAcum.h"

#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {
// Sends one key press per character, with key code 0, the character as its text and no release, so
// each character goes through the box's own key handling one at a time; setText, as the arrows
// show, can leave a longer value in the box.
void teclea(QWidget* w, const QString& texto)
{
    for (const QChar ch : texto) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &press);
    }
}
} // namespace

// A chart with one asset root, income (type 40) and expense (type 50) accounts at levels 1 and 2,
// and six entries around March 2026, the month the window's caption shows. The window is not
// opened here, so each test adds its own rows and then calls abre(). With these entries "41" has
// 10,000 of credits in the year (4,000 + 6,000) and "51" has 7,500 of debits, so the result is
// 2,500.
class EstResAcumDb : public VentanaFixture<frmEstResAcum> {
protected:
    void SetUp() override
    {
        VentanaFixture::SetUp();
        cuenta("1", "", "Activo", 1, 10);
        cuenta("4", "", "Ingresos", 1, 40);
        cuenta("41", "4", "Ingresos tributarios", 2, 40);
        cuenta("5", "", "Gastos", 1, 50);
        cuenta("51", "5", "Sueldos", 2, 50);
        // March 2026: the opening entry of 1 January is left out, another
        // entry of that day counts; April and the year before do not.
        partida(1, QDate(2026, 1, 1), "PI", "0001", {{"1", "999", "0"}, {"41", "0", "999"}});
        // Same day as the opening entry but of another type: its 4,000 counts.
        partida(2, QDate(2026, 1, 1), "PD", "A-2", {{"1", "4000", "0"}, {"41", "0", "4000"}});
        // A type-"R" entry counts as well, which brings "41" to 10,000 of credits.
        partida(3, QDate(2026, 2, 10), "R", "A-3", {{"1", "6000", "0"}, {"41", "0", "6000"}});
        // The month's last day is inside the range: 7,500 of expenses.
        partida(4, QDate(2026, 3, 31), "PD", "A-4", {{"51", "7500", "0"}, {"1", "0", "7500"}});
        // One day past March, so it falls outside the year-to-date range.
        partida(5, QDate(2026, 4, 1), "PD", "A-5", {{"1", "555", "0"}, {"41", "0", "555"}});
        // The last day of 2025: the sums start on 1 January of the month's year, so this 777 is
        // not in "51".
        partida(6, QDate(2025, 12, 31), "PD", "A-6", {{"51", "777", "0"}, {"1", "0", "777"}});
    }
};

TEST_F(EstResAcumDb, OpensAtLevelThreeWithTheYearToDateAndTheResult)
{
    // Opens the window over the fixture's data; the grid and the result are filled at opening,
    // before any click.
    abre();
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    EXPECT_EQ(w->windowTitle(), "Estado de Resultado");
    EXPECT_EQ(w->lblPeriodo->text(), QStringLiteral("Datos a  Marzo del  2026"));
    // The level box starts at 3, which shows all four income and expense accounts here because
    // none is deeper than level 2.
    EXPECT_EQ(w->txtNivel->text(), "3");
    QStringList titulos;
    for (int c = 0; c < w->dg->columnCount(); ++c)
        titulos << w->dg->horizontalHeaderItem(c)->text();
    EXPECT_EQ(titulos, (QStringList{"Cuenta", "Descripcion de la Cuenta", "Debitos", "Creditos", "Valor"}));
    // Every amount debit-positive; only the result turns its sign.
    EXPECT_EQ(filasGrid(w->dg), (QStringList{"4 | Ingresos | 0.00 | 10,000.00 | (10,000.00)",
                                         "41 | Ingresos tributarios | 0.00 | 10,000.00 | (10,000.00)",
                                         "5 | Gastos | 7,500.00 | 0.00 | 7,500.00",
                                         "51 | Sueldos | 7,500.00 | 0.00 | 7,500.00"}));
    EXPECT_EQ(w->Label2->text(), QStringLiteral("Resultado del período:"));
    // Income of 10,000 less expenses of 7,500: a surplus shows as a positive number, without
    // parentheses.
    EXPECT_EQ(w->lblSaldo->text(), "2,500.00");
    EXPECT_EQ(w->Frame1->title(), "Nivel de Cuenta");
    EXPECT_EQ(w->cmdToExcel->text(), "Exportar a Excel");
    EXPECT_EQ(w->cmdToExcel->toolTip(), "Abre MS Excel con los datos mostrados aqui.");
    EXPECT_EQ(w->cmdOk->text(), "Renovar Lista");
    EXPECT_EQ(w->cmdOk->toolTip(), "Vuelve a consultar la base de datos, y llena la lista.");
    EXPECT_EQ(w->cmdSalir->text(), "Cerrar");
    EXPECT_EQ(w->cmdSalir->toolTip(), "Cierra esta ventana");

    // Expenses over income: a deficit with a leading minus sign.
    partida(7, QDate(2026, 3, 20), "PD", "A-7", {{"51", "4500", "0"}, {"1", "0", "4500"}});
    // Renovar Lista reads the database again, so the entry added after opening counts without
    // reopening the window.
    w->cmdOk->click();
    // 10,000 - (7,500 + 4,500) = -2,000.
    EXPECT_EQ(w->lblSaldo->text(), "-2,000.00");
    // resultado() carries the same signed amount as the label, as Money.
    EXPECT_EQ(w->resultado(), dinero("-2000"));
}

TEST_F(EstResAcumDb, OnlyRowsThatMovedStayAndTheLevelOneRowsOfATypeAreAdded)
{
    // "52", "53" and "54" are level-2 expenses under "5"; "6" is a second level-1 root typed as
    // income.
    cuenta("52", "5", "Solo un debito negativo", 2, 50);
    cuenta("53", "5", "Debitos iguales a creditos", 2, 50);
    cuenta("54", "5", "Sin movimiento", 2, 50);
    cuenta("6", "", "Otros ingresos", 1, 40);
    // "52" gets only a debit of -50, "53" an equal debit and credit of 300, and "6" a credit of
    // 100; "54" gets nothing.
    partida(8, QDate(2026, 2, 1), "PD", "A-8", {{"52", "-50", "0"}, {"53", "300", "300"}, {"6", "0", "100"}});
    abre();
    // A negative debit alone is movement: "52" is listed.
    EXPECT_EQ(columnaGrid(w->dg, 0), (QStringList{"4", "41", "5", "51", "52", "53", "6"}));
    EXPECT_EQ(filasGrid(w->dg).at(4), "52 | Solo un debito negativo | -50.00 | 0.00 | (50.00)");
    // Movement that nets to zero still lists the row, with a value of 0.00. The expenses under "5"
    // are 7,500 - 50 + 300 - 300 = 7,450, and the result is 10,100 - 7,450 = 2,650.
    EXPECT_EQ(filasGrid(w->dg).at(5), "53 | Debitos iguales a creditos | 300.00 | 300.00 | 0.00");
    // "4" and "6" are both level-1 income rows: the income is their sum, as
    // the month's posting takes it; "41" below "4" is not added again; "5"
    // takes the negative debit of "52".
    EXPECT_EQ(w->lblSaldo->text(), "2,650.00");

    // A level-1 row without movement leaves its type at 0.
    con().ExecuteAction("DELETE FROM Transaccion WHERE CtaContable IN ('51', '52', '53')");
    // With no expense lines left, "5" and its children have no movement and leave the grid; the
    // expenses count as 0, so the result is the income alone, 10,000 + 100.
    w->cmdOk->click();
    EXPECT_EQ(columnaGrid(w->dg, 0), (QStringList{"4", "41", "6"}));
    EXPECT_EQ(w->lblSaldo->text(), "10,100.00");

    // No line in the year: an empty list and 0.00, without a message.
    mesEnProceso(QDate(2027, 2, 1));
    // Year 2027 has no entry, so the refresh yields no row.
    w->cmdOk->click();
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(w->dg->rowCount(), 0);
    // The window still holds a list here, with State() true, even though it has no row.
    EXPECT_TRUE(w->lista().State());
    EXPECT_EQ(w->lblSaldo->text(), "0.00");
}

TEST_F(EstResAcumDb, TheArrowsOnlyChangeTheLevelAndRenovarListaTakesItAsANumber)
{
    abre();
    const QStringList antes = filasGrid(w->dg);
    QStringList vistos;
    // Three presses of the down arrow, starting from 3.
    for (int i = 0; i < 3; ++i) {
        w->UpDown1->down->click();
        vistos << w->txtNivel->text();
    }
    EXPECT_EQ(vistos, (QStringList{"2", "1", "1"})) << "down does nothing at 1";
    w->txtNivel->setText("9");
    w->UpDown1->up->click();
    EXPECT_EQ(w->txtNivel->text(), "10") << "up has no limit";
    w->txtNivel->setText("x");
    w->UpDown1->down->click();
    EXPECT_EQ(w->txtNivel->text(), "-1") << "no number reads as 0, and down goes on below 1";
    EXPECT_EQ(filasGrid(w->dg), antes) << "neither arrow refreshes";

    // One character typed at most; the arrows' "10" stays.
    w->txtNivel->clear();
    // Typed into a cleared box, "12" keeps only its first character, while the "10" set by the
    // arrows was not cut.
    teclea(w->txtNivel, "12");
    EXPECT_EQ(w->txtNivel->text(), "1");

    // Each case sets the level box and clicks Renovar Lista. It then checks either one message
    // with the grid and the result unchanged, or the accounts listed.
    struct Caso {
        const char* nivel;
        const char* mensaje;   // nullptr: the list below
        QStringList cuentas;
    };
    // Text that is not a whole number, including "", ".", "2.5" and text with words, gives
    // kNivelNoValido; a whole number below 1 is read but selects no account, and gives
    // kSinCuentas.
    const QString invalido = EstadoResultado::kNivelNoValido;
    const QString ninguna = EstadoResultado::kSinCuentas;
    const Caso casos[] = {
        {"1", nullptr, {"4", "5"}},
        {"", "invalido", {}},
        {"x", "invalido", {}},
        {".", "invalido", {}},
        {"2.5", "invalido", {}},
        {"1 or 1=1", "invalido", {}},
        {"0", "ninguna", {}},
        {"-1", "ninguna", {}},
        {" 2 ", nullptr, {"4", "41", "5", "51"}},
        {"10", nullptr, {"4", "41", "5", "51"}},
    };
    for (const Caso& c : casos) {
        boxes.clear();
        w->txtNivel->setText(QString::fromLatin1(c.nivel));
        const QStringList previas = filasGrid(w->dg);
        const QString saldo = w->lblSaldo->text();
        w->cmdOk->click();
        if (c.mensaje) {
            const QString esperado = QString::fromLatin1(c.mensaje) == "invalido" ? invalido : ninguna;
            EXPECT_EQ(mensajes(), QStringList{esperado}) << c.nivel;
            EXPECT_EQ(filasGrid(w->dg), previas) << c.nivel << ": the grid stays";
            EXPECT_EQ(w->lblSaldo->text(), saldo) << c.nivel;
        } else {
            EXPECT_TRUE(mensajes().isEmpty()) << c.nivel;
            EXPECT_EQ(columnaGrid(w->dg, 0), c.cuentas) << c.nivel;
            // Spaces around " 2 " are ignored, and "10" is beyond the deepest level, so it lists
            // everything. The result stays 2,500 at every valid level, because it comes from the
            // level-1 rows "4" and "5", which any level from 1 up includes.
            EXPECT_EQ(w->lblSaldo->text(), "2,500.00") << c.nivel;
        }
    }
    // After "no account", the list is gone: the export says so and writes
    // nothing.
    w->txtNivel->setText("0");
    // Level 0 gives kSinCuentas again; the grid keeps its rows, but the window no longer holds a
    // list.
    w->cmdOk->click();
    boxes.clear();
    // Captures each workbook the export hands over, under the test directory, instead of opening
    // it.
    sheet::ScopedHandOverRecorder entregas(dir.path());
    w->cmdToExcel->click();
    EXPECT_EQ(mensajes(), QStringList{Estados::kSinLista});
    EXPECT_TRUE(entregas.recorder.opened.isEmpty());
}

TEST_F(EstResAcumDb, AFailingStatementOrACancelKeepsTheListAndTheResult)
{
    abre();
    // The rows shown before the failing and the cancelled refreshes.
    const QStringList antes = filasGrid(w->dg);
    // A credit of 400 that any successful refresh adds, which raises the result to 2,900.
    partida(9, QDate(2026, 3, 25), "PD", "A-9", {{"1", "400", "0"}, {"41", "0", "400"}});

    // With the table renamed, the refresh's query fails.
    con().ExecuteAction("ALTER TABLE Transaccion RENAME TO TransaccionFuera");
    w->cmdOk->click();
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_FALSE(mensajes().first().isEmpty());
    // The failed refresh leaves the grid and the result of the last successful one.
    EXPECT_EQ(filasGrid(w->dg), antes);
    EXPECT_EQ(w->lblSaldo->text(), "2,500.00");
    // Restores the table for the steps that follow.
    con().ExecuteAction("ALTER TABLE TransaccionFuera RENAME TO Transaccion");

    boxes.clear();
    QStringList pasos;
    // As used here, records the caption of each long step into pasos and cancels at the second
    // step: the year's sums run, and the month's sums are cancelled.
    cancelaEnPaso(2, &pasos);
    w->cmdOk->click();
    EXPECT_EQ(pasos, (QStringList{QStringLiteral("Sumando movimientos del año…"),
                                  QStringLiteral("Sumando movimientos del mes…")}));
    // A cancel is not an error: no message box appears.
    EXPECT_TRUE(mensajes().isEmpty());
    EXPECT_EQ(filasGrid(w->dg), antes);
    EXPECT_EQ(w->lblSaldo->text(), "2,500.00");
    // The wait cursor is taken down on the cancel path too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Without the observer nothing cancels, and the refresh picks up the 400: 2,500 + 400 = 2,900.
    Estados::PasosLargos::setObservador(nullptr);
    w->cmdOk->click();
    EXPECT_EQ(w->lblSaldo->text(), "2,900.00");
}

TEST_F(EstResAcumDb, AWindowThatCannotReadOrComputeDoesNotOpen)
{
    // Without a parameter row the window refuses to open and shows kSinParametros.
    con().ExecuteAction("DELETE FROM ParametroCont");
    abre();
    EXPECT_EQ(mensajes(), QStringList{EstadoResultado::kSinParametros});
    EXPECT_FALSE(w->abierta());

    // Puts back a parameter row for March 2026, so the next failure comes from the query alone.
    con().ExecuteAction("INSERT INTO ParametroCont (MesActivoInicio, MesActivoFin) VALUES (?, ?)",
                        {QDate(2026, 3, 1), QDate(2026, 3, 31)});
    con().ExecuteAction("ALTER TABLE Transaccion RENAME TO TransaccionFuera");
    boxes.clear();
    // A query that fails while the window opens also keeps the window closed, with one message.
    abre();
    EXPECT_EQ(mensajes().size(), 1);
    EXPECT_FALSE(w->abierta());
    con().ExecuteAction("ALTER TABLE TransaccionFuera RENAME TO Transaccion");

    // No income or expense account at all opens the window empty, with
    // the message.
    con().ExecuteAction("DELETE FROM Catalogo WHERE TipoCta IN (40, 50)");
    boxes.clear();
    // Having no income or expense account is not a failure: the window opens with kSinCuentas and
    // no row.
    abre();
    EXPECT_EQ(mensajes(), QStringList{EstadoResultado::kSinCuentas});
    EXPECT_TRUE(w->abierta());
    EXPECT_EQ(w->dg->rowCount(), 0);
}

TEST_F(EstResAcumDb, TheMenuItemOpensOneWindow)
{
    // Registers the window names so the registry can create windows by name.
    registerWindows();
    WindowRegistry& reg = WindowRegistry::instance();
    QWidget* a = reg.show("frmEstResAcum");
    ASSERT_TRUE(qobject_cast<frmEstResAcum*>(a));
    // A second show returns the same window instead of a new one.
    EXPECT_EQ(reg.show("frmEstResAcum"), a);
    // Closes the window so it does not outlive the test.
    closeChildWindow(a);
}

TEST_F(EstResAcumDb, TheExportWritesTheListAndTheResultThreeRowsBelowIt)
{
    abre();
    sheet::ScopedHandOverRecorder entregas(dir.path());
    w->cmdToExcel->click();
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    ASSERT_EQ(entregas.recorder.opened.size(), 1);
    // The one workbook handed over. Its sheet holds the titles in rows 1 to 4, an empty row 5, and
    // the grid from row 6 on.
    const sheet::Worksheet& h = entregas.recorder.opened[0].book.sheet();
    EXPECT_EQ(h.value("A1"), sheet::CellValue::text("MUNICIPALIDAD DE PRUEBA"));
    EXPECT_EQ(h.value("A2"), sheet::CellValue::text("ESTADO DE RESULTADO"));
    EXPECT_EQ(h.value("A3"), sheet::CellValue::text("Expresado en Lempiras"));
    EXPECT_EQ(h.value("A4"), sheet::CellValue::text(QStringLiteral("Datos a  Marzo del  2026")));
    EXPECT_TRUE(h.value("A5").isEmpty());
    EXPECT_EQ(h.value("A6"), sheet::CellValue::text("4"));
    EXPECT_EQ(h.value("B6"), sheet::CellValue::text("Ingresos"));
    EXPECT_EQ(h.value("C6"), sheet::CellValue::number(dinero("0")));
    EXPECT_EQ(h.value("D6"), sheet::CellValue::number(dinero("10000")));
    // The sheet holds the signed number -10,000 where the grid shows (10,000.00).
    EXPECT_EQ(h.value("E6"), sheet::CellValue::number(dinero("-10000")));
    // Four data rows, 6 to 9, so "51" is last, in row 9.
    EXPECT_EQ(h.value("A9"), sheet::CellValue::text("51"));
    EXPECT_EQ(h.value("E9"), sheet::CellValue::number(dinero("7500")));
    for (const char* c : {"A10", "A11", "A12", "B10", "B11", "B12", "C12"})
        EXPECT_TRUE(h.value(c).isEmpty()) << c;
    // Four rows: the result in row 9 + 4.
    EXPECT_EQ(h.value("B13"), sheet::CellValue::text(QStringLiteral("Resultado del Período ")));
    // The result is written as a bold number in column C; displayText(13, 3) shows it in the
    // "#,##0.00" format.
    EXPECT_EQ(h.value("C13"), sheet::CellValue::number(dinero("2500")));
    EXPECT_TRUE(h.format("B13").bold);
    EXPECT_TRUE(h.format("C13").bold);
    EXPECT_EQ(h.displayText(13, 3), "2,500.00");
    for (const char* c : {"C7", "D7", "E7"})
        EXPECT_EQ(h.format(c).numberFormat, "#,##0.00") << c;
    EXPECT_EQ(h.displayText(6, 5), "-10,000.00");
    // Rows 1 to 5, the empty one included, are bold, centered and merged from A to E; the first
    // data row is not bold.
    for (int r = 1; r <= 5; ++r) {
        EXPECT_TRUE(h.format(r, 1).bold) << r;
        EXPECT_EQ(h.format(r, 1).horizontal, sheet::HAlign::Center) << r;
        EXPECT_EQ(h.mergeAt(r, 1), sheet::Area::parse(QStringLiteral("A%1:E%1").arg(r))) << r;
    }
    EXPECT_FALSE(h.format("A6").bold);

    // An empty list: the result in row 9.
    mesEnProceso(QDate(2027, 2, 1));
    // An empty list has no data row, so the result row is 5 + 4 = 9.
    w->cmdOk->click();
    w->cmdToExcel->click();
    ASSERT_EQ(entregas.recorder.opened.size(), 2);
    const sheet::Worksheet& vacia = entregas.recorder.opened[1].book.sheet();
    EXPECT_TRUE(vacia.value("A6").isEmpty());
    EXPECT_EQ(vacia.value("B9"), sheet::CellValue::text(QStringLiteral("Resultado del Período ")));
    EXPECT_EQ(vacia.value("C9"), sheet::CellValue::number(dinero("0")));
    // A4 keeps March 2026 although the month in process is now February 2027: the export writes
    // the caption set when the window opened, and the refresh does not change it.
    EXPECT_EQ(vacia.value("A4"), sheet::CellValue::text(QStringLiteral("Datos a  Marzo del  2026")))
        << "the caption of the opening";
}

TEST_F(EstResAcumDb, ACancelWhileTheQueryRunsKeepsTheListAndTheResultWithoutAMessage)
{
    abre();
    const QStringList antes = filasGrid(w->dg);
    // Enough lines for the engine to pause inside the query, in the year.
    con().BeginTrans();
    for (int n = 0; n < 600; ++n)
        partida(100 + n, QDate(2026, 2, 1 + n % 28), "PD", QStringLiteral("B-%1").arg(n), {{"1", "1", "0"}, {"41", "0", "1"}});
    con().CommitTrans();
    boxes.clear();
    int esperas = 0;
    // Called with the progress dialog shown while the query runs; cancelling the dialog cancels
    // the refresh.
    Estados::PasosLargos::setObservadorEspera([&](QProgressDialog& d) {
        ++esperas;
        d.cancel();
    });
    w->cmdOk->click();
    // Cleared right after the click, so the later refresh runs to its end.
    Estados::PasosLargos::setObservadorEspera(nullptr);
    // The dialog appeared once, and the cancel ended the refresh.
    EXPECT_EQ(esperas, 1);
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    EXPECT_EQ(filasGrid(w->dg), antes);
    EXPECT_EQ(w->lblSaldo->text(), "2,500.00");
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // This refresh is not cancelled: 2,500 + 600 = 3,100.
    w->cmdOk->click();
    EXPECT_EQ(w->lblSaldo->text(), "3,100.00");
}
