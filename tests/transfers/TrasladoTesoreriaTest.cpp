// The automatic transfer of the treasury's receipts, driven through its
// window as the main window opens it, through the run without the window,
// and through its assembly on its own.
#include "TransferenciaFixture.h"

#include "journal/Partidas.h"
#include "platform/forms/Forms.h"
#include "shell/AppSettings.h"
#include "shell/Inicio.h"
#include "transfers/RecibosTesoreria.h"
#include "transfers/frmImpFromTes.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

namespace RT = RecibosTesoreria;
using namespace transferencia;

namespace {
// Dereferences the parse result directly, so each literal passed here is a well-formed amount such
// as "60.00".
Money dinero(const char* t) { return *Money::parse(QLatin1String(t)); }
const QVariant kNulo;
} // namespace

// Adds the treasury tables' row builders and read-backs to the transfer base class, and selects
// the run variant through the company's municipality code.
class TrasladoTesoreriaBase : public TransferenciaBase {
protected:
    void SetUp() override
    {
        TransferenciaBase::SetUp();
        // "010101" is not the configured code, and VarianteDe maps it to PorRecibo, so every test
        // starts per receipt until it calls porDia().
        DatosEmpresa.sCodMuni = QStringLiteral("010101");
    }

    // The configured code is the only one VarianteDe maps to PorDia (see
    // PerDayOnlyForTheConfiguredCode), so from here the window runs the per-day variant.
    void porDia() { DatosEmpresa.sCodMuni = AppSettings::configuredMunicipalityCode(); }

    // A null result means the run finished and closed its window; a pointer means the window
    // stayed open after a refusal or failure.
    frmImpFromTes* abre() { return TransferenciaBase::abre<frmImpFromTes>("frmImpFromTes"); }
    // Looks up an already open window without opening one, so it can check whether a run left its
    // window behind.
    frmImpFromTes* abierta() { return TransferenciaBase::abierta<frmImpFromTes>("frmImpFromTes"); }

    void recibo(int numero, const QDate& fecha, const QVariant& descripcion, const QVariant& banco, int anulado = 0,
                int enviado = 0)
    {
        // Unless the defaults are overridden, the receipt is neither annulled nor sent, and so
        // counts as pending if its date lies in the active month.
        con().ExecuteAction("insert into Recibo (NumRecibo, FechaRecibo, DescRecibo, CtaBanco, ReciboAnulado, SentToCont) "
                            "values (?, ?, ?, ?, ?, ?)",
                            {numero, fecha, descripcion, banco, anulado, enviado});
    }
    // Surcharge and interest default to zero. Passing kNulo stores NULL instead, which the runs
    // keep apart from 0 (receipt 6005 below gets two credit lines from one code).
    void linea(int numero, const QString& codigo, const QVariant& valor, const QVariant& recargo = m("0"),
               const QVariant& interes = m("0"))
    {
        con().ExecuteAction("insert into ReciboDet (NumRecibo, CtaIngreso, ValorUnitReciboDet, Recargo, Interes) "
                            "values (?, ?, ?, ?, ?)",
                            {numero, codigo, valor, recargo, interes});
    }
    // An income code of its own, mapped to an account with its type.
    void codigo(const QString& ingreso, const QVariant& cuenta, const QVariant& tipo = 1)
    {
        // Gives the code its accounting account; the per-receipt run needs the type row written
        // next as well, and stops without it (AnIncomeCodeWithoutTypeStopsThePerReceiptRunOnly).
        con().ExecuteAction("insert into CuentaIngreso (CtaIngreso, CtaContable, Tipo) values (?, ?, ?)",
                            {ingreso, cuenta, tipo});
        // The type row sits in a table of its own, which the per-day run never reads.
        con().ExecuteAction("insert into CuentaIngreso_A (CtaIngreso, Tipo) values (?, ?)", {ingreso, tipo});
    }
    int marcado(int numero) { return reciboMarcado(numero); }
    // Any nonzero SentToCont counts as handed over, whether the run set it or a test did.
    int marcados() { return con().scalar("select count(*) from Recibo where SentToCont <> 0").toInt(); }
    QVariant recargoDe(int numero, const char* campo = "Recargo")
    {
        // The column name is spliced into the SQL, so callers pass only "Recargo" or "Interes";
        // the receipt number stays a bound value.
        return con().scalar(QStringLiteral("select %1 from ReciboDet where NumRecibo = ?").arg(QLatin1String(campo)),
                            {numero});
    }

    // A zero line of the treasury transfer reads as a debit.
    QVector<Asiento> asientos(const char* tipo = "R") { return TransferenciaBase::asientos(tipo, 'D'); }
    // Joined with "|" so that a failed expectation prints every box shown in one line.
    QString mensajes() const { return boxes.texts().join("|"); }
};

class TrasladoTesoreriaDb : public TrasladoTesoreriaBase {};

// Form_Load of the main window runs the transfer on its own and leaves no window or frame behind
// when there is nothing to report.
TEST_F(TrasladoTesoreriaDb, TheDemoFirstStartWritesItsTwoReceiptsAfterZeroingTheMonth)
{
    mdi->Form_Load();
    EXPECT_TRUE(boxes.shown().isEmpty()) << mensajes().toStdString();
    // The window was asked for by name even though it is already closed again.
    EXPECT_TRUE(WindowRegistry::instance().requested().contains("frmImpFromTes"));
    EXPECT_FALSE(abierta());
    EXPECT_TRUE(sinMarcosVisibles());

    // 5001's surcharge and interest were zeroed before the search.
    EXPECT_EQ(recargoDe(5001).value<Money>(), Money());
    EXPECT_EQ(recargoDe(5001, "Interes").value<Money>(), Money());

    // The base data already holds four entries, so the treasury's first entry takes key 5 and the
    // next one 6.
    const QVector<Asiento> todos = asientos();
    ASSERT_EQ(todos.size(), 2);
    EXPECT_EQ(todos[0].llave, 5);
    EXPECT_EQ(todos[0].numero, "5001");
    EXPECT_EQ(todos[0].fecha, marzo(3));
    EXPECT_EQ(todos[0].descripcion, "Pago impuesto bienes inmuebles");
    EXPECT_EQ(todos[0].origen, "TE");
    // Each line reads as side, account and amount. ordenadas sorts both lists, so the order in
    // which lines are written does not matter.
    EXPECT_EQ(todos[0].lineas, ordenadas({"C 41100101 1,200.00", "D 11100101 1,200.00"}));
    EXPECT_EQ(todos[1].llave, 6);
    EXPECT_EQ(todos[1].numero, "5002");
    EXPECT_EQ(todos[1].fecha, marzo(5));
    EXPECT_EQ(todos[1].descripcion, "Transaccion de Control Tributario");
    // Two credits from two codes sum to the single debit: 350.00 + 150.00 = 500.00, taken from
    // 5002's bank account.
    EXPECT_EQ(todos[1].lineas, ordenadas({"C 41100102 350.00", "C 42100101 150.00", "D 11100201 500.00"}));
    EXPECT_EQ(marcado(5001), 1);
    EXPECT_EQ(marcado(5002), 1);
    // An annulled receipt is neither transferred nor flagged, even though it falls in the month.
    EXPECT_EQ(marcado(5003), 0) << "annulled";
    // The run writes its entries unposted and without a NumPartida.
    EXPECT_EQ(con().scalar("select count(*) from Partida where TipoDocumento = 'R' "
                           "and (Posteada <> 0 or NumPartida is not null)").toInt(), 0);
    // Writing treasury entries leaves the audit log empty.
    EXPECT_EQ(audit().scalar("select count(*) from Bitacora").toInt(), 0);
    // The budget transfer came after it.
    EXPECT_EQ(contador(), 8);

    // "Importar Partidas" then finds nothing.
    WindowRegistry::instance().clearRequested();
    // With every receipt handed over, the import menu does not open the window at all, and it
    // writes no third entry.
    mdi->ImporPar_Click();
    EXPECT_FALSE(WindowRegistry::instance().requested().contains("frmImpFromTes"));
    EXPECT_EQ(asientos().size(), 2);
}

// Covers grouping, the choice of bank or cash, description handling, zero receipts and which
// receipts count as pending, all in one per-receipt run.
TEST_F(TrasladoTesoreriaDb, OneEntryPerReceiptWithACreditPerGroupAndTheDebitToItsBankOrTheCash)
{
    sinRecibosDemo();
    codigo("11102", "41100101");   // a second code on the account of 11101
    const QString sesenta = QStringLiteral("Cobro de impuesto de bienes inmuebles del barrio El Centro 123");
    // At 62 characters, the description is longer than the 50 the entry keeps (see
    // sesenta.left(50) in the expectations).
    ASSERT_EQ(sesenta.size(), 62);
    recibo(6001, marzo(2), "Tres codigos", "1001234567");
    linea(6001, "11101", m("100.00"));
    linea(6001, "11201", m("200.00"));
    linea(6001, "14101", m("300.00"));
    // Same code, surcharge and interest as the 300.00 line, so the two fall into one group: 300.00
    // + 0.50 = 300.50.
    linea(6001, "14101", m("0.50"));                 // summed with its group
    // With a NULL bank number the debit goes to the cash account 11100101, and the entry takes the
    // default description seen in the expectations.
    recibo(6002, marzo(2), kNulo, kNulo);             // no bank number: cash
    linea(6002, "11101", m("10.00"));
    recibo(6003, marzo(4), "", "999");               // a number no account carries: cash
    linea(6003, "11101", m("20.00"));
    // The blank description is written as it stands, while the bank number is trimmed before the
    // lookup, so it finds 11100202.
    recibo(6004, marzo(4), "   ", "2009876543  ");   // blanks kept; the number trimmed
    linea(6004, "11101", m("30.00"));
    linea(6004, "11102", m("40.00"));                // two codes, one account: two lines
    recibo(6005, marzo(6), sesenta, "   ");          // a bank number of blanks: cash
    // NULL and 0 surcharges make separate groups: credits of 5.00 and 7.00 against one 12.00
    // debit.
    linea(6005, "11101", m("5.00"), kNulo);          // NULL surcharge against 0: two groups
    linea(6005, "11101", m("7.00"), m("0"));
    // A zero receipt that is not the run's last still gets a 0.00 counterpart, and its zero credit
    // line reads as a debit.
    recibo(6006, marzo(7), "Recibo en cero", "");    // zero in the middle: a 0.00 debit
    linea(6006, "11101", m("0.00"));
    // The run's last receipt, at zero, gets no counterpart line at all.
    recibo(6007, marzo(9), "Ultimo en cero", "");    // zero and last: no debit
    linea(6007, "11201", m("0.00"));
    // Not pending: another month, annulled, already sent, without lines.
    recibo(6100, QDate(2026, 2, 28), "Mes anterior", "");
    linea(6100, "11101", m("1.00"));
    recibo(6101, marzo(10), "Anulado", "", 1);
    linea(6101, "11101", m("1.00"));
    recibo(6102, marzo(10), "Enviado", "", 0, 1);
    linea(6102, "11101", m("1.00"));
    recibo(6103, marzo(10), "Sin lineas", "");

    // A successful run closes its window itself, so abre() returns null.
    EXPECT_FALSE(abre());
    EXPECT_TRUE(boxes.shown().isEmpty()) << mensajes().toStdString();

    const QVector<Asiento> todos = asientos();
    ASSERT_EQ(todos.size(), 7);
    const struct {
        const char* numero;
        QDate fecha;
        QString descripcion;
        QStringList lineas;
    } esperados[] = {
        {"6001", marzo(2), "Tres codigos",
         {"C 41100101 100.00", "C 41100102 200.00", "C 42100101 300.50", "D 11100201 600.50"}},
        {"6002", marzo(2), "Transaccion de Control Tributario", {"C 41100101 10.00", "D 11100101 10.00"}},
        {"6003", marzo(4), "Transaccion de Control Tributario", {"C 41100101 20.00", "D 11100101 20.00"}},
        {"6004", marzo(4), "   ", {"C 41100101 30.00", "C 41100101 40.00", "D 11100202 70.00"}},
        {"6005", marzo(6), sesenta.left(50), {"C 41100101 5.00", "C 41100101 7.00", "D 11100101 12.00"}},
        {"6006", marzo(7), "Recibo en cero", {"D 41100101 0.00", "D 11100101 0.00"}},
        {"6007", marzo(9), "Ultimo en cero", {"D 41100102 0.00"}},
    };
    for (int i = 0; i < 7; ++i) {
        const auto& e = esperados[i];
        // Keys follow receipt order: 5 for 6001 up to 11 for 6007.
        EXPECT_EQ(todos[i].llave, 5 + i) << e.numero;   // consecutive in receipt order
        EXPECT_EQ(todos[i].numero, e.numero);
        EXPECT_EQ(todos[i].fecha, e.fecha) << e.numero;
        EXPECT_EQ(todos[i].descripcion, e.descripcion) << e.numero;
        EXPECT_EQ(todos[i].origen, "TE") << e.numero;
        EXPECT_EQ(todos[i].lineas, ordenadas(e.lineas)) << e.numero;
    }
    // 4 base entries + 7 treasury entries = 11.
    EXPECT_EQ(contador(), 11);
    for (int n : {6001, 6002, 6003, 6004, 6005, 6006, 6007})
        EXPECT_EQ(marcado(n), 1) << n;
    EXPECT_EQ(marcado(6100), 0);
    EXPECT_EQ(marcado(6101), 0);
    EXPECT_EQ(marcado(6103), 0) << "a receipt without lines is not transferred";
    // The treasury's rows keep their own descriptions.
    EXPECT_TRUE(con().scalar("select DescRecibo from Recibo where NumRecibo = 6002").isNull());

    // A second run writes nothing more.
    EXPECT_FALSE(abre());
    // Every receipt is already flagged, so the second run finds nothing, shows nothing and uses no
    // new key.
    EXPECT_TRUE(boxes.shown().isEmpty()) << mensajes().toStdString();
    EXPECT_EQ(asientos().size(), 7);
    EXPECT_EQ(contador(), 11);
}

// Checks that odd values pass through as plain data or leave the receipt waiting, and never stop
// the run.
TEST_F(TrasladoTesoreriaDb, BadInputIsWrittenAsItStandsOrWaits)
{
    sinRecibosDemo();
    // As long as the treasury module can store it (the server's column holds 200).
    const int ancho = isPostgres() ? 200 : 300;
    const QString largo = (QStringLiteral("Pago de O'Brien; drop table Recibo; ") + QString(ancho, 'z')).left(ancho);
    // An income code with a quote in it, used for one line of receipt 7001.
    codigo("11'01", "41100101");
    // One bank number carried by two accounts: the lowest code.
    con().ExecuteAction("insert into Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, Operable, TipoCta, CtaBanco) "
                        "values ('11100200', '111002', 'BANCO DOS', 5, 1, 10, ' 1001234567 ')");
    // Duplicate type rows: the lowest type counts; the receipt has no surcharge anyway.
    con().ExecuteAction("insert into CuentaIngreso_A (CtaIngreso, Tipo) values ('11101', 3)");
    recibo(7001, marzo(3), largo, "1001234567");
    linea(7001, "11'01", m("12.34"));
    // Trailing blanks still match 11101. The NULL amount is written as a 0.00 line on 41100101,
    // which reads as a debit.
    linea(7001, "11101  ", kNulo, kNulo, kNulo);     // NULL amount: a 0 credit
    // 12.34 + 0 - 2.34 = 10.00, which is not negative, so the run accepts the receipt and its
    // debit is 10.00.
    linea(7001, "11101", m("-2.34"));                // a negative line in a positive receipt

    EXPECT_FALSE(abre());
    EXPECT_TRUE(boxes.shown().isEmpty()) << mensajes().toStdString();
    const QVector<Asiento> todos = asientos();
    ASSERT_EQ(todos.size(), 1);
    EXPECT_EQ(todos[0].descripcion, largo.left(50));
    EXPECT_EQ(todos[0].lineas,
              ordenadas({"C 41100101 12.34", "D 41100101 0.00", "C 41100101 -2.34", "D 11100200 10.00"}));
    EXPECT_EQ(marcado(7001), 1);
    EXPECT_EQ(con().scalar("select count(*) from Recibo").toInt(), 1);
}

// Receipts with any unmapped line wait as a whole in both variants, are named in a message, and
// are written on the first run after the mapping is mended.
TEST_F(TrasladoTesoreriaDb, AReceiptWithAnUnmappedLineWaitsWholeAndIsNamedUntilTheMappingIsMended)
{
    sinRecibosDemo();
    // 49999999 is not in the chart, so this code counts as unmapped.
    con().ExecuteAction("insert into CuentaIngreso (CtaIngreso, CtaContable, Tipo) values ('12001', '49999999', 1)");
    con().ExecuteAction("insert into CuentaIngreso (CtaIngreso, CtaContable, Tipo) values ('12002', '', 1)");
    con().ExecuteAction("insert into CuentaIngreso (CtaIngreso, CtaContable, Tipo) values ('12003', NULL, 1)");
    // Every code gets a type row, including 11999, which has no CuentaIngreso row, so only the
    // mapping can hold a receipt back.
    for (const char* c : {"11999", "12001", "12002", "12003"})
        con().ExecuteAction("insert into CuentaIngreso_A (CtaIngreso, Tipo) values (?, 1)", {QLatin1String(c)});
    recibo(8001, marzo(2), "Bueno", "");
    linea(8001, "11101", m("10.00"));
    recibo(8004, marzo(2), "Sin mapeo", "");
    linea(8004, "11101", m("20.00"));
    linea(8004, "11999", m("1.00"));      // no CuentaIngreso row
    recibo(8007, marzo(3), "Cuentas malas", "");
    linea(8007, "12002", m("3.00"));      // an empty mapping
    linea(8007, "12001", m("2.00"));      // an account missing from the chart
    linea(8007, "12003", m("4.00"));      // a NULL mapping
    recibo(8008, marzo(4), "Tambien bueno", "");
    linea(8008, "14101", m("30.00"));

    // The same data runs per receipt first and then per day; before the second pass the flags and
    // every entry above the base four are removed.
    for (bool diario : {false, true}) {
        SCOPED_TRACE(diario ? "per day" : "per receipt");
        if (diario) {
            porDia();
            con().ExecuteAction("update Recibo set SentToCont = 0");
            con().ExecuteAction("delete from Transaccion where PartSequencial > 4");
            con().ExecuteAction("delete from Partida where PartSequencial > 4");
        }
        boxes.clear();
        EXPECT_FALSE(abre());
        // The codes are listed per receipt in sorted order (12001, 12002, 12003), not in the order
        // the lines were inserted.
        EXPECT_EQ(boxes.texts(), QStringList{"Recibos no trasladados, sus cuentas de ingreso no tienen cuenta contable: "
                                             "8004 (11999), 8007 (12001, 12002, 12003)"});
        // Per receipt these are 8001 and 8008. Per day they are the days of 8001 and 8008; day 3
        // holds only 8007, so it gets no entry.
        EXPECT_EQ(asientos().size(), 2);
        EXPECT_EQ(marcado(8001), 1);
        EXPECT_EQ(marcado(8008), 1);
        EXPECT_EQ(marcado(8004), 0);
        EXPECT_EQ(marcado(8007), 0);
    }
    const QVector<Asiento> dias = asientos();
    // The day entry carries only 8001's 10.00; 8004's mapped 20.00 line waits with the rest of its
    // receipt.
    EXPECT_EQ(dias[0].lineas, ordenadas({"C 41100101 10.00", "D 11100101 10.00"})) << "8004's mapped line waits";

    // Once the mappings are mended, the next run writes them once.
    DatosEmpresa.sCodMuni = QStringLiteral("010101");
    // Adds the missing mapping. 11999 already had a type row from the loop above, so it now has
    // two.
    codigo("11999", "41100102");
    con().ExecuteAction("update CuentaIngreso set CtaContable = '41100101' where CtaIngreso in ('12001', '12002', '12003')");
    boxes.clear();
    EXPECT_FALSE(abre());
    EXPECT_TRUE(boxes.shown().isEmpty()) << mensajes().toStdString();
    const QVector<Asiento> todos = asientos();
    // The two day entries stay, and the mended run adds one entry each for 8004 and 8007.
    ASSERT_EQ(todos.size(), 4);
    EXPECT_EQ(asiento(todos, "8004")->lineas, ordenadas({"C 41100101 20.00", "C 41100102 1.00", "D 11100101 21.00"}));
    EXPECT_EQ(asiento(todos, "8007")->lineas,
              ordenadas({"C 41100101 2.00", "C 41100101 3.00", "C 41100101 4.00", "D 11100101 9.00"}));
    EXPECT_EQ(marcados(), 4);
    boxes.clear();
    // A third run finds nothing pending and writes nothing.
    EXPECT_FALSE(abre());
    EXPECT_EQ(asientos().size(), 4);
}

// Without a type row for 5002's code, the per-receipt assembly stops and writes nothing at all,
// not even 5001.
TEST_F(TrasladoTesoreriaDb, AnIncomeCodeWithoutTypeStopsThePerReceiptRunOnly)
{
    con().ExecuteAction("delete from CuentaIngreso_A where CtaIngreso = '14101'");
    frmImpFromTes* w = abre();
    EXPECT_FALSE(w);
    // The first box names the code and the receipt, and the second says the import did not happen.
    EXPECT_EQ(boxes.texts(), (QStringList{"La cuenta de Ingresos '14101' no existe, en el recibo No. 5002 ",
                                          "No se importaron las partidas de Tesorería"}));
    // Each box is a plain OK box under the application title, with no icon.
    for (const ShownMessage& s : boxes.shown()) {
        EXPECT_EQ(s.buttons, MsgButtons::OK);
        EXPECT_EQ(s.icon, MsgIcon::None);
        EXPECT_EQ(s.title, applicationTitle());
    }
    EXPECT_TRUE(asientos().isEmpty());
    EXPECT_EQ(marcados(), 0);
    EXPECT_EQ(contador(), 4);
    // The zeroing runs before the assembly and is kept even though the run stops.
    EXPECT_EQ(recargoDe(5001).value<Money>(), Money()) << "the zeroing stays";

    // The per-day variant does not read the types.
    porDia();
    boxes.clear();
    EXPECT_FALSE(abre());
    EXPECT_TRUE(boxes.shown().isEmpty()) << mensajes().toStdString();
    EXPECT_EQ(asientos().size(), 2);
}

// Without SystemParam the surcharge codes cannot be resolved, so nothing is assembled and the
// window stays open with its two messages.
TEST_F(TrasladoTesoreriaDb, WithoutSystemParamNothingIsAssembledAndTheWindowStaysUntilEsc)
{
    con().ExecuteAction("delete from SystemParam");
    frmImpFromTes* w = abre();
    ASSERT_TRUE(w);
    EXPECT_EQ(boxes.texts(),
              (QStringList{"Error en la definición de las cuentas de ingresos de Recargos e Intereses en el modulo de "
                           "Administración Tributaria.",
                           "Primero digite la fecha, y despues pulse el boton buscar, para mostrar asientos...!"}));
    EXPECT_TRUE(asientos().isEmpty());
    EXPECT_EQ(marcados(), 0);
    // 5001's surcharge is already zero, which shows the zeroing ran before the parameters stopped
    // the assembly.
    EXPECT_EQ(recargoDe(5001).value<Money>(), Money()) << "the zeroing is done first";

    // The window as designed: only its caption band shows.
    EXPECT_EQ(w->windowTitle(), "Transfiriendo Movimientos de Tesorería espere un momento .........");
    auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(marco);
    // The frame is 8355 by 540 twips, within a pixel of rounding.
    EXPECT_NEAR(marco->width(), twipsToPixels(8355), 1);
    EXPECT_NEAR(marco->height(), twipsToPixels(540), 1);
    // With no close, minimize or maximize button, Esc is the only way shown here to close the
    // frame.
    EXPECT_FALSE(marco->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(marco->windowFlags() & Qt::WindowMinMaxButtonsHint);
    // The date fields show the first and last day of the active month.
    EXPECT_EQ(w->txtFecha->text(), "01/03/2026");
    EXPECT_EQ(w->TxtFecha2->text(), "31/03/2026");
    EXPECT_EQ(w->Label1->text(), "Inicio Mes Activo:");
    EXPECT_EQ(w->Label2->text(), "Fin Mes Activo:");
    EXPECT_TRUE(w->cmdBuscar->isHidden());
    EXPECT_TRUE(w->cmdOk->isHidden());
    EXPECT_EQ(w->cmdOk->text(), "Importar Datos");
    EXPECT_EQ(w->cmdSalir->text(), "Cancelar");
    // The cancel button sits below the window's height, outside the visible band.
    EXPECT_GE(w->cmdSalir->y(), w->height());
    EXPECT_EQ(w->Flex->rowCount(), 0);
    EXPECT_EQ(w->Flex->columnCount(), 7);
    EXPECT_EQ(w->Flex->horizontalHeaderItem(2)->text(), "# Rec.");
    EXPECT_TRUE(w->lblTotalDebitos->text().isEmpty());

    // The hidden writer finds no working set either.
    boxes.clear();
    // Even though the button is hidden, cmdOk_Click can still be called; with no working set it
    // refuses with RT::kSinBusqueda.
    w->cmdOk_Click();
    EXPECT_EQ(boxes.texts(), QStringList{RT::kSinBusqueda});

    // Shown again while open, it only comes to the front.
    boxes.clear();
    // A second open returns the same window and runs nothing, so no box is shown.
    EXPECT_EQ(abre(), w);
    EXPECT_TRUE(boxes.shown().isEmpty());

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
    EXPECT_FALSE(abierta());
    // Processing events lets the closed frame go away before the frame check.
    QApplication::processEvents();
    EXPECT_TRUE(sinMarcosVisibles());
}

// A cash account that is missing or not in the chart closes the window
// before anything is changed, the zeroing included.
struct CasoCaja {
    // The case name that PrintTo prints for each parameter.
    const char* caso;
    // A statement that breaks the contable parameters before the run.
    const char* sql;
    const char* mensaje;
};
// gtest uses this to name each parameterized case by its caso text.
void PrintTo(const CasoCaja& k, std::ostream* os) { *os << k.caso; }

class TrasladoTesoreriaCajaDb : public TrasladoTesoreriaBase, public ::testing::WithParamInterface<CasoCaja> {};

TEST_P(TrasladoTesoreriaCajaDb, TheCashAccountIsCheckedBeforeAnythingChanges)
{
    const CasoCaja& k = GetParam();
    // The statement runs before the window opens, so the run reads the broken parameters.
    con().ExecuteAction(QLatin1String(k.sql));
    EXPECT_FALSE(abre());
    EXPECT_FALSE(abierta());
    EXPECT_EQ(boxes.texts(), QStringList{QString::fromUtf8(k.mensaje)});
    EXPECT_TRUE(asientos().isEmpty());
    EXPECT_EQ(marcados(), 0);
    // 5001's surcharge of 60.00 and interest of 24.00 are still there, which shows the check came
    // before the zeroing.
    EXPECT_EQ(recargoDe(5001).value<Money>(), dinero("60.00"));
    EXPECT_EQ(recargoDe(5001, "Interes").value<Money>(), dinero("24.00"));
}

// A blank account code is refused the same way as NULL, while a missing active month gets a
// message of its own.
INSTANTIATE_TEST_SUITE_P(
    Transferencia, TrasladoTesoreriaCajaDb,
    ::testing::Values(
        CasoCaja{"no parameter row", "delete from ParametroCont", "Debe definir los parametros contables."},
        CasoCaja{"NULL", "update ParametroCont set CtaContableCaja = NULL", "Debe definir la cuenta contable de caja."},
        CasoCaja{"blanks", "update ParametroCont set CtaContableCaja = '   '", "Debe definir la cuenta contable de caja."},
        CasoCaja{"not in the chart", "update ParametroCont set CtaContableCaja = '11100199'",
                 "Error: Cuenta contable de tesoreria definida en parametros, no existe en catalogo contable...!"},
        CasoCaja{"no period", "update ParametroCont set MesActivoInicio = NULL",
                 "El período en proceso no está definido en los parámetros contables. Revise la ventana de "
                 "parámetros."}));

// The zeroing covers every receipt dated in the active month, whether annulled or already sent,
// but only rows where a value is positive.
TEST_F(TrasladoTesoreriaDb, TheZeroingTakesEveryPositiveValueOfTheMonthAndNothingElse)
{
    sinRecibosDemo();
    struct Caso {
        const char* caso;
        int numero;
        QDate fecha;
        int anulado, enviado;
        QVariant recargo, interes;
        // A null pointer expects the column to still be NULL after the run.
        const char* recargoDespues;   // nullptr: NULL
        const char* interesDespues;
    };
    // If either value is above zero, both become 0.00, NULL and negative ones included (9004,
    // 9005). If neither is, the row stays as it is (9006, 9007). Dates outside the month are left
    // alone (9008, 9009).
    const Caso casos[] = {
        {"pending, both positive", 9001, marzo(2), 0, 0, m("5.00"), m("1.00"), "0.00", "0.00"},
        {"annulled", 9002, marzo(2), 1, 0, m("5.00"), m("1.00"), "0.00", "0.00"},
        {"already sent", 9003, marzo(31), 0, 1, m("5.00"), m("1.00"), "0.00", "0.00"},
        {"a positive surcharge takes a NULL interest", 9004, marzo(1), 1, 0, m("5.00"), kNulo, "0.00", "0.00"},
        {"a positive interest takes a negative surcharge", 9005, marzo(3), 1, 0, m("-5.00"), m("1.00"), "0.00", "0.00"},
        {"negative and NULL stay", 9006, marzo(3), 1, 0, m("-5.00"), kNulo, "-5.00", nullptr},
        {"zero stays", 9007, marzo(3), 1, 0, m("0"), m("-1.00"), "0.00", "-1.00"},
        {"another month", 9008, QDate(2026, 4, 1), 0, 0, m("5.00"), m("1.00"), "5.00", "1.00"},
        {"the month before", 9009, QDate(2026, 2, 28), 0, 1, m("5.00"), m("1.00"), "5.00", "1.00"},
    };
    for (const Caso& k : casos) {
        recibo(k.numero, k.fecha, k.caso, "", k.anulado, k.enviado);
        // Every case gets one line of 1.00 on 15101, so only the surcharge and interest differ
        // between receipts.
        linea(k.numero, "15101", m("1.00"), k.recargo, k.interes);
    }
    EXPECT_FALSE(abre());
    EXPECT_TRUE(boxes.shown().isEmpty()) << mensajes().toStdString();
    const QVector<Asiento> todos = asientos();
    // Only 9001 is pending: the others are annulled, already sent, or outside the month.
    ASSERT_EQ(todos.size(), 1);
    EXPECT_EQ(todos[0].numero, "9001");
    // The 5.00 surcharge and 1.00 interest were zeroed before the search, so only the 1.00 credit
    // is written.
    EXPECT_EQ(todos[0].lineas, ordenadas({"C 42100201 1.00", "D 11100101 1.00"})) << "zeroed before the search";
    for (const Caso& k : casos) {
        // Checks one column: NULL when the expected text is a null pointer, otherwise the parsed
        // amount.
        auto es = [&](const char* campo, const char* esperado) {
            const QVariant v = recargoDe(k.numero, campo);
            if (!esperado) {
                EXPECT_TRUE(v.isNull()) << k.caso << " " << campo;
            } else {
                EXPECT_EQ(v.value<Money>(), dinero(esperado)) << k.caso << " " << campo;
            }
        };
        es("Recargo", k.recargoDespues);
        es("Interes", k.interesDespues);
    }

    // With nothing pending the zeroing is done all the same.
    con().ExecuteAction("update ReciboDet set Recargo = ?, Interes = ? where NumRecibo = 9002", {m("3.00"), m("2.00")});
    EXPECT_FALSE(abre());
    EXPECT_TRUE(boxes.shown().isEmpty()) << mensajes().toStdString();
    EXPECT_EQ(recargoDe(9002).value<Money>(), Money());
    EXPECT_EQ(recargoDe(9002, "Interes").value<Money>(), Money());
    EXPECT_EQ(asientos().size(), 1);
}

// Negative amounts would give an entry whose debits and credits differ:
// the run refuses them before writing anything.
struct CasoNegativo {
    // Name printed for each case.
    const char* caso;
    // When true, the case runs the per-day variant.
    bool diario;
    QVariant valor, recargo, interes;
    // The expected first box text.
    const char* mensaje;
};
// gtest uses this to name each parameterized case.
void PrintTo(const CasoNegativo& k, std::ostream* os) { *os << k.caso; }

class TrasladoTesoreriaNegativosDb : public TrasladoTesoreriaBase,
                                     public ::testing::WithParamInterface<CasoNegativo> {};

TEST_P(TrasladoTesoreriaNegativosDb, NegativeAmountsRefuseTheRun)
{
    const CasoNegativo& k = GetParam();
    // Runs the per-day variant for the day-total case.
    if (k.diario)
        porDia();
    recibo(5010, marzo(5), "Negativo", "");
    linea(5010, "11101", k.valor, k.recargo, k.interes);
    // 5011 totals -3.00 + 1.00 = -2.00, negative in both variants, so every case has a second
    // offender.
    recibo(5011, marzo(20), "Otro negativo", "");
    linea(5011, "11101", m("-3.00"));
    linea(5011, "11201", m("1.00"));
    EXPECT_FALSE(abre());
    // The refusal lists each offending receipt or day, then says nothing was imported.
    EXPECT_EQ(boxes.texts(), (QStringList{QString::fromUtf8(k.mensaje), "No se importaron las partidas de Tesorería"}));
    EXPECT_TRUE(asientos().isEmpty());
    EXPECT_EQ(marcados(), 0);
    // The check comes before any key is taken, so the counter is still 4.
    EXPECT_EQ(contador(), 4);
}

// Per receipt, a negative surcharge or interest alone refuses the receipt even when the total is
// positive. These values are not zeroed, since neither column is above zero.
INSTANTIATE_TEST_SUITE_P(
    Transferencia, TrasladoTesoreriaNegativosDb,
    ::testing::Values(
        CasoNegativo{"receipt total", false, m("-600.00"), m("0"), m("0"), "Recibos con valores negativos: 5010, 5011"},
        CasoNegativo{"surcharge", false, m("600.00"), m("-1.00"), m("0"), "Recibos con valores negativos: 5010, 5011"},
        CasoNegativo{"interest", false, m("600.00"), kNulo, m("-0.01"), "Recibos con valores negativos: 5010, 5011"},
        CasoNegativo{"day total", true, m("-500.01"), m("0"), m("0"), "Días con total negativo: 05/03/2026, 20/03/2026"}));

// A failure while writing the run's last line rolls back every entry and flag, and leaves the
// window open so the writer can be tried again.
TEST_F(TrasladoTesoreriaDb, AFailureOnTheLastLineLeavesNothingAndTheWindowOpen)
{
    // Any Transaccion insert on 11100202 now fails with the text "linea rechazada".
    rechazaValor("Transaccion", "CtaContable", "11100202", "INSERT", "linea rechazada");
    // Its bank number maps to 11100202 and its date is the latest in the run, so its counterpart
    // is the last line written.
    recibo(5009, marzo(30), "Ultimo", "2009876543");   // its counterpart is the run's last line
    linea(5009, "11101", m("9.00"));
    frmImpFromTes* w = abre();
    ASSERT_TRUE(w);
    // One box carries the rejection text.
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains("linea rechazada")) << mensajes().toStdString();
    EXPECT_TRUE(asientos().isEmpty());
    EXPECT_EQ(marcados(), 0);
    EXPECT_EQ(contador(), 4);
    // The rollback leaves no transaction open on the connection.
    EXPECT_FALSE(con().inTransaction());

    // The hidden writer tries the same working set again.
    boxes.clear();
    // The hidden writer reuses the same working set, so it meets the same rejection.
    w->cmdOk_Click();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(asientos().isEmpty());
    quitaRechazo("Transaccion");
    boxes.clear();
    // Once the rejection is removed, the same working set writes all three receipts and the window
    // closes.
    w->cmdOk_Click();
    EXPECT_TRUE(boxes.shown().isEmpty()) << mensajes().toStdString();
    EXPECT_FALSE(abierta());
    EXPECT_EQ(asientos().size(), 3);
    EXPECT_EQ(marcados(), 3);
}

// Deleting a per-receipt entry unflags its receipt so that the next run writes it again; deleting
// a per-day entry leaves the day's receipts flagged.
TEST_F(TrasladoTesoreriaDb, ADeletedReceiptEntryIsWrittenAgainByTheNextRunButADayEntryHandsNothingBack)
{
    EXPECT_FALSE(abre());
    const QVector<Asiento> antes = asientos();
    ASSERT_EQ(antes.size(), 2);
    const qint64 llave = asiento(antes, "5001")->llave;
    // Borra deletes the entry that Carga loads, and unflags receipt 5001.
    const Partidas::Resultado r = Partidas::Borra(con(), llave, Partidas::Carga(con(), llave));
    ASSERT_TRUE(r.hecho) << r.rechazo.toStdString();
    EXPECT_EQ(marcado(5001), 0);
    EXPECT_EQ(marcado(5002), 1);
    EXPECT_FALSE(abre());
    const QVector<Asiento> despues = asientos();
    ASSERT_EQ(despues.size(), 2);
    // The rewritten entry takes key 7, not 5 again: keys already used are not given back.
    EXPECT_EQ(asiento(despues, "5001")->llave, 7);
    EXPECT_EQ(asiento(despues, "5001")->lineas, ordenadas({"C 41100101 1,200.00", "D 11100101 1,200.00"}));

    // A per-day entry's document number is a date: it names no receipt.
    porDia();
    recibo(5020, marzo(21), "Del dia", "");
    linea(5020, "11101", m("3.00"));
    EXPECT_FALSE(abre());
    const QVector<Asiento> conDia = asientos();
    // The per-day entry is found by its date-shaped document number.
    const Asiento* dia = asiento(conDia, "21/03/2026");
    ASSERT_TRUE(dia);
    ASSERT_TRUE(Partidas::Borra(con(), dia->llave, Partidas::Carga(con(), dia->llave)).hecho);
    // The document number names no receipt, so 5020 stays flagged.
    EXPECT_EQ(marcado(5020), 1);
}

// Two connections run the per-receipt transfer at once; between them every receipt is written
// exactly once, with no shared sequence number.
TEST_F(TrasladoTesoreriaDb, TwoWorkstationsAtOnceWriteEveryReceiptOnce)
{
    sinRecibosDemo();
    const int recibos = 40;
    for (int i = 0; i < recibos; ++i) {
        // Spread over days 1 to 28. Odd receipts carry a bank number and even ones go to cash.
        recibo(10000 + i, marzo(1 + i % 28), QStringLiteral("Recibo %1").arg(i), i % 2 ? "1001234567" : "");
        linea(10000 + i, "11101", QVariant::fromValue(Money::fromUnits(10 + i)));
        linea(10000 + i, "14101", m("1.00"));
    }
    QStringList resultados[2];
    // Runs the lambda once on each of two connections, with n as the index into resultados.
    const bool terminaron = enDosEstaciones(QStringLiteral("Estacion"), [&](Connection& c, int n) {
        const RT::Corrida corrida = RT::Traslada(c, RT::Variante::PorRecibo);
        resultados[n] = corrida.mensajes;
        if (corrida.grabada)
            resultados[n] << QStringLiteral("grabada");
    }, resultados);
    ASSERT_TRUE(terminaron);
    // One wrote; the other found nothing left, or found its receipts taken.
    const QStringList todos = resultados[0] + resultados[1];
    // Exactly one run records "grabada"; the other shows either nothing or kYaTrasladados.
    EXPECT_EQ(todos.count("grabada"), 1) << todos.join("|").toStdString();
    for (const QString& s : todos)
        EXPECT_TRUE(s == "grabada" || s == LotePartidas::kYaTrasladados) << s.toStdString();
    EXPECT_EQ(con().scalar("select count(*) from Partida where TipoDocumento = 'R'").toInt(), recibos);
    EXPECT_EQ(con().scalar("select count(distinct NumDocumento) from Partida where TipoDocumento = 'R'").toInt(), recibos);
    // No two entries share a sequence number.
    EXPECT_EQ(con().scalar("select count(distinct PartSequencial) from Partida").toInt(),
              con().scalar("select count(*) from Partida").toInt());
    // 4 base entries + 40 receipts = 44.
    EXPECT_EQ(contador(), 4 + recibos);
    EXPECT_EQ(marcados(), recibos);
}

// Drives the search and the writer directly: the writer flags only the receipts it read, and if
// one was taken in between it writes nothing.
TEST_F(TrasladoTesoreriaDb, OnlyTheReceiptsReadAreHandedOverAndOneTakenMeanwhileUndoesTheRun)
{
    const RT::Parametros p = RT::LeeParametros(con());
    ASSERT_TRUE(p.validos);
    for (const RT::Variante variante : {RT::Variante::PorRecibo, RT::Variante::PorDia}) {
        SCOPED_TRACE(variante == RT::Variante::PorDia ? "per day" : "per receipt");
        // Another workstation hands 5001 over between the search and the write.
        RT::Busqueda b = RT::BuscaMovimientos(con(), variante, p.inicioMes, p.finMes, p.caja);
        ASSERT_TRUE(b.hecha);
        EXPECT_EQ(b.armado.recibos, (QVector<qint64>{5001, 5002}));
        // Stands for another workstation handing 5001 over after the search.
        con().ExecuteAction("update Recibo set SentToCont = 1 where NumRecibo = 5001");
        // 5002 is untouched too, and the counter does not move: the whole run is refused.
        RT::Generacion g = RT::GeneraPartidas(con(), &b.armado, variante, p.inicioMes, p.inicioMes);
        EXPECT_FALSE(g.grabada);
        EXPECT_EQ(g.mensaje, "Los movimientos ya fueron trasladados desde otra estación de trabajo. "
                             "No se grabó ninguna partida.");
        EXPECT_TRUE(asientos().isEmpty());
        EXPECT_EQ(marcado(5002), 0);
        EXPECT_EQ(contador(), 4);

        // A receipt the treasury records after the search, on a day the
        // search saw, stays pending.
        con().ExecuteAction("update Recibo set SentToCont = 0");
        b = RT::BuscaMovimientos(con(), variante, p.inicioMes, p.finMes, p.caja);
        // 5004 falls on day 5, the same day as 5002, which the search already read.
        recibo(5004, marzo(5), "Despues de la busqueda", "");
        linea(5004, "11101", m("8.00"));
        g = RT::GeneraPartidas(con(), &b.armado, variante, p.inicioMes, p.inicioMes);
        ASSERT_TRUE(g.grabada) << g.mensaje.toStdString();
        EXPECT_EQ(asientos().size(), 2);
        EXPECT_EQ(marcado(5001), 1);
        EXPECT_EQ(marcado(5002), 1);
        // Even the per-day variant flags only the receipts its search read, so 5004 stays pending.
        EXPECT_EQ(marcado(5004), 0);

        con().ExecuteAction("delete from ReciboDet where NumRecibo = 5004");
        con().ExecuteAction("delete from Recibo where NumRecibo = 5004");
        con().ExecuteAction("update Recibo set SentToCont = 0");
        con().ExecuteAction("delete from Transaccion where PartSequencial > 4");
        con().ExecuteAction("delete from Partida where PartSequencial > 4");
        // Puts the counter back so the next variant's keys start at 5 again.
        con().ExecuteAction("update ParametroCont set SeqPartidaActual = 4");
    }

    // The writer's own refusals, before anything is written.
    const RT::Busqueda b = RT::BuscaMovimientos(con(), RT::Variante::PorRecibo, p.inicioMes, p.finMes, p.caja);
    RT::Armado vacio;
    // A complete but empty set is refused without any message (the expected text is empty).
    vacio.completo = true;
    RT::Armado detenido = b.armado;
    // An assembly marked incomplete is treated as no search at all.
    detenido.completo = false;
    struct Caso {
        const char* caso;
        const RT::Armado* armado;
        QDate desde;
        QString mensaje;
    };
    const Caso casos[] = {
        {"no working set", nullptr, p.inicioMes, RT::kSinBusqueda},
        {"a stopped assembly", &detenido, p.inicioMes, RT::kSinBusqueda},
        {"an empty working set", &vacio, p.inicioMes, QString()},
        {"a date before the month", &b.armado, p.inicioMes.addDays(-1), "Periodo contable, para estos datos ya esta cerrado...!"},
    };
    for (const Caso& k : casos) {
        const RT::Generacion g = RT::GeneraPartidas(con(), k.armado, RT::Variante::PorRecibo, k.desde, p.inicioMes);
        EXPECT_FALSE(g.grabada) << k.caso;
        EXPECT_EQ(g.mensaje, k.mensaje) << k.caso;
        EXPECT_TRUE(asientos().isEmpty()) << k.caso;
        EXPECT_EQ(marcados(), 0) << k.caso;
    }
}

// The per-day variant writes one entry per day, with per-account sums and one bank chosen for the
// day, and flags only the receipts it summed.
TEST_F(TrasladoTesoreriaDb, OneEntryPerDayWithTheDaysSumsPerAccountAndTheDaysBank)
{
    porDia();
    sinRecibosDemo();
    codigo("11102", "41100101");
    // Day 2: several bank numbers, the smallest counts; two codes on one
    // account give one sum; NULL against 0 separate lines.
    recibo(1, marzo(2), "a", "2009876543");
    linea(1, "11101", m("10.00"));
    linea(1, "11102", m("5.00"));
    recibo(2, marzo(2), "b", "1001234567");
    // The NULL surcharge keeps this 1.00 apart from receipt 1's 10.00 + 5.00 = 15.00, even though
    // both are on 41100101.
    linea(2, "11101", m("1.00"), kNulo);
    linea(2, "14101", m("2.00"));
    // Receipt 3 is annulled, so it adds nothing to the day and stays unflagged.
    recibo(3, marzo(2), "c", "", 1);               // annulled: not flagged
    linea(3, "11101", m("100.00"));
    // Day 3: empty numbers first, then one; the bank of an annulled receipt counts.
    recibo(4, marzo(3), "d", "  ");
    linea(4, "11101", m("7.00"));
    recibo(5, marzo(3), "e", "2009876543", 1);
    // Day 4: no number; a zero day in the middle gets a 0.00 debit.
    recibo(6, marzo(4), "f", kNulo);
    linea(6, "11101", m("0.00"));
    // Day 5: the smallest number is carried by no account: cash.
    recibo(7, marzo(5), "g", "0000");
    linea(7, "11101", m("4.00"));
    recibo(8, marzo(5), "h", "1001234567", 0, 1);  // already sent: its bank counts, it is not summed
    linea(8, "11101", m("50.00"));
    // Day 6: a receipt with an unmapped line waits; the day's other receipt goes.
    recibo(9, marzo(6), "i", "");
    linea(9, "11101", m("6.00"));
    recibo(10, marzo(6), "j", "");
    linea(10, "11999", m("6.00"));
    // Day 31, last and zero: no debit.
    recibo(11, marzo(31), "k", "");
    linea(11, "14101", m("0.00"));

    EXPECT_FALSE(abre());
    // MensajeNoTrasladados builds the same text the run shows, here for receipt 10 and its code.
    EXPECT_EQ(boxes.texts(), QStringList{RT::MensajeNoTrasladados({{10, {"11999"}}})});
    const QVector<Asiento> todos = asientos();
    ASSERT_EQ(todos.size(), 6);
    const struct {
        const char* numero;
        const char* descripcion;
        QStringList lineas;
    } esperados[] = {
        {"02/03/2026", "Ingresos del :2 de Marzo del 2026",
         {"C 41100101 1.00", "C 41100101 15.00", "C 42100101 2.00", "D 11100201 18.00"}},
        {"03/03/2026", "Ingresos del :3 de Marzo del 2026", {"C 41100101 7.00", "D 11100202 7.00"}},
        {"04/03/2026", "Ingresos del :4 de Marzo del 2026", {"D 41100101 0.00", "D 11100101 0.00"}},
        {"05/03/2026", "Ingresos del :5 de Marzo del 2026", {"C 41100101 4.00", "D 11100101 4.00"}},
        {"06/03/2026", "Ingresos del :6 de Marzo del 2026", {"C 41100101 6.00", "D 11100101 6.00"}},
        {"31/03/2026", "Ingresos del :31 de Marzo del 2026", {"D 42100101 0.00"}},
    };
    for (int i = 0; i < 6; ++i) {
        const auto& e = esperados[i];
        // One key per day, from 5 in date order.
        EXPECT_EQ(todos[i].llave, 5 + i) << e.numero;
        EXPECT_EQ(todos[i].numero, e.numero);
        EXPECT_EQ(todos[i].fecha, QDate::fromString(QLatin1String(e.numero), "dd/MM/yyyy"));
        EXPECT_EQ(todos[i].descripcion, e.descripcion);
        EXPECT_EQ(todos[i].origen, "TE");
        EXPECT_EQ(todos[i].lineas, ordenadas(e.lineas)) << e.numero;
    }
    // Only the receipts summed are handed over.
    for (int n : {1, 2, 4, 6, 7, 9, 11})
        EXPECT_EQ(marcado(n), 1) << n;
    for (int n : {3, 5, 10})
        EXPECT_EQ(marcado(n), 0) << n;
}

// The progress callback sees four stages in order, and returning false at the first or last step
// of any stage in either variant leaves nothing behind.
TEST_F(TrasladoTesoreriaDb, TheProgressSeesTheFourStagesAndStoppingInAnyWritesNothing)
{
    QStringList etapas;
    // The callback gets the stage name and step numbers; returning true lets the run go on. A
    // stage name is recorded only when it differs from the last one recorded.
    const RT::Corrida corrida = RT::Traslada(con(), RT::Variante::PorRecibo, [&](const QString& etapa, int, int) {
        if (etapas.isEmpty() || etapas.last() != etapa)
            etapas << etapa;
        return true;
    });
    EXPECT_TRUE(corrida.grabada);
    EXPECT_EQ(etapas, (QStringList{"Poniendo en cero recargos e intereses", "Leyendo recibos pendientes",
                                   "Armando partidas", "Grabando partidas"}));
    // Undoes the first run so the cancelled runs start from the same data.
    con().ExecuteAction("update Recibo set SentToCont = 0");
    con().ExecuteAction("delete from Transaccion where PartSequencial > 4");
    con().ExecuteAction("delete from Partida where PartSequencial > 4");
    con().ExecuteAction("update ParametroCont set SeqPartidaActual = 4");

    for (const RT::Variante variante : {RT::Variante::PorRecibo, RT::Variante::PorDia}) {
        for (const QString& etapa : etapas) {
            for (bool alFinal : {false, true}) {
                const std::string caso = etapa.toStdString() + (alFinal ? ", last step" : ", first step");
                const RT::Corrida c = RT::Traslada(con(), variante, [&](const QString& e, int paso, int total) {
                    // Returns false once: at step 1 of the chosen stage, or at its last step (paso
                    // == total) when alFinal is set.
                    return e != etapa || (alFinal ? paso < total : paso > 1);
                });
                EXPECT_TRUE(c.cancelada) << caso;
                EXPECT_FALSE(c.grabada) << caso;
                EXPECT_TRUE(c.mensajes.isEmpty()) << caso;
                // A cancelled run also asks for its window to close, and it shows no message.
                EXPECT_TRUE(c.cierraVentana) << caso;
                EXPECT_TRUE(asientos().isEmpty()) << caso;
                EXPECT_EQ(marcados(), 0) << caso;
                EXPECT_EQ(contador(), 4) << caso;
                // Cancelling inside the write stage rolls back, so no transaction is left open.
                EXPECT_FALSE(con().inTransaction()) << caso;
            }
        }
    }
}

// Receipts another workstation hands over while this run assembles its
// entries leave the run nothing to do: it says so, writes nothing, and its
// window (only a caption band, waiting for Esc otherwise) closes.
TEST_F(TrasladoTesoreriaDb, ReceiptsHandedOverMeanwhileByAnotherWorkstationEndTheRunAndCloseTheWindow)
{
    for (const RT::Variante variante : {RT::Variante::PorRecibo, RT::Variante::PorDia}) {
        SCOPED_TRACE(variante == RT::Variante::PorDia ? "per day" : "per receipt");
        bool entregados = false;
        const RT::Corrida c = RT::Traslada(con(), variante, [&](const QString& etapa, int, int) {
            // On the first callback of the assembly stage, every receipt is flagged, as if another
            // workstation had taken them.
            if (etapa == RT::kEtapaArmado && !entregados) {
                con().ExecuteAction("update Recibo set SentToCont = 1");
                entregados = true;
            }
            return true;
        });
        ASSERT_TRUE(entregados);
        EXPECT_FALSE(c.grabada);
        // The run reports the receipts as already transferred, instead of failing.
        EXPECT_EQ(c.mensajes, QStringList{LotePartidas::kYaTrasladados});
        EXPECT_TRUE(c.cierraVentana) << "nothing is left for the window to do";
        EXPECT_TRUE(asientos().isEmpty());
        EXPECT_EQ(contador(), 4);
        // Clears the flags before the next variant.
        con().ExecuteAction("update Recibo set SentToCont = 0");
    }
}

// Runs without the database, by value alone.
TEST(TrasladoTesoreriaVariante, PerDayOnlyForTheConfiguredCode)
{
    const QString configurado = AppSettings::configuredMunicipalityCode();
    ASSERT_FALSE(configurado.isEmpty());
    // Only the exact configured code selects PorDia. An empty code, another code, or the
    // configured code with an extra character all give PorRecibo.
    EXPECT_EQ(RT::VarianteDe(configurado), RT::Variante::PorDia);
    EXPECT_EQ(RT::VarianteDe(QString()), RT::Variante::PorRecibo);
    EXPECT_EQ(RT::VarianteDe(QStringLiteral("010101")), RT::Variante::PorRecibo);
    EXPECT_EQ(RT::VarianteDe(configurado + QStringLiteral("0")), RT::Variante::PorRecibo);
    // The day's document number is zero-padded as dd/MM/yyyy.
    EXPECT_EQ(RT::NumeroDia(QDate(2026, 3, 5)), "05/03/2026");
    // The day's description writes the day without padding and the month by its Spanish name.
    EXPECT_EQ(RT::DescripcionDia(QDate(2026, 3, 5)), "Ingresos del :5 de Marzo del 2026");
}

// The assembly on its own: groups in, working set out.
namespace {
// Builds a group with a fixed date, the description "Recibo N" and an account named after its
// code. A nullopt amount stands for NULL, and the default zero surcharge and interest add no
// surcharge rows.
RT::Grupo grupo(qint64 recibo, const char* ingreso, const char* cuenta, std::optional<Money> suma,
                std::optional<Money> recargo = Money(), std::optional<Money> interes = Money(), const char* banco = "")
{
    RT::Grupo g;
    g.recibo = recibo;
    g.fecha = QDate(2026, 3, 1);
    g.descripcion = QStringLiteral("Recibo %1").arg(recibo);
    g.banco = QLatin1String(banco);
    g.ingreso = QLatin1String(ingreso);
    g.cuenta = {QLatin1String(cuenta), QStringLiteral("Cuenta ") + QLatin1String(cuenta)};
    g.suma = suma;
    g.recargo = recargo;
    g.interes = interes;
    return g;
}

// The working set as "recibo class account debit credit".
QStringList filas(const RT::Armado& a)
{
    // Absent debits or credits print as "-", so a NULL sum shows apart from 0.00.
    QStringList out;
    for (const RT::Movimiento& mv : a.movimientos) {
        const char* clase = mv.clase == RT::Clase::Ingreso ? "I" : mv.clase == RT::Clase::RecargoInteres ? "R" : "C";
        out << QStringLiteral("%1 %2 %3 %4 %5")
                   .arg(mv.recibo)
                   .arg(QLatin1String(clase), mv.cuenta.codigo,
                        mv.debito ? mv.debito->format() : QStringLiteral("-"),
                        mv.credito ? mv.credito->format() : QStringLiteral("-"));
    }
    return out;
}

// Types per income code; any code not listed here counts as having no type.
const QHash<QString, int> kTipos = {{"11101", 1}, {"14101", 3}, {"15101", 0}, {"16101", 2}};
const RT::Cuenta kCaja{"11100101", "CAJA GENERAL"};

// Each SystemParam code on an account of its own, so that the order shows.
QHash<QString, RT::Mapeo> mapeoRecargos()
{
    QHash<QString, RT::Mapeo> mp;
    for (const char* c : {"RI", "RS", "II", "IS"})
        mp.insert(QLatin1String(c), {QLatin1String(c), RT::Cuenta{QStringLiteral("CTA-") + QLatin1String(c), "x"}, 1});
    return mp;
}
// The order of the surcharge and interest codes, which the rows below follow.
const RT::CodigosRecargo kCodigos{"RI", "RS", "II", "IS"};
} // namespace

TEST(TrasladoTesoreriaArmado, SurchargeAndInterestRowsByTypeInTheirOrderBeforeTheCounterpart)
{
    // Receipt 1 has four groups on bank B1, one of them with a NULL sum. Receipt 2's bank, B2, is
    // not in the map.
    const QVector<RT::Grupo> grupos = {
        grupo(1, "11101", "41100101", dinero("100.00"), dinero("10.00"), dinero("5.00"), "B1"),
        grupo(1, "14101", "42100101", dinero("50.00"), dinero("2.00"), dinero("1.00"), "B1"),
        grupo(1, "11101", "41100101", std::nullopt, dinero("3.00"), std::nullopt, "B1"),
        grupo(1, "16101", "42100101", dinero("20.00"), Money(), Money(), "B1"),
        grupo(2, "11101", "41100101", dinero("30.00"), std::nullopt, std::nullopt, "B2"),
    };
    const QHash<QString, RT::Cuenta> bancos = {{"B1", {"11100201", "BANCO"}}};
    const RT::Armado a = RT::ArmaPorRecibo(grupos, kTipos, RT::ResuelveCuentasRecargo(kCodigos, mapeoRecargos()),
                                           bancos, kCaja);
    ASSERT_TRUE(a.completo);
    EXPECT_TRUE(a.mensajes.isEmpty());
    // Type-1 groups give RI 10.00 + 3.00 = 13.00 and II 5.00; the type-3 group gives RS 2.00 and
    // IS 1.00. The counterpart is 100 + 50 + 20 + 13 + 2 + 5 + 1 = 191.00.
    EXPECT_EQ(filas(a), (QStringList{
                            "1 I 41100101 0.00 100.00", "1 I 42100101 0.00 50.00", "1 I 41100101 0.00 -",
                            "1 I 42100101 0.00 20.00",
                            "1 R CTA-RI - 13.00", "1 R CTA-RS - 2.00", "1 R CTA-II - 5.00", "1 R CTA-IS - 1.00",
                            "1 C 11100201 191.00 -",   // the group's bank
                            "2 I 41100101 0.00 30.00",
                            "2 C 11100101 30.00 -",    // a number no account carries: cash
                        }));
    // Each receipt appears once in the list, in order.
    EXPECT_EQ(a.recibos, (QVector<qint64>{1, 2}));
    // The rows carry the receipt's date and description.
    EXPECT_EQ(a.movimientos[5].descripcion, "Recibo 1");
    EXPECT_EQ(a.movimientos[8].fecha, QDate(2026, 3, 1));
}

// When a surcharge account cannot be resolved, its sum and every later sum in code order are left
// out, and a message is added each time a receipt needs that account.
TEST(TrasladoTesoreriaArmado, AFailedLookUpOfASurchargeAccountLeavesThatSumAndTheLaterOnesOut)
{
    struct Caso {
        const char* caso;
        std::function<void(QHash<QString, RT::Mapeo>&)> cambio;
        QStringList recargos;
        QStringList mensajes;
    };
    // Without RS, only RI is written. If II's account is missing, RI and RS remain, and II and IS
    // are dropped.
    const Caso casos[] = {
        {"every account found", [](QHash<QString, RT::Mapeo>&) {}, {"CTA-RI", "CTA-RS", "CTA-II", "CTA-IS"}, {}},
        {"RS has no CuentaIngreso row", [](QHash<QString, RT::Mapeo>& mp) { mp.remove("RS"); }, {"CTA-RI"},
         {"Error en definición de Cuentas de Recargos e Intereses en Modulo de Administración Tributaria."}},
        {"II's account is not in the chart", [](QHash<QString, RT::Mapeo>& mp) { mp["II"].cuenta.reset(); },
         {"CTA-RI", "CTA-RS"}, {"Error en definición de cuenta contable asociada para la cuenta: II"}},
    };
    const QVector<RT::Grupo> grupos = {
        grupo(1, "11101", "41100101", dinero("100.00"), dinero("10.00"), dinero("5.00")),
        grupo(1, "14101", "42100101", dinero("50.00"), dinero("2.00"), dinero("1.00")),
        grupo(2, "14101", "42100101", dinero("1.00"), dinero("1.00"), Money()),
    };
    for (const Caso& k : casos) {
        QHash<QString, RT::Mapeo> mp = mapeoRecargos();
        k.cambio(mp);
        const RT::Armado a = RT::ArmaPorRecibo(grupos, kTipos, RT::ResuelveCuentasRecargo(kCodigos, mp), {}, kCaja);
        EXPECT_TRUE(a.completo) << k.caso;
        QStringList recargos;
        for (const RT::Movimiento& mv : a.movimientos)
            if (mv.clase == RT::Clase::RecargoInteres && mv.recibo == 1)
                recargos << mv.cuenta.codigo;
        EXPECT_EQ(recargos, k.recargos) << k.caso;
        // The message comes for each receipt that needs the account.
        QStringList mensajes = k.mensajes;
        // Receipt 2 also has a type-3 surcharge, so the RS case gets its message twice; receipt
        // 2's interest is zero, so the II case gets it once.
        if (!k.mensajes.isEmpty() && QString(k.caso).startsWith("RS"))
            mensajes << k.mensajes;
        EXPECT_EQ(a.mensajes, mensajes) << k.caso;
        // The counterpart still carries the whole total: the batch's balance check refuses such an entry.
        EXPECT_EQ(a.movimientos.last().debito, dinero("2.00")) << k.caso;
    }
}

TEST(TrasladoTesoreriaArmado, TheLastReceiptOrDayClosesOnlyAboveZeroAndAMissingTypeStops)
{
    // Receipt 1 is zero. Receipt 2 is 5.00 - 5.00 = 0.00 and is the last receipt.
    const QVector<RT::Grupo> grupos = {
        grupo(1, "11101", "41100101", Money()),
        grupo(2, "11101", "41100101", dinero("5.00")),
        grupo(2, "14101", "42100101", dinero("-5.00")),
    };
    RT::Armado a = RT::ArmaPorRecibo(grupos, kTipos, {}, {}, kCaja);
    // The zero receipt in the middle gets a 0.00 counterpart, while the last one, at zero, gets
    // none.
    EXPECT_EQ(filas(a), (QStringList{"1 I 41100101 0.00 0.00", "1 C 11100101 0.00 -", "2 I 41100101 0.00 5.00",
                                     "2 I 42100101 0.00 -5.00"}));
    // A total of exactly zero is not negative, so receipt 2 is not refused.
    EXPECT_TRUE(RT::RecibosNegativos(grupos).isEmpty());

    // An income code without type: the message names it and its receipt.
    const QVector<RT::Grupo> sinTipo = {grupo(1, "11101", "41100101", dinero("1.00")),
                                        grupo(3, "99999", "41100101", dinero("1.00"))};
    // Receipt 1's rows are dropped as well: a missing type stops the whole assembly.
    a = RT::ArmaPorRecibo(sinTipo, kTipos, {}, {}, kCaja);
    EXPECT_FALSE(a.completo);
    EXPECT_TRUE(a.movimientos.isEmpty());
    EXPECT_EQ(a.mensajes, QStringList{"La cuenta de Ingresos '99999' no existe, en el recibo No. 3 "});

    // Per day, the same rule.
    RT::GrupoDia d1{QDate(2026, 3, 1), {"41100101", ""}, Money(), Money(), Money()};
    RT::GrupoDia d2{QDate(2026, 3, 2), {"41100101", ""}, Money(), Money(), Money()};
    const QHash<QDate, QString> bancosDia = {{QDate(2026, 3, 1), "B1"}};
    const QHash<QString, RT::Cuenta> bancos = {{"B1", {"11100201", "BANCO"}}};
    // Day rows carry receipt 0. The list of receipts given is passed through as it is, and day 1's
    // B1 leads to 11100201.
    a = RT::ArmaPorDia({d1, d2}, {7, 8}, bancosDia, bancos, kCaja);
    // Day 2 is last and zero, so it gets no counterpart line.
    EXPECT_EQ(filas(a), (QStringList{"0 I 41100101 0.00 0.00", "0 C 11100201 0.00 -", "0 I 41100101 0.00 0.00"}));
    EXPECT_EQ(a.recibos, (QVector<qint64>{7, 8}));
}
