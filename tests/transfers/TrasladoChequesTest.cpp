// The automatic transfer of the budget module's cheque payments, driven
// through its window as the main window opens it, and through its steps.
#include "TransferenciaFixture.h"

#include "journal/Partidas.h"
#include "transfers/ChequesPresupuesto.h"
#include "transfers/frmImpFromPres22.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace transferencia;

// Narrows the fixture to the budget transfer: its window is registered as "frmImpFromPres22" and
// its entries are the Partida rows of document type "C". A line with zero on both sides, or with
// both sides set, reads as a debit.
class TrasladoChequesBase : public TransferenciaBase {
protected:
    // The tests read a null result as the window having closed itself once its run ended, and a
    // window as a run that stopped with a message.
    frmImpFromPres22* abre() { return TransferenciaBase::abre<frmImpFromPres22>("frmImpFromPres22"); }
    frmImpFromPres22* abierta() { return TransferenciaBase::abierta<frmImpFromPres22>("frmImpFromPres22"); }
    // The budget transfer's entries; a zero line would read as a debit.
    QVector<Asiento> asientos() { return TransferenciaBase::asientos("C", 'D'); }
    // Reads the window's own grid `Flex`, hiding the fixture's free function of the same name.
    static QString celda(const frmImpFromPres22* w, int fila, int col) { return transferencia::celda(w->Flex, fila, col); }
};

class TrasladoChequesDb : public TrasladoChequesBase {};

TEST_F(TrasladoChequesDb, TheDemoFirstStartWritesItsTwoChequesAndHandsTheMonthOver)
{
    // Loading the main window runs the transfers on its own, with the demo rows in place.
    mdi->Form_Load();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(pedida("frmImpFromPres22"));
    // The demo cheques have valid bank accounts, so the completion of bank accounts is never
    // requested.
    EXPECT_FALSE(pedida("FrmCtaBanco"));
    // Requested and then closed by itself: the run wrote its entries and handed the month over.
    EXPECT_FALSE(abierta());
    EXPECT_TRUE(sinMarcosVisibles());

    // The treasury transfer runs first and takes keys 5 and 6.
    const QVector<Asiento> todos = asientos();
    // The demo counter starts at 4, so after the treasury's two entries the budget's take 7 and 8.
    ASSERT_EQ(todos.size(), 2);
    EXPECT_EQ(todos[0].llave, 7);
    EXPECT_EQ(todos[0].numero, "000125");
    EXPECT_EQ(todos[0].fecha, QDate(2026, 3, 8));
    EXPECT_EQ(todos[0].descripcion, "Pago de energia electrica");
    EXPECT_EQ(todos[0].origen, "PR");
    // One expense line gives one debit to its mapped account and a credit of the same amount to
    // the movement's bank account.
    EXPECT_EQ(todos[0].lineas, ordenadas({"D 51200101 3,200.00", "C 11100201 3,200.00"}));
    EXPECT_EQ(todos[1].llave, 8);
    EXPECT_EQ(todos[1].numero, "000126");
    EXPECT_EQ(todos[1].fecha, QDate(2026, 3, 12));
    EXPECT_EQ(todos[1].descripcion, "Pago cuota prestamo Banco Uno");
    // A cheque's lines share one bank credit: 8,000.00 + 1,500.00 = 9,500.00.
    EXPECT_EQ(todos[1].lineas, ordenadas({"D 22100101 8,000.00", "D 52100101 1,500.00", "C 11100201 9,500.00"}));
    // Four entries past the starting value of 4.
    EXPECT_EQ(contador(), 8);
    // Movement 703 is not a cheque and gets no entry, but it is marked as handed over with the
    // cheques.
    for (int seq : {701, 702, 703})
        EXPECT_EQ(marcado(seq), 1) << seq;
    EXPECT_EQ(audit().scalar("select count(*) from Bitacora").toInt(), 0);

    // "Importar Partidas" then finds nothing to transfer.
    WindowRegistry::instance().clearRequested();
    // With every movement marked, the menu action requests no window and writes nothing more.
    mdi->ImporPar_Click();
    EXPECT_FALSE(pedida("frmImpFromPres22"));
    EXPECT_EQ(asientos().size(), 2);
}

TEST_F(TrasladoChequesDb, EntriesPerChequeNumberAndDateWithTheirLinesAndTheRangeHandedOver)
{
    // Starts from no budget movements, so the first key is the counter's 4 plus 1.
    sinMovimientosDemo();
    movimiento(801, QDate(2026, 3, 5), "1001", "OP-1", "Compra de papeleria", "11100201");
    linea(801, kEnergia, m("100.00"));
    linea(801, kSueldos, m("250.00"));
    movimiento(802, QDate(2026, 3, 6), "1002", "OP-2", QVariant(), "11100202");   // NULL description, 0.00
    linea(802, kEnergia, m("0.00"));
    movimiento(803, QDate(2026, 3, 7), "1003", "OP-3", "", "11100201");           // empty description
    linea(803, kEnergia, m("40.00"));
    // Same cheque number as 803 but another date, which makes a separate entry.
    movimiento(804, QDate(2026, 3, 9), "1003", "OP-3", "Segundo pago", "11100201"); // same number, other date
    linea(804, kEnergia, m("60.00"));
    // A "TR" movement is marked but gets no entry.
    movimiento(805, QDate(2026, 3, 10), "TR-1", "", "Traslado", "11100201", "TR");
    linea(805, kEnergia, m("5.00"));
    // February lies before the month in process, so it is neither written nor marked.
    movimiento(806, QDate(2026, 2, 20), "0999", "OP-0", "Mes anterior", "11100201");
    linea(806, kEnergia, m("7.00"));
    // Already sent, so it is skipped and keeps its mark of 1.
    movimiento(807, QDate(2026, 3, 11), "0998", "OP-9", "Ya trasladado", "11100201");
    con().ExecuteAction("update MovPresEgEnc set SentToCont = 1 where SeqMovPresEg = 807");
    linea(807, kEnergia, m("8.00"));

    EXPECT_FALSE(abre());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();

    const QVector<Asiento> todos = asientos();
    // Only 801 to 804 give entries; 805 is of another type, 806 is outside the month and 807 was
    // sent before.
    ASSERT_EQ(todos.size(), 4);
    // Keys follow the sort by payment order, cheque number and date.
    EXPECT_EQ(todos[0].numero, "1001");
    EXPECT_EQ(todos[0].llave, 5);
    EXPECT_EQ(todos[0].descripcion, "Compra de papeleria");
    // The bank credit is 100.00 + 250.00 = 350.00.
    EXPECT_EQ(todos[0].lineas, ordenadas({"D 51200101 100.00", "D 51100101 250.00", "C 11100201 350.00"}));
    EXPECT_EQ(todos[1].numero, "1002");
    // A NULL description falls back to this text, and so does an empty one (803).
    EXPECT_EQ(todos[1].descripcion, "Transaccion Presupuestaria");
    EXPECT_TRUE(todos[1].lineas.isEmpty()) << "a 0.00 cheque is a header without lines";
    EXPECT_EQ(todos[2].numero, "1003");
    EXPECT_EQ(todos[2].fecha, QDate(2026, 3, 7));
    EXPECT_EQ(todos[2].descripcion, "Transaccion Presupuestaria");
    EXPECT_EQ(todos[2].lineas, ordenadas({"D 51200101 40.00", "C 11100201 40.00"}));
    EXPECT_EQ(todos[3].numero, "1003");
    EXPECT_EQ(todos[3].fecha, QDate(2026, 3, 9));
    EXPECT_EQ(todos[3].descripcion, "Segundo pago");
    // The counter moves from 4 to 8, one step for each of the four entries.
    EXPECT_EQ(contador(), 8);

    // 805 is marked without an entry; 807 keeps the mark it had.
    for (int seq : {801, 802, 803, 804, 805, 807})
        EXPECT_EQ(marcado(seq), 1) << seq;
    EXPECT_EQ(marcado(806), 0) << "outside the month";
    // The fallback description is the entry's; the budget rows keep theirs.
    EXPECT_TRUE(con().scalar("select DetalleMovPresEg from MovPresEgEnc where SeqMovPresEg = 802").isNull());
    EXPECT_EQ(con().scalar("select DetalleMovPresEg from MovPresEgEnc where SeqMovPresEg = 803").toString(), "");
}

TEST_F(TrasladoChequesDb, BadInputIsWrittenAsItStandsOrRefusedWhole)
{
    sinMovimientosDemo();
    // As long as the budget module can store it (the server's column holds 250).
    const int ancho = isPostgres() ? 250 : 300;
    // The apostrophe tests quoting inside the SQL. The text is padded with 'z' and cut to the
    // column width.
    const QString largo = (QStringLiteral("Pago a O'Brien ") + QString(ancho, QLatin1Char('z'))).left(ancho);
    // Apostrophes in the cheque and order numbers, and trailing blanks after the bank account.
    movimiento(801, QDate(2026, 3, 5), "12'3", "OP'1", largo, "11100201  ");
    // Trailing blanks after the expense code still map it to 51200101.
    linea(801, QString::fromLatin1(kEnergia) + "   ", m("100.00"));
    linea(801, kSueldos, QVariant());
    linea(801, kSueldos, m("-30.00"));

    EXPECT_FALSE(abre());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    const QVector<Asiento> todos = asientos();
    ASSERT_EQ(todos.size(), 1);
    EXPECT_EQ(todos[0].numero, "12'3");
    // The entry's description is cut to 50 characters.
    EXPECT_EQ(todos[0].descripcion, largo.left(50));
    // A line without amount adds no line; a negative one is written as it stands.
    EXPECT_EQ(todos[0].lineas, ordenadas({"D 51200101 100.00", "D 51100101 -30.00", "C 11100201 70.00"}));
    EXPECT_EQ(marcado(801), 1);

    // A cheque without number refuses the whole run: nothing written or handed over.
    for (const QVariant& sinNumero : {QVariant(), QVariant(QStringLiteral("   "))}) {
        // Each case starts from no marks and no "C" entries. The lines in Transaccion are deleted
        // before their Partida headers, because they are found through those headers.
        con().ExecuteAction("update MovPresEgEnc set SentToCont = 0");
        con().ExecuteAction("delete from Transaccion where PartSequencial in "
                            "(select PartSequencial from Partida where TipoDocumento = 'C')");
        con().ExecuteAction("delete from Partida where TipoDocumento = 'C'");
        movimiento(802, QDate(2026, 3, 6), sinNumero, "OP-2", "Sin numero", "11100201");
        linea(802, kEnergia, m("5.00"));
        boxes.clear();
        // A refused run leaves the window open.
        frmImpFromPres22* w = abre();
        ASSERT_TRUE(w);
        // The same message is checked through its builder and as literal text.
        EXPECT_EQ(boxes.texts(), QStringList{ChequesPresupuesto::MensajeSinCheque(802)});
        EXPECT_EQ(boxes.texts().value(0),
                  "El movimiento de presupuesto 802 no tiene número de cheque. No se generaron las partidas.");
        EXPECT_TRUE(asientos().isEmpty());
        EXPECT_EQ(marcados(), 0);
        // Closes the window and removes movement 802, so that the next case adds it again.
        w->cmdSalir->click();
        con().ExecuteAction("delete from MovPresEgDet where SeqMovPresEg = 802");
        con().ExecuteAction("delete from MovPresEgEnc where SeqMovPresEg = 802");
    }
}

TEST_F(TrasladoChequesDb, AnExpenseCodeWithoutLedgerAccountStopsTheSearch)
{
    struct Case { const char* caso; const char* mapeo; };
    // The code either has no row in the expense catalogue or has a row with a NULL ledger account;
    // both must refuse the same way.
    const Case cases[] = {{"no row in the expense catalogue", nullptr}, {"a NULL mapping", "NULL"}};
    for (const Case& k : cases) {
        // Adds to demo cheque 702 a line whose code has no mapping.
        linea(702, "010101000100999", m("15.00"));
        if (k.mapeo)
            con().ExecuteAction("insert into CatalogoEgreso (CtaEgreso, CtaContable) values ('010101000100999', NULL)");
        boxes.clear();
        frmImpFromPres22* w = abre();
        ASSERT_TRUE(w) << k.caso;
        EXPECT_EQ(boxes.texts(),
                  QStringList{"Cuenta contable definida para la cuenta de egreso: 010101000100999 no encontrada."})
            << k.caso;
        // The refusal leaves the grid empty and writes nothing, and the counter stays at its
        // starting 4.
        EXPECT_EQ(w->Flex->rowCount(), 0) << k.caso;
        EXPECT_TRUE(asientos().isEmpty()) << k.caso;
        EXPECT_EQ(marcados(), 0) << k.caso;
        EXPECT_EQ(contador(), 4) << k.caso;
        w->cmdSalir->click();
        // Removes the line and the mapping, so that the next case starts from the demo state.
        con().ExecuteAction("delete from MovPresEgDet where CtaEgreso = '010101000100999'");
        con().ExecuteAction("delete from CatalogoEgreso where CtaEgreso = '010101000100999'");
    }
}

TEST_F(TrasladoChequesDb, OfTwoMappingsThatDifferByTrailingBlanksTheOneStoredWithoutThemCounts)
{
    // Another mapping of the energy code, stored with trailing blanks after it.
    con().ExecuteAction("insert into CatalogoEgreso (CtaEgreso, CtaContable) values (?, '51100101')",
                        {QString::fromLatin1(kEnergia) + "  "});
    // Energy's line still goes to 51200101, not to the 51100101 of the blank-padded row.
    EXPECT_FALSE(abre());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    const QVector<Asiento> todos = asientos();
    ASSERT_EQ(todos.size(), 2);
    ASSERT_TRUE(asiento(todos, "000125"));
    EXPECT_EQ(asiento(todos, "000125")->lineas, ordenadas({"D 51200101 3,200.00", "C 11100201 3,200.00"}));
}

TEST_F(TrasladoChequesDb, ARefusedWindowStaysUntilEscAndTheNextOpeningRunsAnew)
{
    // An unmapped line on 702 makes the opening stop with one message and leaves the window open.
    linea(702, "010101000100999", m("15.00"));
    frmImpFromPres22* w = abre();
    ASSERT_TRUE(w);
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(w->windowTitle(), "Transferencia de Movimiento desde Presupuesto");
    // The range defaults to the month in process, written as dd/MM/yyyy.
    EXPECT_EQ(w->txtFecha->text(), "01/03/2026");
    EXPECT_EQ(w->txtFecha2->text(), "31/03/2026");
    // The end date box sits to the left of the start date box.
    EXPECT_LT(w->txtFecha2->x(), w->txtFecha->x());
    EXPECT_TRUE(w->cmdBuscar->isHidden());
    // The buttons lie below the client area: only Esc closes the window.
    EXPECT_GE(w->cmdOk->y(), w->height());
    EXPECT_GE(w->cmdSalir->y(), w->height());
    EXPECT_EQ(w->cmdOk->text(), "Transferir Datos");
    EXPECT_EQ(w->cmdSalir->text(), "Cancelar");

    // The hidden search button only checks the date.
    boxes.clear();
    // With a valid date the search raises no message.
    w->cmdBuscar_Click();
    EXPECT_TRUE(boxes.shown().isEmpty());
    // February 31 does not exist, so the check refuses it.
    w->txtFecha->setText("31/02/2026");
    w->cmdBuscar_Click();
    EXPECT_EQ(boxes.texts(), QStringList{"Debe ingresar una fecha correcta."});

    // Shown again while open, it only comes to the front.
    boxes.clear();
    EXPECT_EQ(abre(), w);
    EXPECT_TRUE(boxes.shown().isEmpty());

    // Esc sent to the grid closes the window.
    w->Flex->setFocus();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->Flex, &esc);
    EXPECT_FALSE(abierta());

    // Once closed, the next opening runs everything again.
    con().ExecuteAction("delete from MovPresEgDet where CtaEgreso = '010101000100999'");
    boxes.clear();
    EXPECT_FALSE(abre());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(asientos().size(), 2);
    EXPECT_TRUE(sinMarcosVisibles());
}

TEST_F(TrasladoChequesDb, ADeletedEntryHandsItsChequeBackAndTheNextRunWritesItAgain)
{
    EXPECT_FALSE(abre());
    const QVector<Asiento> antes = asientos();
    ASSERT_EQ(antes.size(), 2);
    // Opened directly, without the treasury run, 000125 took key 5 and 000126 key 6.
    const qint64 llave = asiento(antes, "000125")->llave;
    // Deleting the entry through the journal unmarks only the movement it came from (701).
    const Partidas::Resultado borrado = Partidas::Borra(con(), llave, Partidas::Carga(con(), llave));
    ASSERT_TRUE(borrado.hecho) << borrado.rechazo.toStdString();
    EXPECT_EQ(marcado(701), 0);
    EXPECT_EQ(marcado(702), 1);

    EXPECT_FALSE(abre());
    const QVector<Asiento> despues = asientos();
    ASSERT_EQ(despues.size(), 2);
    // The rewrite takes key 7: the counter had reached 6 and a deleted key is not used again.
    EXPECT_EQ(asiento(despues, "000125")->llave, 7);
    EXPECT_EQ(asiento(despues, "000125")->lineas, ordenadas({"D 51200101 3,200.00", "C 11100201 3,200.00"}));
    EXPECT_EQ(marcado(701), 1);
}

TEST_F(TrasladoChequesDb, OnlyTheMovementsReadAreHandedOverAndAChequeTakenMeanwhileUndoesTheRun)
{
    Connection& c = con();
    const QDate desde(2026, 3, 1), hasta(2026, 3, 31);

    // Another workstation hands cheque 701 over between the search and the write.
    ChequesPresupuesto::Busqueda b = ChequesPresupuesto::BuscaMovimientos(c, desde, hasta);
    ASSERT_TRUE(b.completa);
    EXPECT_EQ(b.cheques, (QVector<qint64>{701, 702}));
    EXPECT_EQ(b.otros, (QVector<qint64>{703}));
    // The mark set here stands for another workstation sending 701 after the search.
    c.ExecuteAction("update MovPresEgEnc set SentToCont = 1 where SeqMovPresEg = 701");
    ChequesPresupuesto::Generacion g = ChequesPresupuesto::GeneraPartidas(c, b, desde, desde);
    // The whole run is undone: 702 and 703 stay unmarked and the counter stays at 4.
    EXPECT_FALSE(g.grabada);
    EXPECT_EQ(g.mensaje, "Los movimientos ya fueron trasladados desde otra estación de trabajo. No se grabó ninguna partida.");
    EXPECT_TRUE(asientos().isEmpty());
    EXPECT_EQ(marcado(702), 0);
    EXPECT_EQ(marcado(703), 0);
    EXPECT_EQ(contador(), 4);

    // A movement recorded after the search stays pending.
    c.ExecuteAction("update MovPresEgEnc set SentToCont = 0");
    b = ChequesPresupuesto::BuscaMovimientos(c, desde, hasta);
    // 810 and 811 fall in the range but came after the search, so they are neither written nor
    // marked.
    movimiento(810, QDate(2026, 3, 20), "000130", "OP-050", "Despues de la busqueda", "11100201");
    linea(810, kEnergia, m("12.00"));
    movimiento(811, QDate(2026, 3, 20), "TR-0008", "", "Traslado posterior", "11100201", "TR");
    g = ChequesPresupuesto::GeneraPartidas(c, b, desde, desde);
    ASSERT_TRUE(g.grabada) << g.mensaje.toStdString();
    EXPECT_EQ(asientos().size(), 2);
    for (int seq : {701, 702, 703})
        EXPECT_EQ(marcado(seq), 1) << seq;
    EXPECT_EQ(marcado(810), 0);
    EXPECT_EQ(marcado(811), 0);
}

TEST_F(TrasladoChequesDb, TheGenerationRefusesBeforeWritingAnything)
{
    const QDate desde(2026, 3, 1), hasta(2026, 3, 31);
    const ChequesPresupuesto::Busqueda buena = ChequesPresupuesto::BuscaMovimientos(con(), desde, hasta);
    // A search marked as done that found no rows.
    ChequesPresupuesto::Busqueda vacia;
    vacia.hecha = true;
    // Changing the last row's credit to 1.00 makes the totals differ.
    ChequesPresupuesto::Busqueda descuadrada = buena;
    descuadrada.filas.last().credito = *Money::parse("1.00");
    struct Case { const char* caso; ChequesPresupuesto::Busqueda b; QDate desde; QString mensaje; };
    const Case cases[] = {
        {"no search", ChequesPresupuesto::Busqueda(), desde,
         "Primero digite la fecha, y despues pulse el boton buscar, para mostrar asientos...!"},
        {"no rows", vacia, desde, "no existen registros para generar...!"},
        {"a range before the period", buena, QDate(2026, 2, 28), "Periodo contable, para estos datos ya esta cerrado...!"},
        {"unequal totals", descuadrada, desde, "Existe un error en el cuadre de partidas. Verifique e intente de nuevo."},
    };
    for (const Case& k : cases) {
        // Every refusal leaves no entry and no mark.
        const ChequesPresupuesto::Generacion g = ChequesPresupuesto::GeneraPartidas(con(), k.b, k.desde, desde);
        EXPECT_FALSE(g.grabada) << k.caso;
        EXPECT_EQ(g.mensaje, k.mensaje) << k.caso;
        EXPECT_TRUE(asientos().isEmpty()) << k.caso;
        EXPECT_EQ(marcados(), 0) << k.caso;
    }

    // The period the write reads applies as well: a month closed meanwhile.
    con().ExecuteAction("update ParametroCont set MesActivoInicio = ?, MesActivoFin = ?", {QDate(2026, 4, 1), QDate(2026, 4, 30)});
    const ChequesPresupuesto::Generacion g = ChequesPresupuesto::GeneraPartidas(con(), buena, desde, desde);
    EXPECT_EQ(g.mensaje, "Periodo contable, para estos datos ya esta cerrado...!");
    EXPECT_TRUE(asientos().isEmpty());
    EXPECT_EQ(marcados(), 0);
}

namespace {
// Answers the real message boxes of a run as a person does, with a mouse
// click on "Aceptar", once each has been up longer than the delay after
// which a progress dialog shows itself. It notes whether the box was on top
// and whether a progress dialog was on screen with it; a click that did not
// reach the box is noted too, and the box is then closed another way so
// that the run can end.
class Contestador {
public:
    struct Vista {
        QString texto;
        // True when the box was the active modal widget at the time it was read.
        bool encima = false;
        // True when a visible QProgressDialog was on screen with the box.
        bool conProgreso = false;
        // Set to false when the click left the box up for more than 500 ms.
        bool atendida = true;
    };
    // Each box answered, in the order it appeared.
    QList<Vista> vistas;

    Contestador()
    {
        // Polls every 50 ms. Qt timers also fire inside the event loop of a modal box, so the
        // polling goes on while the box blocks the run.
        QObject::connect(&reloj_, &QTimer::timeout, [this] { mira(); });
        reloj_.start(50);
    }

private:
    // Each box goes through three stages: first seen, clicked after 1400 ms, and closed another
    // way if it is still up 500 ms after the click.
    void mira()
    {
        // Keeps the last visible message box among the top-level widgets.
        QMessageBox* caja = nullptr;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* m = qobject_cast<QMessageBox*>(t); m && m->isVisible())
                caja = m;
        // A new box, or none where there was one, restarts the timing and clears the click.
        if (caja != actual_) {
            actual_ = caja;
            pulsada_ = false;
            desde_.start();
            return;
        }
        if (!caja)
            return;
        if (!pulsada_) {
            // Waits 1400 ms from first sight, about 28 polls.
            if (desde_.elapsed() < 1400)
                return;
            Vista v;
            v.texto = caja->text();
            v.encima = QApplication::activeModalWidget() == caja;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (qobject_cast<QProgressDialog*>(t) && t->isVisible())
                    v.conProgreso = true;
            vistas << v;
            QAbstractButton* aceptar = nullptr;
            for (QAbstractButton* b : caja->buttons())
                if (b->text() == QLatin1String("Aceptar"))
                    aceptar = b;
            // With no "Aceptar" button nothing is clicked, but the box is still marked as clicked,
            // so the fallback closes it 500 ms later.
            if (aceptar)
                QTest::mouseClick(aceptar, Qt::LeftButton);
            pulsada_ = true;
            desde_.restart();
            return;
        }
        // The same box is still up after the click. The view is noted as unanswered, progress
        // dialogs are cancelled and the first button is clicked directly.
        if (desde_.elapsed() > 500) {
            vistas.last().atendida = false;
            for (QWidget* t : QApplication::topLevelWidgets())
                if (auto* p = qobject_cast<QProgressDialog*>(t))
                    p->cancel();
            caja->buttons().first()->click();
        }
    }

    QTimer reloj_;
    QMessageBox* actual_ = nullptr;
    bool pulsada_ = false;
    QElapsedTimer desde_;
};
} // namespace

TEST_F(TrasladoChequesDb, EveryMessageOfTheOpeningIsOnTopAndItsAceptarAnswersTheFirstClick)
{
    struct Caso { const char* caso; std::function<void()> prepara; QStringList mensajes; };
    const Caso casos[] = {
        {"an expense code without ledger account",
         [this] { linea(702, "010101000100999", m("15.00")); },
         {"Cuenta contable definida para la cuenta de egreso: 010101000100999 no encontrada."}},
        {"nothing pending: the search and then the generation say so",
         [this] { sinMovimientosDemo(); },
         {ChequesPresupuesto::kNingunRegistro, ChequesPresupuesto::kSinRegistros}},
    };
    for (const Caso& c : casos) {
        c.prepara();
        // Turns off the fixture's recording of boxes so that real ones appear, and restores it
        // after the opening has returned.
        setMessageBoxes(nullptr);
        // Created before the opening so that its timer is running while the boxes show.
        Contestador contestador;
        frmImpFromPres22* w = abre();
        setMessageBoxes(&boxes);
        ASSERT_TRUE(w) << c.caso;
        QStringList textos;
        for (const Contestador::Vista& v : contestador.vistas) {
            textos << v.texto;
            EXPECT_TRUE(v.encima) << c.caso << ": " << v.texto.toStdString();
            EXPECT_FALSE(v.conProgreso) << c.caso << ": " << v.texto.toStdString();
            EXPECT_TRUE(v.atendida) << c.caso << ": " << v.texto.toStdString();
        }
        EXPECT_EQ(textos, c.mensajes) << c.caso;
        EXPECT_TRUE(asientos().isEmpty()) << c.caso;
        EXPECT_EQ(marcados(), 0) << c.caso;
        w->cmdSalir->click();
        // Lets the closed window go before the next case.
        eventos();
    }
}

TEST_F(TrasladoChequesDb, StoppingTheProgressLeavesNothingWritten)
{
    const QDate desde(2026, 3, 1), hasta(2026, 3, 31);
    // `para(n)` lets steps below n go on and stops at step n; for example `para(1)` stops at the
    // first step.
    auto para = [](int enPaso) { return [enPaso](int paso, int) { return paso < enPaso; }; };
    // -1 means the check was stopped. Let past step 4, it gives 0 on the demo data.
    EXPECT_EQ(ChequesPresupuesto::RevisaCuentas(con(), desde, hasta, para(1)), -1);
    EXPECT_EQ(ChequesPresupuesto::RevisaCuentas(con(), desde, hasta, para(5)), 0);
    // A stopped search counts as cancelled and not complete.
    const ChequesPresupuesto::Busqueda cortada = ChequesPresupuesto::BuscaMovimientos(con(), desde, hasta, para(3));
    EXPECT_TRUE(cortada.cancelada);
    EXPECT_FALSE(cortada.completa);
    const ChequesPresupuesto::Busqueda b = ChequesPresupuesto::BuscaMovimientos(con(), desde, hasta);
    // Stopping the generation at step 1, 2 or 3 writes nothing, shows no message and leaves the
    // counter at 4.
    for (int enPaso : {1, 2, 3}) {
        const ChequesPresupuesto::Generacion g = ChequesPresupuesto::GeneraPartidas(con(), b, desde, desde, para(enPaso));
        EXPECT_TRUE(g.cancelada) << enPaso;
        EXPECT_TRUE(g.mensaje.isEmpty()) << enPaso;
        EXPECT_TRUE(asientos().isEmpty()) << enPaso;
        EXPECT_EQ(marcados(), 0) << enPaso;
        EXPECT_EQ(contador(), 4) << enPaso;
    }
}

// A window left open by a refusal shows what the search found.
class TrasladoChequesGridDb : public TrasladoChequesBase {
protected:
    void SetUp() override
    {
        TrasladoChequesBase::SetUp();
        sinMovimientosDemo();
        // Cheque "12" on order "7" has two lines.
        movimiento(801, QDate(2026, 3, 5), "12", "7", "Cheque doce", "11100201");
        linea(801, kEnergia, m("1234.50"));
        linea(801, kSueldos, m("100.00"));
        // A cheque number of blanks, so the search refuses the run and the window stays open with
        // its grid.
        movimiento(802, QDate(2026, 3, 5), "  ", "8", "Sin numero", "11100202");
        linea(802, kEnergia, m("10.00"));
        // A cheque without lines and without bank account: its bank row has no account.
        movimiento(803, QDate(2026, 3, 6), "13", "9", "Sin cuenta", "");
        // Not null, because of the refusal.
        w = abre();
    }
    frmImpFromPres22* w = nullptr;
};

TEST_F(TrasladoChequesGridDb, TheGridShowsTheLinesSortedWithTheirTotals)
{
    ASSERT_TRUE(w);
    EXPECT_EQ(boxes.texts(), QStringList{ChequesPresupuesto::MensajeSinCheque(802)});
    // The document column joins the cheque number and the order: "12" and "7" give "127", and "  "
    // and "8" give "  8".
    const QStringList rows[] = {
        // A movement's lines in the order of their expense codes.
        {"1", "05/03/2026", "127", "51100101", "SUELDOS Y SALARIOS PERMANENTES", "100.00", "", "NoModify"},
        {"2", "05/03/2026", "127", "51200101", "ENERGIA ELECTRICA", "1,234.50", "", "NoModify"},
        {"3", "05/03/2026", "127", "11100201", "BANCO UNO CUENTA DE CHEQUES", "", "1,334.50", "NoModify"},
        {"4", "05/03/2026", "  8", "51200101", "ENERGIA ELECTRICA", "10.00", "", "NoModify"},
        {"5", "05/03/2026", "  8", "11100202", "BANCO UNO CUENTA DE AHORRO", "", "10.00", "NoModify"},
        {"6", "06/03/2026", "139", "", "", "", "0.00", "NoModify"},
    };
    ASSERT_EQ(w->Flex->rowCount(), 6);
    ASSERT_EQ(w->Flex->columnCount(), 8);
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 8; ++c)
            EXPECT_EQ(celda(w, r, c), rows[r][c]) << r << "," << c;
    const QStringList headers = {"", "Fecha", "# Doc.", "Cuenta", "Descripcion", "Debitos", "Creditos", ""};
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(w->Flex->horizontalHeaderItem(c)->text(), headers[c]);
    // The first column holds the row number and stays hidden.
    EXPECT_TRUE(w->Flex->isColumnHidden(0));
    EXPECT_TRUE(w->Flex->item(0, 5)->textAlignment() & Qt::AlignRight);
    EXPECT_TRUE(w->Flex->item(2, 6)->textAlignment() & Qt::AlignRight);
    // Equal neighbours of the date and document columns are merged.
    EXPECT_EQ(w->Flex->rowSpan(0, 1), 5);
    EXPECT_EQ(w->Flex->rowSpan(5, 1), 1);
    EXPECT_EQ(w->Flex->rowSpan(0, 2), 3);
    EXPECT_EQ(w->Flex->rowSpan(3, 2), 2);
    EXPECT_EQ(w->Flex->rowSpan(0, 3), 1);
    // Debits are 100.00 + 1,234.50 + 10.00 = 1,344.50; credits are 1,334.50 + 10.00 + 0.00, the
    // same.
    EXPECT_EQ(w->lblTotalDebitos->text(), "1,344.50");
    EXPECT_EQ(w->lblTotalCreditos->text(), "1,344.50");
    EXPECT_TRUE(asientos().isEmpty());
    EXPECT_EQ(marcados(), 0);
}

TEST_F(TrasladoChequesGridDb, TheCounterpartDialogAnswersTheRowThatAskedForItAndNothingIsWritten)
{
    ASSERT_TRUE(w);
    const Money monto = *Money::parse("25.00");
    // Fills RetornoSeleccion as the counterpart dialog would, then activates the window so that it
    // reads the answer.
    auto responde = [&](const char* cuenta) {
        RetornoSeleccion.sCtaRetorno = QLatin1String(cuenta);
        RetornoSeleccion.cMontoRetorno = monto;
        RetornoSeleccion.sRetorno = QStringLiteral("Data");
        w->Form_Activate();
    };
    // Returns whether double-clicking that cell requested "frmTrPresEg".
    auto dobleClic = [&](int fila, int col) {
        WindowRegistry::instance().clearRequested();
        w->Flex->setCurrentCell(fila, col);
        w->Flex_DblClick();
        return pedida("frmTrPresEg");
    };

    // Only the account cell of a row without account asks for the dialog.
    EXPECT_FALSE(dobleClic(2, 3));
    EXPECT_FALSE(dobleClic(5, 4));
    EXPECT_TRUE(dobleClic(5, 3));

    // The answer goes to that row, wherever the cursor stands now.
    w->Flex->setCurrentCell(0, 1);
    responde("11100202");
    EXPECT_EQ(celda(w, 5, 3), "11100202");
    EXPECT_EQ(celda(w, 5, 4), "BANCO UNO CUENTA DE AHORRO");
    // The credit becomes the answer's 25.00, so the credit total is 1,344.50 + 25.00 = 1,369.50.
    EXPECT_EQ(celda(w, 5, 6), "25.00");
    EXPECT_EQ(celda(w, 0, 3), "51100101");
    EXPECT_EQ(w->busqueda().filas[5].cuenta, "11100202");
    EXPECT_EQ(w->busqueda().filas[5].credito, monto);
    EXPECT_EQ(w->lblTotalDebitos->text(), "1,344.50");
    EXPECT_EQ(w->lblTotalCreditos->text(), "1,369.50");
    // The account and the marker are cleared once used; the amount is left as it was.
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());
    EXPECT_TRUE(RetornoSeleccion.sRetorno.isEmpty());
    EXPECT_EQ(RetornoSeleccion.cMontoRetorno, monto);

    // An answer nobody asked for, or for a row a new search has replaced,
    // goes nowhere.
    responde("11100101");
    EXPECT_EQ(celda(w, 5, 3), "11100202");
    EXPECT_TRUE(RetornoSeleccion.sRetorno.isEmpty());
    // A new search rebuilds the rows, so row 5 is without account again.
    ASSERT_TRUE(w->BuscaMovimientos());
    EXPECT_EQ(celda(w, 5, 3), "");
    EXPECT_TRUE(dobleClic(5, 3));
    // The request was made before this search, so its answer is dropped and the credit total goes
    // back to 1,344.50.
    ASSERT_TRUE(w->BuscaMovimientos());
    responde("11100101");
    EXPECT_EQ(celda(w, 5, 3), "");
    EXPECT_EQ(w->lblTotalCreditos->text(), "1,344.50");

    // Without an answer waiting, a picked account goes to the box that has the focus.
    RetornoSeleccion.sCtaRetorno = QStringLiteral("11100101");
    w->txtFecha2->setFocus();
    w->Form_Activate();
    EXPECT_EQ(w->txtFecha2->text(), "11100101");
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());

    EXPECT_TRUE(asientos().isEmpty());
    EXPECT_EQ(marcados(), 0);
    // The completed account stays in the grid and is never written back to the budget row.
    EXPECT_EQ(con().scalar("select CtaBanco from MovPresEgEnc where SeqMovPresEg = 803").toString(), "");
}

// A pending cheque whose bank account is not valid, or whose line maps to
// an account missing from the chart, sends the user to complete them; the
// checks look only at unsent cheques of the month that have lines.
struct Revision {
    // Printed by PrintTo as the case's name.
    const char* caso;
    const char* fecha;      // ISO
    const char* tipo;
    const char* banco;      // nullptr: NULL
    const char* codigo;     // the line's expense code; nullptr: no line
    // Whether the checks send the user to complete the bank accounts.
    bool hallazgo;
    const char* lineas;     // the entry of cheque 000900 when written ("" header only, nullptr none)
    int marca;              // SentToCont of the movement afterwards
};

// GoogleTest uses this to print the parameter in its failure output, so only the case label shows.
void PrintTo(const Revision& r, std::ostream* os) { *os << r.caso; }

class TrasladoChequesRevisionDb : public TrasladoChequesBase, public ::testing::WithParamInterface<Revision> {};

TEST_P(TrasladoChequesRevisionDb, ChecksOfTheBankAccountsBeforeAnythingIsWritten)
{
    const Revision& k = GetParam();
    // Maps an expense code to 59999999 for the case whose line goes to an account missing from the
    // chart.
    con().ExecuteAction("insert into CatalogoEgreso (CtaEgreso, CtaContable) values ('010101000100888', '59999999')");
    // Movement 801 is the cheque 000900 under test, on top of the demo cheques.
    movimiento(801, QDate::fromString(QLatin1String(k.fecha), Qt::ISODate), "000900", "OP-900", "Prueba",
               k.banco ? QVariant(QString::fromLatin1(k.banco)) : QVariant(), QString::fromLatin1(k.tipo));
    if (k.codigo)
        linea(801, QString::fromLatin1(k.codigo), m("50.00"));

    frmImpFromPres22* w = abre();
    EXPECT_FALSE(w) << "the window closes either way";
    EXPECT_FALSE(abierta());
    // The completion of the bank accounts stays open for the user.
    EXPECT_TRUE(sinMarcosVisibles(WindowRegistry::instance().find("FrmCtaBanco")));
    EXPECT_EQ(bool(WindowRegistry::instance().find("FrmCtaBanco")), k.hallazgo);
    EXPECT_EQ(pedida("FrmCtaBanco"), k.hallazgo);
    if (k.hallazgo) {
        // When no completion window is registered, a message says the option is not available.
        if (!WindowRegistry::instance().has("FrmCtaBanco")) {
            EXPECT_EQ(boxes.texts(), QStringList{"Opción no disponible todavía."});
        }
        // A finding stops the run before anything is written: no entries, no marks, the counter
        // still at 4.
        EXPECT_TRUE(asientos().isEmpty());
        EXPECT_EQ(marcados(), 0);
        EXPECT_EQ(contador(), 4);
        return;
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    const QVector<Asiento> todos = asientos();
    // With no finding, the demo cheques are written as usual.
    EXPECT_TRUE(asiento(todos, "000125"));
    EXPECT_TRUE(asiento(todos, "000126"));
    const Asiento* prueba = asiento(todos, "000900");
    // A null `lineas` expects no entry for 000900 at all.
    if (!k.lineas) {
        EXPECT_FALSE(prueba);
    } else {
        ASSERT_TRUE(prueba);
        EXPECT_EQ(prueba->lineas.join("|"), QLatin1String(k.lineas));
    }
    EXPECT_EQ(marcado(801), k.marca);
}

// The cases of another month, another type and no lines pass with an empty bank account because
// the checks skip them. The no-lines cheque gives a header only, and a bank account with trailing
// blanks is written without them.
INSTANTIATE_TEST_SUITE_P(
    Transferencia, TrasladoChequesRevisionDb,
    ::testing::Values(
        Revision{"an empty bank account", "2026-03-20", "CK", "", kEnergia, true, nullptr, 0},
        Revision{"a bank account of blanks", "2026-03-20", "CK", "   ", kEnergia, true, nullptr, 0},
        Revision{"no bank account", "2026-03-20", "CK", nullptr, kEnergia, true, nullptr, 0},
        Revision{"a bank account not in the chart", "2026-03-20", "CK", "99999999", kEnergia, true, nullptr, 0},
        Revision{"a line mapped to an account not in the chart", "2026-03-20", "CK", "11100201", "010101000100888",
                 true, nullptr, 0},
        Revision{"another month", "2026-02-20", "CK", "", kEnergia, false, nullptr, 0},
        Revision{"another type", "2026-03-20", "TR", "", kEnergia, false, nullptr, 1},
        Revision{"no lines", "2026-03-20", "CK", "", nullptr, false, "", 1},
        Revision{"trailing blanks after a good account", "2026-03-20", "CK", "11100201  ", kEnergia, false,
                 "C 11100201 50.00|D 51200101 50.00", 1}));
