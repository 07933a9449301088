// The one-day treasury transfer: the cash account at every activation, the
// preview of a day's receipts, and the entries written from it.
#include "TransferenciaFixture.h"

#include "platform/forms/Forms.h"
#include "transfers/RecibosTesoreria.h"
#include "transfers/VentanaTraslado.h"
#include "transfers/frmImpFromTes22.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace transferencia;

namespace {
// Tests for the one-day treasury transfer window, run against the database that TransferenciaBase
// prepares. Each test inserts receipts and their detail lines, opens the window and types a date,
// then calls BuscaMovimientos to fill the Flex preview and the two total labels. Clicking cmdOk
// with a scripted answer in boxes then asks whether to write the entries. Every message box is
// recorded, so the expected messages are compared as ordered text lists. The written entries are
// read back through asientos("R"), while reciboMarcado and contador show which receipts were
// marked and how far the counter moved.
const char* const kSinBusqueda = "Primero digite la fecha, y despues pulse el boton buscar, para mostrar asientos...!";
const char* const kSinRegistros = "no existen registros para generar...!";
const char* const kNinguno = "Ningún registro fue encontrado para el día solicitado..!";
const char* const kPregunta = "Realmente desea generar estos asientos contables...?";
const char* const kGenerados = "Asientos han sido generados exitosamente...!";
const char* const kDescuadre = "Existe un error en el cuadre de partidas. Verifique e intente de nuevo.";
const char* const kSinParametros = "Debe definir los parametros contables.";
const char* const kSinCaja = "Debe definir la cuenta contable de caja.";
const char* const kCajaNoExiste =
    "Error: Cuenta contable de tesoreria definida en parametros, no existe en catalogo contable...!";

// One detail line of a receipt: an income code and three amounts as text, which agrega turns into
// money through m, with a null pointer amount becoming an empty QVariant.
struct Det {
    const char* ingreso;
    const char* valor;     // nullptr: NULL
    const char* recargo;
    const char* interes;
};
// anulado and enviado default to 0 and dia to 20, so a receipt is read by a search of 20/03/2026
// unless a case changes one of them, as the annulled, sent and 19th cases do.
struct Rec {
    qint64 numero;
    std::vector<Det> lineas;
    int anulado = 0;
    int enviado = 0;
    int dia = 20;   // of March
};
} // namespace

class ImpFromTes22Db : public TransferenciaBase {
protected:
    // The base set-up runs first so the tables and parameter rows exist before these income codes
    // are added.
    void SetUp() override
    {
        TransferenciaBase::SetUp();
        // Surcharges and interest of each type to accounts of their own.
        con().ExecuteAction("insert into CuentaIngreso (CtaIngreso, CtaContable, Tipo) values ('16101', '11200101', 0)");
        con().ExecuteAction("insert into CuentaIngreso (CtaIngreso, CtaContable, Tipo) values ('16201', '21100101', 0)");
        // With the Serv codes pointing at 16101 and 16201, a type-3 line posts its surcharge to
        // 11200101 and its interest to 21100101, as the second preview case expects.
        con().ExecuteAction("update SystemParam set CtaIngresoRecargoServ = '16101', CtaIngresoIntServ = '16201'");
        // A type without surcharge accounts, a mapping to an account missing
        // from the chart.
        con().ExecuteAction("insert into CuentaIngreso (CtaIngreso, CtaContable, Tipo) values ('17101', '41100102', 2)");
        // A receipt on 18101 is left out of the preview and named as "4003 (18101)" in the
        // unmapped-receipts message.
        con().ExecuteAction("insert into CuentaIngreso (CtaIngreso, CtaContable, Tipo) values ('18101', '49999999', 1)");
    }

    // Returns null when the opening is refused, which the parameterised opening tests check.
    frmImpFromTes22* ventana() { return abre<frmImpFromTes22>("frmImpFromTes22"); }
    // The date must be in txtFecha first because the search reads it from the box; false means the
    // search stopped, as with a missing SystemParam or a failing statement.
    static bool busca(frmImpFromTes22* w, const QString& fecha)
    {
        w->txtFecha->setText(fecha);
        return w->BuscaMovimientos();
    }
    // Receipt, account, debit and credit of each preview row.
    static QStringList filas(const frmImpFromTes22* w)
    {
        QStringList out;
        for (int r = 0; r < w->Flex->rowCount(); ++r)
            out << celda(w->Flex, r, 2) + '|' + fila(w->Flex, r, 3, 3) + '|' + fila(w->Flex, r, 5, 6);
        return out;
    }
    // A null QVariant description, as 4002 gets later, is how the entries test reaches the
    // "Transaccion de Control Tributario" default.
    void agrega(const Rec& r, const QVariant& descripcion = QStringLiteral("Recibo"))
    {
        recibo(r.numero, marzo(r.dia), descripcion, r.anulado, r.enviado);
        auto v = [](const char* t) { return t ? m(t) : QVariant(); };
        for (const Det& d : r.lineas)
            detalle(r.numero, QString::fromLatin1(d.ingreso), v(d.valor), v(d.recargo), v(d.interes));
    }
    // Yes to the question, then "Importar Datos".
    static void importa(frmImpFromTes22* w, ScriptedMessageBoxes& boxes)
    {
        boxes.clear();
        boxes.answer(MsgResult::Yes);
        w->cmdOk->click();
    }
    // Another child window becomes active, then this one: a real activation.
    void reactiva(QWidget* w)
    {
        ASSERT_TRUE(WindowRegistry::instance().show("frmListaCat"));
        mdi->mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(w->parentWidget()));
    }
};

TEST_F(ImpFromTes22Db, TheWindowAsDesignedAndTheDemoDay)
{
    frmImpFromTes22* w = ventana();
    ASSERT_TRUE(w);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(w->windowTitle(), "Transferencia de Movimiento desde Tesorería");
    // The width adds VentanaTraslado::kMasMontos to the 8355-twip design, and both sides are
    // converted with twipsToPixels.
    EXPECT_EQ(w->size(), QSize(twipsToPixels(8355 + VentanaTraslado::kMasMontos), twipsToPixels(5790)));
    EXPECT_EQ(w->Label1->text(), "Fecha a Trasladar:");
    EXPECT_EQ(w->txtFecha->inputMask(), "99/99/9999");
    EXPECT_EQ(w->cmdBuscar->toolTip(), "Busca las transacciones para la fecha especificada");
    EXPECT_TRUE(w->cmdBuscar->text().isEmpty());
    EXPECT_EQ(w->cmdOk->text(), "Importar Datos");
    EXPECT_EQ(w->cmdOk->toolTip(), "Ejecuta o graba los datos en partidas");
    EXPECT_EQ(w->cmdSalir->text(), "Cancelar");
    EXPECT_EQ(w->cmdSalir->toolTip(), "Cierra esta ventana");
    const QStringList titulos{"", "Fecha", "# Rec.", "Cta Ingreso", "Descripcion", "Debitos", "Creditos"};
    ASSERT_EQ(w->Flex->columnCount(), 7);
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(w->Flex->horizontalHeaderItem(c)->text(), titulos[c]);
    EXPECT_TRUE(w->Flex->isColumnHidden(0));
    EXPECT_EQ(w->Flex->rowCount(), 0) << "only the titles until a search";
    // The cash account is read when the window opens, before any search.
    EXPECT_EQ(w->caja().codigo, "11100101");
    EXPECT_EQ(w->caja().nombre, "CAJA GENERAL");

    // The demo receipt of the 3rd: a type-1 line with surcharge and interest.
    ASSERT_TRUE(busca(w, "03/03/2026"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    ASSERT_EQ(w->Flex->rowCount(), 4);
    EXPECT_EQ(fila(w->Flex, 0, 1, 6), "03/03/2026|5001|41100101|IMPUESTO SOBRE BIENES INMUEBLES|0.00|1,200.00");
    EXPECT_EQ(fila(w->Flex, 1, 3, 6), "42100201|RECARGOS||60.00");
    EXPECT_EQ(fila(w->Flex, 2, 3, 6), "42100202|INTERESES MORATORIOS||24.00");
    EXPECT_EQ(fila(w->Flex, 3, 3, 6), "11100101|CAJA GENERAL|1,284.00|");
    // Date and receipt cells span the receipt's four rows, so they are checked on row 0 only.
    EXPECT_EQ(w->Flex->rowSpan(0, 1), 4);
    EXPECT_EQ(w->Flex->rowSpan(0, 2), 4);
    EXPECT_EQ(w->lblTotalDebitos->text(), "1,284.00");
    EXPECT_EQ(w->lblTotalCreditos->text(), "1,284.00");

    // Escape on the grid closes the window; eventos lets the close finish before abierta is asked,
    // and nothing has been written.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w->Flex, &esc);
    eventos();
    EXPECT_FALSE(abierta<frmImpFromTes22>("frmImpFromTes22"));
    EXPECT_TRUE(asientos("R").isEmpty());
}

TEST_F(ImpFromTes22Db, ThePreviewOfADay)
{
    // A table of cases that all search 20/03/2026 on a fresh window, with optional SQL applied
    // before and undone after.
    struct Caso {
        const char* caso;
        std::vector<Rec> recibos;
        QStringList filas;
        const char* debitos;
        const char* creditos;
        QStringList mensajes;        // of the search
        const char* prepara;         // SQL run before, nullptr none
        // SQL that undoes prepara, so the parameters are restored for the cases that follow.
        const char* deshace;
        const char* generacion;      // after Yes, when the case tries it
    };
    // For example, the third case gives surcharges 10 + 20 + 10 = 40 as one 42100201 row and a
    // cash debit of 50 + 60 + 50 + 40 = 200.00. In the type-2 case the surcharge reaches only the
    // debit, giving 110.00 against 100.00, so the import ends with kDescuadre. When the surcharge
    // code is 19101, each receipt keeps its full cash debit (115 and 2, total 117) but only its
    // line credit (101), and the message appears once per receipt.
    const Caso casos[] = {
        {"a type-1 line of 100 with surcharge 10 and interest 5",
         {{4001, {{"11101", "100.00", "10.00", "5.00"}}}},
         {"4001|41100101|0.00|100.00", "4001|42100201||10.00", "4001|42100202||5.00", "4001|11100101|115.00|"},
         "115.00", "115.00", {}, nullptr, nullptr, nullptr},
        {"type 3 goes to the Serv codes",
         {{4001, {{"14101", "100.00", "10.00", "5.00"}}}},
         {"4001|42100101|0.00|100.00", "4001|11200101||10.00", "4001|21100101||5.00", "4001|11100101|115.00|"},
         "115.00", "115.00", {}, nullptr, nullptr, nullptr},
        {"each line a credit; surcharges 10 and 20 of one type one row of 30; NULL counts 0",
         {{4001, {{"11101", "50.00", "10.00", nullptr}, {"11201", "60.00", "20.00", nullptr}, {"11101", "50.00", "10.00", "0"}}}},
         {"4001|41100101|0.00|50.00", "4001|41100102|0.00|60.00", "4001|41100101|0.00|50.00", "4001|42100201||40.00",
          "4001|11100101|200.00|"},
         "200.00", "200.00", {}, nullptr, nullptr, nullptr},
        {"a type-2 surcharge enters only the cash debit",
         {{4001, {{"17101", "100.00", "10.00", nullptr}}}},
         {"4001|41100102|0.00|100.00", "4001|11100101|110.00|"}, "110.00", "100.00", {}, nullptr, nullptr,
         kDescuadre},
        {"0.01 off on thousands",
         {{4001, {{"17101", "1000.00", "0.01", nullptr}}}},
         {"4001|41100102|0.00|1,000.00", "4001|11100101|1,000.01|"}, "1,000.01", "1,000.00", {}, nullptr, nullptr,
         kDescuadre},
        {"a receipt of zero mid-day gets a 0.00 debit",
         {{4001, {{"11101", "0.00", nullptr, nullptr}}}, {4002, {{"11201", "20.00", nullptr, nullptr}}}},
         {"4001|41100101|0.00|0.00", "4001|11100101|0.00|", "4002|41100102|0.00|20.00", "4002|11100101|20.00|"},
         "20.00", "20.00", {}, nullptr, nullptr, nullptr},
        {"the last receipt of zero gets none",
         {{4001, {{"11201", "20.00", nullptr, nullptr}}}, {4002, {{"11101", "0.00", "0", "0"}}}},
         {"4001|41100102|0.00|20.00", "4001|11100101|20.00|", "4002|41100101|0.00|0.00"}, "20.00", "20.00", {},
         nullptr, nullptr, nullptr},
        {"a receipt with a line that does not map is left out whole and named",
         {{4001, {{"11101", "100.00", nullptr, nullptr}, {"99999", "5.00", nullptr, nullptr}}},
          {4002, {{"11201", "30.00", nullptr, nullptr}}},
          {4003, {{"18101", "7.00", nullptr, nullptr}}}},
         {"4002|41100102|0.00|30.00", "4002|11100101|30.00|"}, "30.00", "30.00",
         {"Recibos no trasladados, sus cuentas de ingreso no tienen cuenta contable: 4001 (99999), 4003 (18101)"},
         nullptr, nullptr, nullptr},
        {"a surcharge code missing from CuentaIngreso: no row for it or the later ones, for each receipt",
         {{4001, {{"11101", "100.00", "10.00", "5.00"}}}, {4002, {{"11101", "1.00", "1.00", nullptr}}}},
         {"4001|41100101|0.00|100.00", "4001|11100101|115.00|", "4002|41100101|0.00|1.00", "4002|11100101|2.00|"},
         "117.00", "101.00",
         {"Error en definición de Cuentas de Recargos e Intereses en Modulo de Administración Tributaria.",
          "Error en definición de Cuentas de Recargos e Intereses en Modulo de Administración Tributaria."},
         "update SystemParam set CtaIngresoRecargoImp = '19101'",
         "update SystemParam set CtaIngresoRecargoImp = '15101'", kDescuadre},
        {"an interest account missing from the chart",
         {{4001, {{"11101", "100.00", "10.00", "5.00"}}}},
         {"4001|41100101|0.00|100.00", "4001|42100201||10.00", "4001|11100101|115.00|"}, "115.00", "110.00",
         {"Error en definición de cuenta contable asociada para la cuenta: 15201"},
         "update CuentaIngreso set CtaContable = '49999999' where CtaIngreso = '15201'",
         "update CuentaIngreso set CtaContable = '42100202' where CtaIngreso = '15201'", nullptr},
        {"annulled, sent and other days' receipts are not read",
         {{4100, {{"11101", "5.00", nullptr, nullptr}}, 1, 0},
          {4101, {{"11101", "5.00", nullptr, nullptr}}, 0, 1},
          {4102, {{"11101", "5.00", nullptr, nullptr}}, 0, 0, 19}},
         {}, "", "", {kNinguno}, nullptr, nullptr, kSinRegistros},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.caso);
        // Applied before the receipts are added and the window opens, so the search sees the
        // changed parameters.
        if (k.prepara)
            con().ExecuteAction(QLatin1String(k.prepara));
        for (const Rec& r : k.recibos)
            agrega(r);
        frmImpFromTes22* w = ventana();
        ASSERT_TRUE(w);
        boxes.clear();
        // All cases search the same day; the dia default keeps the receipts on it.
        EXPECT_TRUE(busca(w, "20/03/2026"));
        EXPECT_EQ(boxes.texts(), k.mensajes);
        EXPECT_EQ(filas(w), k.filas);
        EXPECT_EQ(w->lblTotalDebitos->text(), QLatin1String(k.debitos));
        EXPECT_EQ(w->lblTotalCreditos->text(), QLatin1String(k.creditos));
        // Only the cases listed with a generation message try the import, and every one of them
        // must write nothing.
        if (k.generacion) {
            importa(w, boxes);
            // The no-records refusal comes without the question, so it is the only expectation
            // lacking kPregunta; the pointer comparison picks it out.
            const QStringList esperado = k.generacion == kSinRegistros
                                             ? QStringList{QLatin1String(kSinRegistros)}
                                             : QStringList{QLatin1String(kPregunta), QString::fromUtf8(k.generacion)};
            EXPECT_EQ(boxes.texts(), esperado);
            EXPECT_TRUE(asientos("R").isEmpty());
        }
        // Closing and processing events ends this window before the next case opens its own.
        w->cmdSalir->click();
        eventos();
        if (k.deshace)
            con().ExecuteAction(QLatin1String(k.deshace));
        // Details go before headers, and every case numbers its receipts from 4000 up, so the next
        // case starts without this one's receipts.
        con().ExecuteAction("delete from ReciboDet where NumRecibo >= 4000");
        con().ExecuteAction("delete from Recibo where NumRecibo >= 4000");
    }
}

TEST_F(ImpFromTes22Db, TheEntriesOfTheDayAndExactlyTheirReceiptsHandedOver)
{
    // 16 + 44 = 60 characters, with an apostrophe; the entry keeps the first 50 characters.
    const QString larga = QStringLiteral("Pago de O'Brien ") + QString(44, QLatin1Char('x'));   // 60 characters
    agrega({4001, {{"11101", "100.00", "10.00", "5.00"}}}, larga);
    agrega({4002, {{"11201", "50.00", nullptr, nullptr}}}, QVariant());
    // An empty description and a null one both fall back to the default text, while the three
    // spaces of 4004 are kept.
    agrega({4003, {{"14101", "0.00", nullptr, nullptr}}}, QStringLiteral(""));
    agrega({4004, {{"11201", "20.00", "0", "0"}}}, QStringLiteral("   "));
    // The annulled 4005 and 4006 with its unmapped 99999 line are both kept out of the entries.
    recibo(4005, marzo(20), "Anulado", 1);
    detalle(4005, "11101", m("9.00"));
    recibo(4006, marzo(20), "Excluido");
    detalle(4006, "99999", m("9.00"));

    frmImpFromTes22* w = ventana();
    ASSERT_TRUE(w);
    // Before any search the import only reminds the user to search.
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{kSinBusqueda});
    ASSERT_TRUE(busca(w, "20/03/2026"));
    // Recorded after the search, and the date box changed: the search's day
    // and receipts count.
    agrega({4007, {{"11201", "3.00", nullptr, nullptr}}});
    w->txtFecha->setText("01/02/2026");
    boxes.clear();
    // Answering No writes nothing and shows only the question.
    boxes.answer(MsgResult::No);
    w->cmdOk->click();
    EXPECT_EQ(boxes.texts(), QStringList{kPregunta});
    EXPECT_EQ(boxes.shown().value(0).title, "Cuidado..!");
    EXPECT_EQ(boxes.shown().value(0).icon, MsgIcon::Question);
    EXPECT_TRUE(asientos("R").isEmpty());

    // With Yes the entries are written from the search's day and receipts, despite the later
    // receipt and the edited date.
    importa(w, boxes);
    EXPECT_EQ(boxes.texts(), (QStringList{kPregunta, kGenerados}));
    // After a successful import the window closes once events are processed.
    eventos();
    EXPECT_FALSE(abierta<frmImpFromTes22>("frmImpFromTes22"));

    const QVector<Asiento> todos = asientos("R");
    ASSERT_EQ(todos.size(), 4);
    const struct {
        const char* numero;
        QString descripcion;
        QStringList lineas;
    } esperado[] = {
        {"4001", larga.left(50),
         ordenadas({"C 41100101 100.00", "C 42100201 10.00", "C 42100202 5.00", "D 11100101 115.00"})},
        {"4002", "Transaccion de Control Tributario", ordenadas({"C 41100102 50.00", "D 11100101 50.00"})},
        {"4003", "Transaccion de Control Tributario", ordenadas({"C 42100101 0.00", "C 11100101 0.00"})},
        {"4004", "   ", ordenadas({"C 41100102 20.00", "D 11100101 20.00"})},
    };
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(esperado[i].numero);
        // The counter is 4 before the import (it stays 4 when nothing is written), so the four
        // entries take keys 5 to 8 and contador ends at 8.
        EXPECT_EQ(todos[i].llave, 5 + i);
        EXPECT_EQ(todos[i].numero, QLatin1String(esperado[i].numero));
        EXPECT_EQ(todos[i].fecha, marzo(20));
        EXPECT_EQ(todos[i].descripcion, esperado[i].descripcion);
        EXPECT_EQ(todos[i].origen, "TE");
        EXPECT_EQ(todos[i].lineas, esperado[i].lineas);
    }
    EXPECT_EQ(contador(), 8);
    // Only the written receipts are marked; 4007 came after the search, and the demo receipts 5001
    // and 5002 are untouched.
    for (qint64 n : {4001, 4002, 4003, 4004})
        EXPECT_EQ(reciboMarcado(n), 1) << n;
    for (qint64 n : {4005, 4006, 4007, 5001, 5002})
        EXPECT_EQ(reciboMarcado(n), 0) << n;
}

TEST_F(ImpFromTes22Db, SearchesThatStopOrFindNothingAndTheRefusalsOfTheImport)
{
    // This receipt gives two rows on 20/03/2026, so each case starts from a filled grid and
    // totals.
    agrega({4001, {{"11101", "100.00", nullptr, nullptr}}});
    // A receipt in February, which the import refuses as a closed month.
    recibo(4010, QDate(2026, 2, 20), "Mes cerrado");
    detalle(4010, "11101", m("10.00"));
    frmImpFromTes22* w = ventana();
    ASSERT_TRUE(w);

    struct Caso {
        const char* caso;
        const char* fecha;
        const char* mensaje;
        const char* importacion;
    };
    // Each stopped search empties the grid and totals. A bad date then counts as no search at all,
    // while a valid day without receipts gives kSinRegistros.
    const Caso casos[] = {
        {"an impossible date", "31/02/2026", "Debe ingresar una fecha válida.", kSinBusqueda},
        {"a half-typed date", "20/03/20", "Debe ingresar una fecha válida.", kSinBusqueda},
        {"no receipt that day", "21/03/2026", kNinguno, kSinRegistros},
    };
    for (const Caso& k : casos) {
        SCOPED_TRACE(k.caso);
        ASSERT_TRUE(busca(w, "20/03/2026"));
        ASSERT_EQ(w->Flex->rowCount(), 2);
        boxes.clear();
        busca(w, QLatin1String(k.fecha));
        EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(k.mensaje)});
        EXPECT_EQ(w->Flex->rowCount(), 0);
        EXPECT_EQ(w->lblTotalDebitos->text(), "");
        EXPECT_EQ(w->lblTotalCreditos->text(), "");
        boxes.clear();
        w->cmdOk->click();
        EXPECT_EQ(boxes.texts(), QStringList{QLatin1String(k.importacion)});
    }

    // Without SystemParam the search stops before anything, date or not.
    ASSERT_TRUE(busca(w, "20/03/2026"));
    con().ExecuteAction("delete from SystemParam");
    boxes.clear();
    // With the parameters gone, their message replaces the date message, even for an impossible
    // date.
    EXPECT_FALSE(busca(w, "31/02/2026"));
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(
                                 "Error en la definición de las cuentas de ingresos de Recargos e Intereses en el modulo "
                                 "de Administración Tributaria.")});
    EXPECT_EQ(w->Flex->rowCount(), 0);
    // The same four income codes as before, restored so the remaining searches can run.
    con().ExecuteAction("insert into SystemParam (CtaIngresoRecargoImp, CtaIngresoRecargoServ, CtaIngresoIntImp, "
                        "CtaIngresoIntServ) values ('15101', '16101', '15201', '16201')");

    // A day of a closed month is shown, and refused after the question.
    ASSERT_TRUE(busca(w, "20/02/2026"));
    EXPECT_EQ(filas(w), (QStringList{"4010|41100101|0.00|10.00", "4010|11100101|10.00|"}));
    importa(w, boxes);
    EXPECT_EQ(boxes.texts(), (QStringList{kPregunta, "Periodo contable, para estos datos ya esta cerrado...!"}));

    // Handed over meanwhile by another workstation: nothing stays.
    ASSERT_TRUE(busca(w, "20/03/2026"));
    // The receipt is marked after the search, so only the import can see that it was handed over.
    con().ExecuteAction("update Recibo set SentToCont = 1 where NumRecibo = 4001");
    importa(w, boxes);
    EXPECT_EQ(boxes.texts(), (QStringList{kPregunta, "Los movimientos ya fueron trasladados desde otra estación de "
                                                     "trabajo. No se grabó ninguna partida."}));
    EXPECT_EQ(abierta<frmImpFromTes22>("frmImpFromTes22"), w);
    EXPECT_TRUE(asientos("R").isEmpty());
    // The counter stays at 4, and the window stays open.
    EXPECT_EQ(contador(), 4);
}

TEST_F(ImpFromTes22Db, TheCashAccountAtEachActivation)
{
    agrega({4001, {{"11101", "100.00", nullptr, nullptr}}});

    // Without a cash account the window stays; a search gives counterparts
    // without account, which the import refuses.
    con().ExecuteAction("update ParametroCont set CtaContableCaja = NULL");
    frmImpFromTes22* w = ventana();
    ASSERT_TRUE(w);
    EXPECT_EQ(boxes.texts(), QStringList{kSinCaja});
    ASSERT_TRUE(busca(w, "20/03/2026"));
    // The counterpart row has an empty account column, and the import later refuses it.
    EXPECT_EQ(filas(w), (QStringList{"4001|41100101|0.00|100.00", "4001||100.00|"}));
    importa(w, boxes);
    EXPECT_EQ(boxes.texts(),
              (QStringList{kPregunta, "Existe una línea sin cuenta contable. Verifique e intente de nuevo."}));

    // The message of an activation does not set off another when the main
    // window comes back; a real activation checks again.
    boxes.clear();
    // A direct Form_Activate right after the activation that showed kSinCaja stays silent; the
    // same call after a quiet activation, further on, checks again.
    w->Form_Activate();
    EXPECT_TRUE(boxes.shown().isEmpty());
    reactiva(w);
    EXPECT_EQ(boxes.texts(), QStringList{kSinCaja});

    // A good account is taken; blanked again, the one before stays.
    con().ExecuteAction("update ParametroCont set CtaContableCaja = '11100202'");
    boxes.clear();
    reactiva(w);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(w->caja().codigo, "11100202");
    EXPECT_EQ(w->caja().nombre, "BANCO UNO CUENTA DE AHORRO");
    // Blanks count as no account: the message shows, and caja keeps the good account taken before.
    con().ExecuteAction("update ParametroCont set CtaContableCaja = '   '");
    w->Form_Activate();
    EXPECT_EQ(boxes.texts(), QStringList{kSinCaja});
    EXPECT_EQ(w->caja().codigo, "11100202");

    // No parameter row later: told, the window stays.
    con().ExecuteAction("delete from ParametroCont");
    boxes.clear();
    reactiva(w);
    EXPECT_EQ(boxes.texts(), QStringList{kSinParametros});
    EXPECT_EQ(abierta<frmImpFromTes22>("frmImpFromTes22"), w);
}

struct Apertura {
    const char* caso;
    const char* sql;
    const char* mensaje;
};
// Gives gtest the case text when it prints a parameter in a failure.
void PrintTo(const Apertura& a, std::ostream* os) { *os << a.caso; }

class ImpFromTes22AperturaDb : public ImpFromTes22Db, public ::testing::WithParamInterface<Apertura> {};

// A refused opening returns no window, shows exactly one message, and leaves only hidden
// subwindows or none.
TEST_P(ImpFromTes22AperturaDb, AnOpeningWithoutParametersOrWithAnUnknownCashAccountCloses)
{
    con().ExecuteAction(QLatin1String(GetParam().sql));
    EXPECT_FALSE(ventana());
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(GetParam().mensaje)});
    eventos();
    EXPECT_FALSE(abierta<frmImpFromTes22>("frmImpFromTes22"));
    EXPECT_TRUE(mdi->mdiArea()->subWindowList().isEmpty() ||
                std::all_of(mdi->mdiArea()->subWindowList().begin(), mdi->mdiArea()->subWindowList().end(),
                            [](QMdiSubWindow* s) { return s->isHidden(); }));
}

INSTANTIATE_TEST_SUITE_P(
    Apertura, ImpFromTes22AperturaDb,
    ::testing::Values(Apertura{"no parameter row", "delete from ParametroCont", kSinParametros},
                      Apertura{"no start of the month", "update ParametroCont set MesActivoInicio = NULL", kSinParametros},
                      Apertura{"a cash account missing from the chart",
                               "update ParametroCont set CtaContableCaja = '11199999'", kCajaNoExiste}));

TEST_F(ImpFromTes22Db, TwelveRowsWidenTheGridAndTheWindowOnce)
{
    // 10 lines and the cash row on the 20th, 11 lines and the cash row on the 21st.
    for (int i = 0; i < 10; ++i)
        detalle(4001, "11101", m("1.00"));
    // The headers are written after their details, which the search does not mind.
    recibo(4001, marzo(20), "Once filas");
    recibo(4002, marzo(21), "Doce filas");
    for (int i = 0; i < 11; ++i)
        detalle(4002, "11101", m("1.00"));

    frmImpFromTes22* w = ventana();
    ASSERT_TRUE(w);
    const int grid = w->Flex->width(), ventanaAncho = w->width();
    ASSERT_TRUE(busca(w, "20/03/2026"));
    // Ten lines plus the cash row make 11 rows, and neither the grid nor the window widens.
    EXPECT_EQ(w->Flex->rowCount(), 11);
    EXPECT_EQ(w->Flex->width(), grid);
    EXPECT_EQ(w->width(), ventanaAncho);
    ASSERT_TRUE(busca(w, "21/03/2026"));
    // Twelve rows widen both the grid and the window by 300 twips.
    EXPECT_EQ(w->Flex->rowCount(), 12);
    EXPECT_EQ(w->Flex->width(), grid + twipsToPixels(300));
    EXPECT_EQ(w->width(), ventanaAncho + twipsToPixels(300));
    // A repeated twelve-row search leaves both widths as they are.
    ASSERT_TRUE(busca(w, "21/03/2026"));
    EXPECT_EQ(w->Flex->width(), grid + twipsToPixels(300)) << "once, not at every search";
    EXPECT_EQ(w->width(), ventanaAncho + twipsToPixels(300));
}

TEST_F(ImpFromTes22Db, AFailingStatementIsShown)
{
    frmImpFromTes22* w = ventana();
    ASSERT_TRUE(w);
    // With ReciboDet gone, the search fails with one non-empty database message and an empty grid.
    con().ExecuteAction("drop table ReciboDet");
    boxes.clear();
    EXPECT_FALSE(busca(w, "20/03/2026"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(boxes.texts()[0].isEmpty());
    EXPECT_EQ(w->Flex->rowCount(), 0);

    // With ParametroCont gone, the activation shows one message and the window stays open.
    con().ExecuteAction("drop table ParametroCont");
    boxes.clear();
    reactiva(w);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(boxes.texts()[0].isEmpty());
    EXPECT_EQ(abierta<frmImpFromTes22>("frmImpFromTes22"), w);
}

// Another workstation takes the ledger back to February while the window
// stays open: a day of February is written, after the user hears the month
// changed, instead of being refused as a closed month.
TEST_F(ImpFromTes22Db, ADayOfAMonthReopenedElsewhereIsWrittenAfterOneNotice)
{
    recibo(4010, QDate(2026, 2, 20), "Mes reabierto");
    detalle(4010, "11101", m("10.00"));
    frmImpFromTes22* w = ventana();
    ASSERT_TRUE(w);
    // Called after the window has opened, so the change happens while it stays open.
    reabreFebreroEnOtraEstacion();

    ASSERT_TRUE(busca(w, "20/02/2026"));
    importa(w, boxes);
    // The month-change notice comes between the question and the success message, and the entry
    // keeps the February date.
    EXPECT_EQ(boxes.texts(), (QStringList{kPregunta, "El mes en proceso cambió en otra estación: ahora Febrero del 2026.",
                                          kGenerados}));
    const QVector<Asiento> todos = asientos("R");
    ASSERT_EQ(todos.size(), 1);
    EXPECT_EQ(todos[0].fecha, QDate(2026, 2, 20));
    EXPECT_EQ(reciboMarcado(4010), 1);
}
