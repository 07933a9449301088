// The movements per account: the listing, the opening balance and its
// opening-entry fallback, the totals without opening entries, bad input,
// and the export with headings and dates.
#include "EstadosFixture.h"

#include "catalog/RetornoSeleccion.h"
#include "statements/HojaEstado.h"
#include "statements/MovimientosCuenta.h"
#include "statements/frmTransCuenta.h"
#include "statements/rptTransCuenta.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

class TransCuentaDb : public VentanaFixture<frmTransCuenta> {
protected:
    void SetUp() override
    {
        VentanaFixture::SetUp();
        libroDePrueba();
        abre();
    }
    void consulta(const QString& cuenta, const QString& desde, const QString& hasta)
    {
        w->txtCuenta->setText(cuenta);
        w->txtFecha1->setText(desde);
        w->txtFecha2->setText(hasta);
        w->cmdOk->click();
    }
    // Opening, totals, movement and closing as shown.
    QStringList cifras() const
    {
        return {w->lblSaldoAnterior->text(), w->lblDebitos->text(), w->lblCreditos->text(), w->lblMovimiento->text(),
                w->lblSaldo->text()};
    }
};

TEST_F(TransCuentaDb, FromTheFirstJanuaryTheOpeningEntryOpensAndStaysOutOfTheTotals)
{
    EXPECT_EQ(w->windowTitle(), "Movimientos por cuenta");
    // Nothing of "111" before 1 January 2026: the opening entry of the
    // month opens, is listed, and the closing counts it once.
    consulta("111", "01/01/2026", "31/03/2026");
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    EXPECT_EQ(filasGrid(w->DataGrid1), (QStringList{" | PI | 0110 | Partida inicial | 01/01/2026 | 1,000.00 | 0.00",
                                                " | PD | A-6 | Partida 6 | 10/03/2026 | -5.00 | 0.00"}));
    EXPECT_EQ(cifras(), (QStringList{"1,000.00", "-5.00", "0.00", "-5.00", "995.00"}));

    // From 1 February every earlier line opens, the opening entry included.
    consulta("111", "01/02/2026", "31/03/2026");
    EXPECT_EQ(filasGrid(w->DataGrid1), QStringList{" | PD | A-6 | Partida 6 | 10/03/2026 | -5.00 | 0.00"});
    EXPECT_EQ(cifras(), (QStringList{"1,000.00", "-5.00", "0.00", "-5.00", "995.00"}));

    // A parent code lists its whole subtree by date, then entry.
    consulta("11", "01/03/2026", "31/03/2026");
    EXPECT_EQ(filasGrid(w->DataGrid1), (QStringList{" | PD | A-5 | Partida 5 | 01/03/2026 | 20.00 | 0.00",
                                                " | PD | A-6 | Partida 6 | 10/03/2026 | 5.00 | 0.00",
                                                " | PD | A-6 | Partida 6 | 10/03/2026 | -5.00 | 0.00"}));
    EXPECT_EQ(cifras(), (QStringList{"1,160.00", "20.00", "0.00", "20.00", "1,180.00"}));
}

TEST_F(TransCuentaDb, EarlierLinesNettingToZeroGiveWayToTheMonthsOpeningEntry)
{
    cuenta("3", "", "Patrimonio", 1, 30);
    partida(30, QDate(2025, 12, 1), "PD", "B-1", {{"3", "40", "0"}, {"110", "0", "40"}});
    partida(31, QDate(2025, 12, 15), "PD", "B-2", {{"3", "0", "40"}, {"110", "40", "0"}});
    partida(32, QDate(2026, 1, 1), "PI", "B-3", {{"3", "0", "200.005"}, {"110", "200.005", "0"}});
    consulta("3", "05/01/2026", "31/01/2026");
    EXPECT_EQ(w->DataGrid1->rowCount(), 0);
    EXPECT_EQ(cifras(), (QStringList{"-200.01", "0.00", "0.00", "0.00", "-200.01"})) << "in cents";

    // The first date after the last: an empty list and the opening (every
    // line of "110" before 31 March: 185 + 200.005) as the closing balance.
    consulta("110", "31/03/2026", "01/03/2026");
    EXPECT_EQ(w->DataGrid1->rowCount(), 0);
    EXPECT_EQ(cifras(), (QStringList{"385.01", "0.00", "0.00", "0.00", "385.01"}));
}

TEST_F(TransCuentaDb, TypedWildcardsStillMatchAndSameDayLinesComeInEntryAndTypedOrder)
{
    // "1_1" matches "111" (and would match "101"); "%" matches everything.
    consulta("1_1", "01/01/2026", "31/03/2026");
    EXPECT_EQ(w->DataGrid1->rowCount(), 2);
    // Two entries of one day written in reverse order of their keys.
    partida(41, QDate(2026, 3, 12), "PD", "C-41", {{"110", "1", "0"}, {"41", "0", "1"}});
    partida(40, QDate(2026, 3, 12), "PD", "C-40", {{"110", "2", "0"}, {"41", "0", "2"}});
    consulta("110", "12/03/2026", "12/03/2026");
    EXPECT_EQ(filasGrid(w->DataGrid1), (QStringList{" | PD | C-40 | Partida 40 | 12/03/2026 | 2.00 | 0.00",
                                                " | PD | C-41 | Partida 41 | 12/03/2026 | 1.00 | 0.00"}));
    // An entry's lines on one account in the order they were typed.
    partida(42, QDate(2026, 3, 13), "PD", "C-42", {{"110", "3", "0"}, {"110", "1", "0"}, {"41", "0", "4"}});
    consulta("110", "13/03/2026", "13/03/2026");
    EXPECT_EQ(filasGrid(w->DataGrid1), (QStringList{" | PD | C-42 | Partida 42 | 13/03/2026 | 3.00 | 0.00",
                                                " | PD | C-42 | Partida 42 | 13/03/2026 | 1.00 | 0.00"}));
    // A code with a quote or 25 characters is just a code that matches nothing.
    for (const char* code : {"1'1", "' or 1=1 --", "1234567890123456789012345"}) {
        boxes.clear();
        consulta(QString::fromLatin1(code), "01/01/2025", "31/12/2026");
        EXPECT_TRUE(mensajes().isEmpty()) << code;
        EXPECT_EQ(w->DataGrid1->rowCount(), 0) << code;
    }
    EXPECT_EQ(w->txtCuenta->maxLength(), 20);
}

TEST_F(TransCuentaDb, BadInputIsRefusedAndAFailingStatementKeepsWhatWasShown)
{
    consulta("110", "01/03/2026", "31/03/2026");
    const QStringList lista = filasGrid(w->DataGrid1);
    const QStringList antes = cifras();
    ASSERT_EQ(lista.size(), 2);

    struct Caso {
        const char* cuenta;
        const char* desde;
        const char* hasta;
        const char* mensaje;   // nullptr: nothing at all
    };
    const Caso casos[] = {
        {"", "01/03/2026", "31/03/2026", nullptr},
        {"   ", "01/03/2026", "31/03/2026", nullptr},
        {"110", "31/02/2026", "31/03/2026", "Error 207: Debe ingresar una fecha valida."},
        {"110", "01/03/2026", "3/03/202", "Error 207: Debe ingresar una fecha valida."},
        {"110", "", "31/03/2026", "Error 207: Debe ingresar una fecha valida."},
        {"110", "01/13/2026", "31/03/2026", "Error 207: Debe ingresar una fecha valida."},
    };
    for (const Caso& c : casos) {
        boxes.clear();
        consulta(QString::fromLatin1(c.cuenta), QString::fromLatin1(c.desde), QString::fromLatin1(c.hasta));
        EXPECT_EQ(mensajes(), c.mensaje ? QStringList{QString::fromLatin1(c.mensaje)} : QStringList{}) << c.desde;
        EXPECT_EQ(filasGrid(w->DataGrid1), lista) << c.desde;
        EXPECT_EQ(cifras(), antes) << c.desde;
    }

    boxes.clear();
    con().ExecuteAction("ALTER TABLE Partida RENAME TO PartidaFuera");
    consulta("11", "01/01/2026", "31/03/2026");
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_FALSE(mensajes().first().startsWith("Error 207"));
    EXPECT_EQ(filasGrid(w->DataGrid1), lista);
    EXPECT_EQ(cifras(), antes);
    con().ExecuteAction("ALTER TABLE PartidaFuera RENAME TO Partida");
}

TEST_F(TransCuentaDb, HintsAndAPickedAccount)
{
    w->txtFecha1->setFocus();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    w->txtCuenta->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(w->StatusBar1->currentMessage(), "Ingrese el codigo de la cuenta contable a consultar.");
    RetornoSeleccion.sCtaRetorno = "111";
    w->Form_Activate();
    EXPECT_EQ(w->txtCuenta->text(), "111");
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());
}

TEST_F(TransCuentaDb, TheExportHasHeadingsTextsNumbersAndDates)
{
    sheet::ScopedHandOverRecorder entregas(dir.path());
    // Before any list: a message and nothing handed over.
    w->cmdToExcel->click();
    EXPECT_EQ(mensajes(), QStringList{Estados::kSinLista});
    EXPECT_TRUE(entregas.recorder.opened.isEmpty());

    boxes.clear();
    partida(9, QDate(2026, 1, 5), "PD", "0042", {{"111", "0", "12.5"}, {"110", "12.5", "0"}},
            QStringLiteral("Una descripción larga que no ensancha los títulos"));
    con().ExecuteAction("UPDATE Partida SET NumPartida = 17 WHERE PartSequencial = 9");
    consulta("111", "01/01/2026", "31/03/2026");
    w->cmdToExcel->click();
    EXPECT_TRUE(mensajes().isEmpty()) << mensajes().join("|").toStdString();
    ASSERT_EQ(entregas.recorder.opened.size(), 1);
    const sheet::Worksheet& h = entregas.recorder.opened[0].book.sheet();
    EXPECT_EQ(h.value("A2"), sheet::CellValue::text("TRANSACCIONES POR CUENTA"));
    EXPECT_EQ(h.value("A4"), sheet::CellValue::text("Cuenta: 111"));
    const QStringList encabezados = {"Partida #", "Tipo Doc.", "Num. Doc", "Descripcion de Partida", "Fecha", "Debitos",
                                     "Creditos"};
    for (int c = 1; c <= 7; ++c) {
        EXPECT_EQ(h.value(6, c), sheet::CellValue::text(encabezados[c - 1])) << c;
        EXPECT_TRUE(h.format(6, c).bold) << c;
    }
    // Row 7: the opening entry, not yet numbered; its number "0110" stays text.
    EXPECT_TRUE(h.value("A7").isEmpty());
    EXPECT_EQ(h.value("B7"), sheet::CellValue::text("PI"));
    EXPECT_EQ(h.value("C7"), sheet::CellValue::text("0110"));
    EXPECT_EQ(h.value("E7"), sheet::CellValue::date(QDate(2026, 1, 1)));
    EXPECT_EQ(h.value("F7"), sheet::CellValue::number(dinero("1000")));
    EXPECT_EQ(h.value("A8"), sheet::CellValue::number(dinero("17")));
    EXPECT_EQ(h.value("C8"), sheet::CellValue::text("0042"));
    EXPECT_EQ(h.value("G8"), sheet::CellValue::number(dinero("12.5")));
    EXPECT_EQ(h.value("F9"), sheet::CellValue::number(dinero("-5")));
    EXPECT_TRUE(h.value("A10").isEmpty());
    EXPECT_EQ(h.format("D8").numberFormat, "@");
    EXPECT_EQ(h.format("G8").numberFormat, "#,##0.00");
    EXPECT_EQ(h.displayText(7, 5), "1 de enero de 2026");
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(h.mergeAt(r, 1), sheet::Area::parse(QStringLiteral("A%1:G%1").arg(r))) << r;
    EXPECT_FALSE(h.format("A7").bold);

    // An empty list exports the titles and the headings.
    consulta("999", "01/01/2026", "31/03/2026");
    w->cmdToExcel->click();
    ASSERT_EQ(entregas.recorder.opened.size(), 2);
    const sheet::Worksheet& vacia = entregas.recorder.opened[1].book.sheet();
    EXPECT_EQ(vacia.value("A4"), sheet::CellValue::text("Cuenta: 999"));
    EXPECT_EQ(vacia.value("A6"), sheet::CellValue::text("Partida #"));
    EXPECT_TRUE(vacia.value("A7").isEmpty());

    // An opener that fails: its description, and the window goes on.
    entregas.recorder.succeeds = false;
    w->cmdToExcel->click();
    ASSERT_EQ(mensajes().size(), 1);
    EXPECT_TRUE(mensajes().first().startsWith(QStringLiteral("El libro se guardó en "))) << mensajes().first().toStdString();
    EXPECT_TRUE(mensajes().first().endsWith(", pero no hay un programa para abrirlo.")) << mensajes().first().toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(TransCuentaDb, TheRoutineGivesTheReportItsLinesWithTheirNet)
{
    Recordset r = MovimientosCuenta::Lineas(con(), " 11 ", QDate(2026, 1, 1), QDate(2026, 3, 31));
    EXPECT_EQ(r.RecordCount(), 6);
    Money neto;
    for (; !r.isEOF(); r.MoveNext()) {
        EXPECT_EQ(r.money("Saldo"), r.money("Debito") - r.money("Credito"));
        neto += r.money("Saldo");
    }
    EXPECT_EQ(neto, dinero("1080"));
}

// An amount another program stored as text in a line ("1,234.00") is no
// amount the lines' net can be taken from: the routine the printed report
// sums its "Movimiento:" from, and so the window, say which value of which
// entry and account is unreadable, as every sum over the lines does, instead
// of netting the line by what SQLite's arithmetic makes of the text's first
// digits (1 - 0 = 1 beside a debit shown as 1,234.00).
TEST_F(TransCuentaDb, ATextAmountIsNamedInsteadOfNettedByItsFirstDigits)
{
    if (isPostgres())
        GTEST_SKIP() << "a NUMERIC column holds no text";
    consulta("110", "01/03/2026", "31/03/2026");
    const QStringList lista = filasGrid(w->DataGrid1);
    const QStringList antes = cifras();
    partida(40, QDate(2026, 3, 20), "PD", "T-40", {{"111", "0", "0"}, {"2", "0", "1234"}});
    con().ExecuteAction("UPDATE Transaccion SET Debito = ? WHERE PartSequencial = 40 AND CtaContable = '111'",
                        {QStringLiteral("1,234.00")});
    const QString esperado = "El valor guardado en Debito de la partida 40 (documento T-40, cuenta 111) no es una "
                             "cantidad válida: 1,234.00";
    try {
        Recordset r = MovimientosCuenta::Lineas(con(), "111", QDate(2026, 3, 1), QDate(2026, 3, 31));
        for (; !r.isEOF(); r.MoveNext())
            EXPECT_EQ(r.money("Saldo"), r.money("Debito") - r.money("Credito")) << r.text("NumDocumento").toStdString();
        ADD_FAILURE() << "netted";
    } catch (const DbError& e) {
        EXPECT_EQ(e.description(), esperado);
    }
    boxes.clear();
    consulta("111", "01/03/2026", "31/03/2026");
    EXPECT_EQ(mensajes(), QStringList{esperado});
    EXPECT_EQ(filasGrid(w->DataGrid1), lista);
    EXPECT_EQ(cifras(), antes);
}

// A line holding both a debit and a credit, each an amount the program keeps
// (fifteen significant digits at most), whose difference has sixteen: the
// window and the printed report list it on both engines, its net exact,
// instead of refusing a figure nobody typed.
TEST_F(TransCuentaDb, ALineWhoseNetHasSixteenSignificantDigitsListsWithItsNetExact)
{
    partida(40, QDate(2026, 3, 20), "PD", "T-40",
            {{"111", "999999999999.999", "0.0001"}, {"2", "0.0001", "999999999999.999"}});
    boxes.clear();
    consulta("111", "01/03/2026", "31/03/2026");
    EXPECT_EQ(mensajes(), QStringList());
    const QStringList filas = filasGrid(w->DataGrid1);
    ASSERT_EQ(filas.size(), 2);
    EXPECT_TRUE(filas[1].contains("T-40")) << filas[1].toStdString();
    EXPECT_EQ(w->lblMovimiento->text(), "999,999,999,995.00");

    Recordset r = MovimientosCuenta::Lineas(con(), "111", QDate(2026, 3, 1), QDate(2026, 3, 31));
    ASSERT_EQ(r.RecordCount(), 2);
    r.MoveLast();
    EXPECT_EQ(r.money("Saldo"), dinero("999999999999.9989"));
    Money neto;
    for (r.MoveFirst(); !r.isEOF(); r.MoveNext())
        neto += r.money("Saldo");
    EXPECT_EQ(neto, dinero("999999999994.9989"));

    rptTransCuenta impreso;
    impreso.sNombreCta = "111 - Bancos";
    impreso.setMovimientos(MovimientosCuenta::Calcula("111", QDate(2026, 3, 1), QDate(2026, 3, 31)));
    const PrintedDocument doc = impreso.layOut();
    EXPECT_EQ(doc.texts("txtNumDocumento"), (QStringList{"A-6", "T-40"}));
    EXPECT_EQ(doc.texts(QStringLiteral("lblMovimiento")), QStringList{"999,999,999,995.00"});
}
