// The one-day budget transfer: search a day, complete the counterparts
// through the counterpart dialog, write one entry per cheque number and hand
// the day's movements over.
#include "TransferenciaFixture.h"

#include "platform/forms/Forms.h"
#include "transfers/ChequesDelDia.h"
#include "transfers/LotePartidas.h"
#include "transfers/VentanaTraslado.h"
#include "transfers/frmImpFromPres.h"
#include "transfers/frmTrPresEg.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace transferencia;

namespace {
const char* const kSinBusqueda = "Primero digite la fecha, y despues pulse el boton buscar, para mostrar asientos...!";
const char* const kSinRegistros = "no existen registros para generar...!";
const char* const kNinguno = "Ningun registro fue encontrado para el día solicitado..!";
const char* const kPregunta = "Realmente desea generar estos asientos contables...?";
const char* const kGenerados = "Asientos han sido generados exitosamente...!";
const char* const kDescuadre = "Existe un error en el cuadre de partidas. Verifique e intente de nuevo.";
} // namespace

class ImpFromPresDb : public TransferenciaBase {
protected:
    void SetUp() override
    {
        TransferenciaBase::SetUp();
        // 20 March: cheque 1001 with two lines, 1002 with one, a transfer and
        // a cheque without lines; 21 March another cheque.
        movimiento(801, marzo(20), "1001", "OP-1", "Compra de papeleria", "11100201");
        linea(801, kEnergia, m("100.00"));
        linea(801, kSueldos, m("250.00"));
        movimiento(802, marzo(20), "1002", "OP-2", "", "11100201");
        linea(802, kEnergia, m("75.00"));
        movimiento(803, marzo(20), "TR-9", "", "Traslado", "11100201", "TR");
        linea(803, kEnergia, m("5.00"));
        movimiento(804, marzo(20), "1004", "OP-4", "Sin lineas", "11100201");
        movimiento(805, marzo(21), "1005", "OP-5", "Otro dia", "11100201");
        linea(805, kEnergia, m("9.00"));
    }

    frmImpFromPres* ventana() { return abre<frmImpFromPres>("frmImpFromPres"); }
    static bool busca(frmImpFromPres* w, const QString& fecha)
    {
        w->txtFecha->setText(fecha);
        return w->BuscaMovimientos();
    }
    static QStringList filas(const frmImpFromPres* w)
    {
        QStringList out;
        for (int r = 0; r < w->Flex->rowCount(); ++r)
            out << fila(w->Flex, r, 0, 7);
        return out;
    }
    // The grid row of a counterpart of the cheque, in order (0 the first).
    static int contrapartida(const frmImpFromPres* w, const char* cheque, int n = 0)
    {
        for (int r = 0; r < w->Flex->rowCount(); ++r)
            if (celda(w->Flex, r, 2) == QString::fromUtf8(cheque) && celda(w->Flex, r, 5).isEmpty() &&
                !celda(w->Flex, r, 6).isEmpty() && n-- == 0)
                return r;
        return -1;
    }
    bool dobleClic(frmImpFromPres* w, int r, int c)
    {
        WindowRegistry::instance().clearRequested();
        w->Flex->setCurrentCell(r, c);
        w->Flex_DblClick();
        return pedida("frmTrPresEg");
    }
    // The counterpart dialog's answer, as it waits when the window is
    // activated again (the dialog, when open, is gone by then).
    static void responde(frmImpFromPres* w, const QString& cuenta, const char* monto)
    {
        if (auto* d = WindowRegistry::instance().find<frmTrPresEg>("frmTrPresEg"))
            closeChildWindow(d);
        RetornoSeleccion.sCtaRetorno = cuenta;
        RetornoSeleccion.cMontoRetorno = *Money::parse(QLatin1String(monto));
        RetornoSeleccion.sRetorno = QStringLiteral("Data");
        w->Form_Activate();
    }
};

TEST_F(ImpFromPresDb, TheWindowAsDesigned)
{
    frmImpFromPres* w = ventana();
    ASSERT_TRUE(w);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(w->windowTitle(), "Transferencia de Movimiento desde Presupuesto");
    // Wider than designed by what the amount columns and totals need.
    EXPECT_EQ(w->size(), QSize(twipsToPixels(8325 + VentanaTraslado::kMasMontos), twipsToPixels(5805)));
    EXPECT_EQ(w->Label1->text(), "Fecha a Trasladar:");
    EXPECT_TRUE(w->Label1->font().bold());
    EXPECT_EQ(w->txtFecha->inputMask(), "99/99/9999");
    EXPECT_EQ(w->cmdBuscar->toolTip(), "Busca las transacciones para la fecha especificada");
    EXPECT_EQ(w->cmdOk->text(), "Transferir Datos");
    EXPECT_EQ(w->cmdOk->toolTip(), "Ejecuta o graba los datos en partidas");
    EXPECT_EQ(w->cmdSalir->text(), "Cancelar");
    EXPECT_EQ(w->cmdSalir->toolTip(), "Cierra esta ventana");
    EXPECT_EQ(w->Flex->size(), QSize(twipsToPixels(8055 + VentanaTraslado::kMasMontos), twipsToPixels(3375)));
    const QStringList titulos{"", "Fecha", "# Doc.", "Cuenta", "Descripcion", "Debitos", "Creditos", ""};
    const int anchos[] = {0, 1000, 600, 1000, 3000, 1210, 1210};
    ASSERT_EQ(w->Flex->columnCount(), 8);
    for (int c = 0; c < 8; ++c)
        EXPECT_EQ(w->Flex->horizontalHeaderItem(c)->text(), titulos[c]) << c;
    // The amounts as wide as the widest line, the rest as designed, all in
    // view.
    for (int c = 1; c < 5; ++c)
        EXPECT_EQ(w->Flex->columnWidth(c), twipsToPixels(anchos[c])) << c;
    int columnas = 0;
    for (int c = 1; c < 7; ++c) {
        columnas += w->Flex->columnWidth(c);
        if (c >= 5) {
            EXPECT_GT(w->Flex->columnWidth(c),
                      QFontMetrics(w->Flex->font()).horizontalAdvance(QStringLiteral("-9,999,999,999,999.99")));
        }
    }
    EXPECT_LE(columnas, w->Flex->viewport()->width());
    EXPECT_TRUE(w->Flex->isColumnHidden(0));
    EXPECT_EQ(w->Flex->rowCount(), 1) << "the designed empty row until a search";

    // Esc closes it, writing nothing.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->Flex, &esc);
    eventos();
    EXPECT_FALSE(abierta<frmImpFromPres>("frmImpFromPres"));
}

TEST_F(ImpFromPresDb, TheSearchListsEachLineAsADebitAndAnEmptyCounterpartByCheque)
{
    // A mapped account missing from the chart shows "Error" and is written all the same.
    con().ExecuteAction("insert into CatalogoEgreso (CtaEgreso, CtaContable) values ('010101000100888', '59999999')");
    movimiento(806, marzo(20), "0999", "OP-0", "Cuenta rara", "11100201");
    linea(806, "010101000100888", m("1.50"));

    frmImpFromPres* w = ventana();
    ASSERT_TRUE(w);
    ASSERT_TRUE(busca(w, "20/03/2026"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(filas(w), (QStringList{
                            "1|20/03/2026|0999|59999999|Error|1.50||NoModify",
                            "2|20/03/2026|0999||||0.00|NoModify",
                            "3|20/03/2026|1001|51100101|SUELDOS Y SALARIOS PERMANENTES|250.00||NoModify",
                            "4|20/03/2026|1001|51200101|ENERGIA ELECTRICA|100.00||NoModify",
                            "5|20/03/2026|1001||||0.00|NoModify",
                            "6|20/03/2026|1001||||0.00|NoModify",
                            "7|20/03/2026|1002|51200101|ENERGIA ELECTRICA|75.00||NoModify",
                            "8|20/03/2026|1002||||0.00|NoModify",
                        }))
        << filas(w).join("\n").toStdString();
    EXPECT_EQ(w->lblTotalDebitos->text(), "426.50");
    EXPECT_EQ(w->lblTotalCreditos->text(), "0.00");
    EXPECT_EQ(w->Flex->rowSpan(0, 1), 8);
    EXPECT_EQ(w->Flex->rowSpan(2, 2), 4);
    EXPECT_TRUE(w->Flex->item(2, 5)->textAlignment() & Qt::AlignRight);
    // The movements the generation hands over: the listed cheques, on
    // condition, and every other movement of the day.
    EXPECT_EQ(w->busqueda().movimientos.cheques, (QVector<qint64>{801, 802, 806}));
    EXPECT_EQ(w->busqueda().movimientos.otros, (QVector<qint64>{803, 804}));
}

TEST_F(ImpFromPresDb, ASearchThatStopsOrFindsNothingEmptiesEverything)
{
    struct Caso {
        const char* caso;
        const char* fecha;
        const char* mensaje;
        bool completa;
        const char* generacion;   // what "Transferir Datos" says then
    };
    const Caso casos[] = {
        {"an impossible date", "31/02/2026", "Debe ingresar una fecha correcta.", false, kSinBusqueda},
        {"a half-typed date", "20/03/20", "Debe ingresar una fecha correcta.", false, kSinBusqueda},
        {"a day without pending cheques", "22/03/2026", kNinguno, true, kSinRegistros},
        {"a line without ledger account", "19/03/2026",
         "Cuenta contable definida para la cuenta de egreso: 010101000100999 no encontrada.", false, kSinBusqueda},
    };
    movimiento(807, marzo(19), "1007", "OP-7", "Sin mapeo", "11100201");
    linea(807, kEnergia, m("3.00"));
    linea(807, "010101000100999", m("4.00"));

    frmImpFromPres* w = ventana();
    ASSERT_TRUE(w);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{kSinBusqueda});
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.caso);
        ASSERT_TRUE(busca(w, "20/03/2026"));
        boxes.clear();
        EXPECT_EQ(busca(w, QLatin1String(k.fecha)), k.completa);
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(k.mensaje)});
        EXPECT_EQ(w->Flex->rowCount(), 1);
        EXPECT_EQ(celda(w->Flex, 0, 3), "");
        EXPECT_EQ(w->lblTotalDebitos->text(), "");
        EXPECT_EQ(w->lblTotalCreditos->text(), "");
        EXPECT_TRUE(w->busqueda().movimientos.filas.isEmpty());
        // The designed empty row opens no dialog.
        EXPECT_FALSE(dobleClic(w, 0, 3));
        boxes.clear();
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), QStringList{QLatin1String(k.generacion)});
    }
    EXPECT_TRUE(asientos("C").isEmpty());
    EXPECT_EQ(marcados(), 0);
}

TEST_F(ImpFromPresDb, TheDialogCompletesACounterpartAndTheEntriesAreWritten)
{
    frmImpFromPres* w = ventana();
    ASSERT_TRUE(w);
    ASSERT_TRUE(busca(w, "20/03/2026"));
    // The date box changed after the search: the day searched still counts.
    w->txtFecha->setText("01/02/2026");

    // Only the empty account of a searched row opens the dialog, for the
    // row's cheque and the day searched.
    EXPECT_FALSE(dobleClic(w, 0, 3)) << "a filled account";
    EXPECT_FALSE(dobleClic(w, contrapartida(w, "1001"), 4)) << "another column";
    ASSERT_TRUE(dobleClic(w, contrapartida(w, "1001"), 3));
    auto* d = abierta<frmTrPresEg>("frmTrPresEg");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->sDoc, "1001");
    EXPECT_EQ(d->dFecha, marzo(20));
    EXPECT_EQ(d->lblTotal->text(), "350.00");
    d->txtCtaContable->setText("11100202");
    d->btn_Aceptar->click();
    eventos();
    // The main window activates the opener again, which takes the answer.
    const int r = contrapartida(w, "1001");
    EXPECT_EQ(fila(w->Flex, r, 3, 6), "11100202|BANCO UNO CUENTA DE AHORRO||350.00");
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());
    EXPECT_TRUE(RetornoSeleccion.sRetorno.isEmpty());
    EXPECT_EQ(w->lblTotalDebitos->text(), "425.00");
    EXPECT_EQ(w->lblTotalCreditos->text(), "350.00");

    // Cheque 1002 still lacks its counterpart: the totals differ.
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), (QStringList{kPregunta, kDescuadre}));
    EXPECT_EQ(boxes.shown().value(0).buttons, MsgButtons::YesNo);
    EXPECT_EQ(boxes.shown().value(0).icon, MsgIcon::Question);
    EXPECT_EQ(boxes.shown().value(0).title, "Cuidado..!");

    ASSERT_TRUE(dobleClic(w, contrapartida(w, "1002"), 3));
    d = abierta<frmTrPresEg>("frmTrPresEg");
    ASSERT_TRUE(d);
    d->txtCtaContable->setText("11100201");
    d->btn_Aceptar->click();
    eventos();
    EXPECT_EQ(w->lblTotalCreditos->text(), "425.00");

    // A movement recorded after the search stays pending.
    movimiento(809, marzo(20), "1009", "OP-9", "Tarde", "11100201");
    linea(809, kEnergia, m("1.00"));
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), (QStringList{kPregunta, kGenerados}));
    eventos();
    EXPECT_FALSE(abierta<frmImpFromPres>("frmImpFromPres"));

    const QVector<Asiento> todos = asientos("C");
    ASSERT_EQ(todos.size(), 2);
    EXPECT_EQ(todos[0].llave, 5);
    EXPECT_EQ(todos[0].numero, "1001");
    EXPECT_EQ(todos[0].fecha, marzo(20));
    EXPECT_EQ(todos[0].descripcion, "Compra de papeleria");
    EXPECT_EQ(todos[0].origen, "PR");
    // The counterpart left empty is no line.
    EXPECT_EQ(todos[0].lineas, ordenadas({"D 51200101 100.00", "D 51100101 250.00", "C 11100202 350.00"}));
    EXPECT_EQ(todos[1].numero, "1002");
    EXPECT_EQ(todos[1].descripcion, "Transaccion Presupuestaria");
    EXPECT_EQ(todos[1].lineas, ordenadas({"D 51200101 75.00", "C 11100201 75.00"}));
    EXPECT_EQ(contador(), 6);
    for (int seq : {801, 802, 803, 804})
        EXPECT_EQ(marcado(seq), 1) << seq;
    for (int seq : {805, 809, 701, 702, 703})
        EXPECT_EQ(marcado(seq), 0) << seq;
}

TEST_F(ImpFromPresDb, TheAnswerGoesToTheRowThatAskedOrNowhere)
{
    frmImpFromPres* w = ventana();
    ASSERT_TRUE(w);
    ASSERT_TRUE(busca(w, "20/03/2026"));
    const int primera = contrapartida(w, "1001", 0);
    const int segunda = contrapartida(w, "1001", 1);
    const int otra = contrapartida(w, "1002");

    // Answered wherever the cursor stands now.
    ASSERT_TRUE(dobleClic(w, segunda, 3));
    w->Flex->setCurrentCell(0, 1);
    responde(w, "11100202", "350.00");
    EXPECT_EQ(fila(w->Flex, segunda, 3, 6), "11100202|BANCO UNO CUENTA DE AHORRO||350.00");
    EXPECT_EQ(fila(w->Flex, primera, 3, 6), "|||0.00");
    EXPECT_EQ(RetornoSeleccion.cMontoRetorno, *Money::parse("350.00")) << "the amount is only read";

    // An answer nobody asked for goes nowhere, and is taken.
    responde(w, "11100201", "1.00");
    EXPECT_EQ(fila(w->Flex, primera, 3, 6), "|||0.00");
    EXPECT_TRUE(RetornoSeleccion.sRetorno.isEmpty());
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());

    // A filled account opens nothing.
    EXPECT_FALSE(dobleClic(w, segunda, 3));

    // A new search replaces the rows: an answer for the old one is dropped.
    ASSERT_TRUE(dobleClic(w, primera, 3));
    ASSERT_TRUE(busca(w, "20/03/2026"));
    EXPECT_EQ(fila(w->Flex, segunda, 3, 6), "|||0.00");
    responde(w, "11100201", "350.00");
    EXPECT_EQ(fila(w->Flex, primera, 3, 6), "|||0.00");
    EXPECT_EQ(w->lblTotalCreditos->text(), "0.00");

    // While the dialog is open, another row only brings it to the front, and
    // the answer goes to the row that opened it.
    ASSERT_TRUE(dobleClic(w, primera, 3));
    ASSERT_TRUE(dobleClic(w, otra, 3));
    auto* d = abierta<frmTrPresEg>("frmTrPresEg");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->sDoc, "1001");
    responde(w, "", "350.00");
    // Accepted without account: the amount stands, the row can be asked again.
    EXPECT_EQ(fila(w->Flex, primera, 3, 6), "|||350.00");
    EXPECT_EQ(fila(w->Flex, otra, 3, 6), "|||0.00");
    eventos();

    // "Cancelar" in the dialog leaves the row as it was.
    ASSERT_TRUE(dobleClic(w, otra, 3));
    d = abierta<frmTrPresEg>("frmTrPresEg");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->sDoc, "1002");
    d->txtCtaContable->setText("11100201");
    d->btn_Cancelar->click();
    eventos();
    EXPECT_FALSE(abierta<frmTrPresEg>("frmTrPresEg"));
    EXPECT_EQ(fila(w->Flex, otra, 3, 6), "|||0.00");

    // With the totals equal, a line with an amount and no account is refused.
    ASSERT_TRUE(dobleClic(w, otra, 3));
    responde(w, "11100201", "75.00");
    EXPECT_EQ(w->lblTotalCreditos->text(), "425.00");
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(),
              (QStringList{kPregunta, "Existe una línea sin cuenta contable. Verifique e intente de nuevo."}));
    ASSERT_TRUE(dobleClic(w, primera, 3));
    responde(w, "11100201", "350.00");
    EXPECT_EQ(fila(w->Flex, primera, 3, 6), "11100201|BANCO UNO CUENTA DE CHEQUES||350.00");
    EXPECT_TRUE(asientos("C").isEmpty());
    EXPECT_EQ(marcados(), 0);
}

TEST_F(ImpFromPresDb, RefusalsAfterTheQuestionWriteNothing)
{
    // Two cheques of 100: both counterparts of the first complete, none of
    // the second. The grand totals agree; the entries do not.
    movimiento(811, marzo(23), "2001", "OP-21", "Dos lineas", "11100201");
    linea(811, kEnergia, m("50.00"));
    linea(811, kSueldos, m("50.00"));
    movimiento(812, marzo(23), "2002", "OP-22", "Una linea", "11100201");
    linea(812, kEnergia, m("100.00"));
    movimiento(813, QDate(2026, 2, 23), "2003", "OP-23", "Mes cerrado", "11100201");
    linea(813, kEnergia, m("10.00"));

    frmImpFromPres* w = ventana();
    ASSERT_TRUE(w);
    ASSERT_TRUE(busca(w, "23/03/2026"));
    for (int n : {0, 1}) {
        ASSERT_TRUE(dobleClic(w, contrapartida(w, "2001", n), 3));
        responde(w, "11100201", "100.00");
    }
    EXPECT_EQ(w->lblTotalDebitos->text(), w->lblTotalCreditos->text());
    boxes.answer(MsgResult::No);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{kPregunta}) << "No stops";
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), (QStringList{kPregunta, kDescuadre}));

    // A day of a closed month is searched and shown, and refused only after the question.
    ASSERT_TRUE(busca(w, "23/02/2026"));
    ASSERT_TRUE(dobleClic(w, contrapartida(w, "2003"), 3));
    responde(w, "11100201", "10.00");
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), (QStringList{kPregunta, "Periodo contable, para estos datos ya esta cerrado...!"}));

    // Handed over meanwhile by another workstation: nothing stays.
    ASSERT_TRUE(busca(w, "20/03/2026"));
    ASSERT_TRUE(dobleClic(w, contrapartida(w, "1001"), 3));
    responde(w, "11100201", "350.00");
    ASSERT_TRUE(dobleClic(w, contrapartida(w, "1002"), 3));
    responde(w, "11100201", "75.00");
    con().ExecuteAction("update MovPresEgEnc set SentToCont = 1 where SeqMovPresEg = 802");
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), (QStringList{kPregunta, "Los movimientos ya fueron trasladados desde otra estación de "
                                                     "trabajo. No se grabó ninguna partida."}));
    EXPECT_EQ(abierta<frmImpFromPres>("frmImpFromPres"), w);
    EXPECT_TRUE(asientos("C").isEmpty());
    EXPECT_EQ(contador(), 4);
    EXPECT_EQ(marcados(), 1);
}

TEST_F(ImpFromPresDb, BadInputAndAFailingStatement)
{
    sinMovimientosDemo();
    const int ancho = isPostgres() ? 250 : 300;
    const QString largo = (QStringLiteral("Pago a O'Brien ") + QString(ancho, QLatin1Char('z'))).left(ancho);
    movimiento(821, marzo(24), "12'3", "OP'1", largo, "11100201");
    linea(821, kEnergia, m("-30.00"));
    linea(821, kSueldos, m("0.00"));
    linea(821, kSueldos, QVariant());
    // A cheque whose rows are all left out is an entry without lines.
    movimiento(823, marzo(24), "0000", "OP-0", "Cero", "11100201");
    linea(823, kEnergia, m("0.00"));

    frmImpFromPres* w = ventana();
    ASSERT_TRUE(w);
    ASSERT_TRUE(busca(w, "24/03/2026"));
    EXPECT_EQ(w->lblTotalDebitos->text(), "-30.00");
    ASSERT_TRUE(dobleClic(w, contrapartida(w, "12'3"), 3));
    auto* d = abierta<frmTrPresEg>("frmTrPresEg");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->lblTotal->text(), "-30.00");
    d->txtCtaContable->setText("11100201");
    d->btn_Aceptar->click();
    eventos();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), (QStringList{kPregunta, kGenerados}));
    const QVector<Asiento> todos = asientos("C");
    ASSERT_EQ(todos.size(), 2);
    EXPECT_EQ(todos[0].numero, "0000");
    EXPECT_TRUE(todos[0].lineas.isEmpty());
    EXPECT_EQ(todos[1].numero, "12'3");
    EXPECT_EQ(todos[1].descripcion, largo.left(50));
    EXPECT_EQ(todos[1].lineas, ordenadas({"D 51200101 -30.00", "C 11100201 -30.00"}));
    EXPECT_EQ(marcado(823), 1);

    // A statement that fails shows its description and lists nothing.
    w = ventana();
    ASSERT_TRUE(w);
    con().ExecuteAction("drop table CatalogoEgreso");
    boxes.clear();
    movimiento(822, marzo(25), "9", "OP", "x", "11100201");
    linea(822, kEnergia, m("1.00"));
    EXPECT_FALSE(busca(w, "25/03/2026"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(boxes.texts()[0].isEmpty());
    EXPECT_EQ(w->Flex->rowCount(), 1);
}

// Another workstation takes the ledger back to February while the window
// stays open: a cheque of February is written, after the user hears the
// month changed, instead of being refused as a closed month.
TEST_F(ImpFromPresDb, ADayOfAMonthReopenedElsewhereIsWrittenAfterOneNotice)
{
    movimiento(806, QDate(2026, 2, 20), "1006", "OP-6", "Mes reabierto", "11100201");
    linea(806, kEnergia, m("40.00"));
    frmImpFromPres* w = ventana();
    ASSERT_TRUE(w);
    reabreFebreroEnOtraEstacion();

    ASSERT_TRUE(busca(w, "20/02/2026"));
    ASSERT_TRUE(dobleClic(w, contrapartida(w, "1006"), 3));
    responde(w, "11100201", "40.00");
    boxes.clear();
    boxes.answer(MsgResult::Yes);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), (QStringList{kPregunta, "El mes en proceso cambió en otra estación: ahora Febrero del 2026.",
                                          kGenerados}));
    const QVector<Asiento> todos = asientos("C");
    ASSERT_EQ(todos.size(), 1);
    EXPECT_EQ(todos[0].fecha, QDate(2026, 2, 20));
    EXPECT_EQ(marcado(806), 1);
}
