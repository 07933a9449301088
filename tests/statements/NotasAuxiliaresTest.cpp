// The notes to the statements and the subsidiary ledgers, both printed from
// the totals the chart stores.
#include "EstadosFixture.h"

#include "platform/print/ReportPreview.h"
#include "shell/frmMDI.h"
#include "statements/rptAuxiliares.h"
#include "statements/rptNotasEstados.h"

#include <QAction>

// Seeds a small chart with stored totals and parent links, and captures each preview the print
// host receives instead of showing it.
class NotasAuxiliaresDb : public EstadosFixture {
protected:
    // The base SetUp runs first, before any row goes in through con(); the host lambda appends
    // every preview widget to previews, which the tests count and read.
    void SetUp() override
    {
        EstadosFixture::SetUp();
        ReportPreview::setHost([this](QWidget* w) { previews << w; });
        // Level-3 parents, their level-4 children by CtaMayor; "1105" is
        // under "111" in the tree although its code begins "110".
        total("1", "", "Activo", 1, 10, 0, "0", "0", "0", "0");
        total("11", "1", "Disponible", 2, 10, 0, "0", "0", "0", "0");
        total("110", "11", "Caja", 3, 10, 0, "5000", "0", "0", "0");
        // For the notes, 2,000.00 − 500.00 gives the opening 1,500.00, 300.00 − 100.00 the
        // movement 200.00, and their sum the current 1,700.00.
        total("111", "11", "Bancos", 3, 10, 0, "2000", "500", "300", "100");
        total("1101", "110", "Caja chica", 4, 10, 1, "0", "0", "0", "0");
        // With "1110" below, the group of "111" sums 250.00 + 50.50 = 300.50 debit and 100.00
        // credit, not the parent's own 300 and 100; as an operable asset it prints 1,500.00 and
        // 150.00 in the subsidiary ledger.
        total("1105", "111", "Banco central", 4, 10, 1, "2000", "500", "250", "100");
        total("1110", "111", "Banco rural", 4, 10, 1, "0", "0", "50.5", "0");
        total("112", "11", "Cuenta nueva", 0, 10, 1, "9", "0", "9", "0");   // level 0: in neither part
        total("2", "", "Pasivo", 1, 20, 0, "0", "0", "0", "0");
        // The subsidiary ledger prints liabilities as debit minus credit: 0 − 800.00 = −800.00
        // balance and 100.00 − 250.00 = −150.00 for the month.
        total("21", "2", "Proveedores", 2, 20, 1, "0", "800", "100", "250");
        total("22", "2", "Retenciones", 2, 20, 1, "0", "75", "0", "0");
    }
    // Previews are deleted before the host is cleared; each named recordset is closed only when
    // State() reports it open, and the base TearDown runs last.
    void TearDown() override
    {
        qDeleteAll(previews);
        ReportPreview::setHost(nullptr);
        for (const char* c : {"NotasEstados", "cmdAuxiliares"}) {
            Recordset& rs = deConta().rs(QLatin1String(c));
            if (rs.State())
                rs.Close();
        }
        EstadosFixture::TearDown();
    }
    // Inserts one chart row with its parent code in CtaMayor and the four stored totals, each
    // parsed from a decimal string by dinero and bound as a Money value.
    void total(const char* code, const char* mayor, const char* nombre, int nivel, int tipo, int operable,
               const char* da, const char* ca, const char* dm, const char* cm)
    {
        con().ExecuteAction("INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, TipoCta, Operable, "
                            "DebitoAcumulado, CreditoAcumulado, DebitoMensual, CreditoMensual) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            {QString::fromLatin1(code), QString::fromLatin1(mayor), QString::fromLatin1(nombre), nivel,
                             tipo, operable, QVariant::fromValue(dinero(da)), QVariant::fromValue(dinero(ca)),
                             QVariant::fromValue(dinero(dm)), QVariant::fromValue(dinero(cm))});
    }
    // The document of the newest captured preview; it needs at least one in the list and casts
    // that widget to ReportPreview.
    const PrintedDocument& ultima() const { return static_cast<ReportPreview*>(previews.last())->document(); }
    QList<QWidget*> previews;
};

TEST_F(NotasAuxiliaresDb, NotesGroupTheLevelFourChildrenUnderTheirLevelThreeParent)
{
    rptNotasEstados::Muestra();
    ASSERT_EQ(previews.size(), 1);
    const PrintedDocument& d = ultima();
    EXPECT_EQ(d.texts("lblNombreAlcaldia"), QStringList{"MUNICIPALIDAD DE PRUEBA"});
    EXPECT_EQ(d.texts("Label1"), QStringList{"Notas a Estados Financieros"});
    EXPECT_EQ(d.texts("lblPeriodo"), QStringList{QStringLiteral("Datos de Marzo del  2026")});
    // "110" has no child of level 4 by its parent link ("1105" is under
    // "111"): its header and footer print all the same.
    EXPECT_EQ(d.texts("txtCtaContable"), (QStringList{"110", "111"}));
    EXPECT_EQ(d.texts("txtCtaContableAux"), (QStringList{"1101", "1105", "1110"}));
    // The sub-accounts' figures in the format of the sums under them.
    EXPECT_EQ(d.texts("txtDebitoMensual"), (QStringList{"0.00", "250.00", "50.50"}));
    EXPECT_EQ(d.texts("txtCreditoMensual"), (QStringList{"0.00", "100.00", "0.00"}));
    // Per-parent sums of the children: 0.00 for "110", whose "1101" holds nothing, and 250.00 +
    // 50.50 = 300.50 debit and 100.00 + 0.00 credit for "111".
    EXPECT_EQ(d.texts("Function1"), (QStringList{"0.00", "300.50"}));
    EXPECT_EQ(d.texts("Function2"), (QStringList{"0.00", "100.00"}));
    // An opening balance of 5,000.00 without movement.
    EXPECT_EQ(d.texts("txtSaldoInicial"), (QStringList{"5,000.00", "1,500.00"}));
    EXPECT_EQ(d.texts("txtMovimiento"), (QStringList{"0.00", "200.00"}));
    EXPECT_EQ(d.texts("txtSaldoActual"), (QStringList{"5,000.00", "1,700.00"}));
    EXPECT_EQ(d.texts("Label6"), (QStringList{"Saldo Inicial:", "Saldo Inicial:"}));
    EXPECT_EQ(d.texts("Label4").first(), QStringLiteral("Débito Mensual"));
    EXPECT_EQ(d.texts("Label5").first(), QStringLiteral("Crédito Mensual"));
    EXPECT_FALSE(d.allTexts().contains("112")) << "level 0 prints nowhere";
    EXPECT_EQ(d.texts("lblNombreModulo").first(), "Contabilidad General");
}

TEST_F(NotasAuxiliaresDb, TheMenuItemOpensANewPreviewEveryTimeWithTheTotalsOfThatMoment)
{
    frmMDI* mdi = new frmMDI;
    mdi->item("mnuMayores")->trigger();
    // The update falls between the two triggers, so the first document keeping 0.00 and the second
    // showing 1,000.00 means each trigger reads the totals anew into its own document.
    con().ExecuteAction("UPDATE Catalogo SET DebitoMensual = 1000 WHERE CtaContable = '1101'");
    mesEnProceso(QDate(2026, 4, 1));
    mdi->item("mnuMayores")->trigger();
    ASSERT_EQ(previews.size(), 2);
    EXPECT_NE(previews[0], previews[1]);
    const PrintedDocument& a = static_cast<ReportPreview*>(previews[0])->document();
    const PrintedDocument& b = static_cast<ReportPreview*>(previews[1])->document();
    EXPECT_EQ(a.texts("txtDebitoMensual").first(), "0.00");
    EXPECT_EQ(b.texts("txtDebitoMensual").first(), "1,000.00");
    EXPECT_EQ(b.texts("lblPeriodo"), QStringList{QStringLiteral("Datos de Abril del  2026")});
    EXPECT_EQ(b.pageSize.width(), 12240) << "portrait";
    EXPECT_TRUE(mensajes().isEmpty());

    // Without the parameter row: its message and no preview.
    con().ExecuteAction("DELETE FROM ParametroCont");
    // With no parameter row the menu item shows one message and creates no preview, so the count
    // stays at two.
    mdi->item("mnuMayores")->trigger();
    EXPECT_EQ(previews.size(), 2);
    EXPECT_EQ(mensajes().size(), 1);
    mdi->close();
    // Lets the events queued by the close run before the test returns.
    QApplication::processEvents();
}

TEST_F(NotasAuxiliaresDb, SubsidiaryLedgersPrintTheOperableAccountsOfOneTypeInCodeOrder)
{
    struct Caso {
        int tipo;
        const char* nombre;
        QStringList cuentas;
        QStringList saldos;
        QStringList meses;
        const char* totalSaldo;
        const char* totalMes;
    };
    // Assets: 1.00 + 0.00 + 1,500.00 + 0.00 + 9.00 = 1,510.00 and 0.00 + 0.00 + 150.00 + 50.50 +
    // 9.00 = 209.50; "112" of level 0 prints here because it is operable, while "1", "11", "110"
    // and "111" with Operable 0 do not.
    const Caso casos[] = {
        {10, "Activo", {"10", "1101", "1105", "1110", "112"}, {"1.00", "0.00", "1,500.00", "0.00", "9.00"},
         {"0.00", "0.00", "150.00", "50.50", "9.00"}, "1,510.00", "209.50"},
        // Liabilities print negative: no sign is turned.
        {20, "Pasivo", {"21", "22"}, {"-800.00", "-75.00"}, {"-150.00", "0.00"}, "-875.00", "-150.00"},
    };
    // Written last, printed in its place by code.
    total("10", "1", "Fondos", 2, 10, 1, "1", "0", "0", "0");
    // The recordset is closed when a previous case left it open, so cmdAuxiliares opens it afresh
    // with this case's type.
    for (const Caso& c : casos) {
        Recordset& rs = deConta().rscmdAuxiliares();
        if (rs.State())
            rs.Close();
        deConta().cmdAuxiliares({c.tipo});
        rptAuxiliares r(QString::fromLatin1(c.nombre));
        r.Show();
        const PrintedDocument& d = ultima();
        EXPECT_EQ(d.texts("Etiqueta1"), QStringList{"Reporte de Auxiliares"}) << c.tipo;
        EXPECT_EQ(d.texts("lblPeriodo"), QStringList{QStringLiteral("Datos del Periodo: Marzo del  2026")});
        EXPECT_EQ(d.texts("lblTipoCuenta"), QStringList{QString::fromLatin1(c.nombre)}) << c.tipo;
        EXPECT_EQ(d.texts("txtCtaContable"), c.cuentas) << c.tipo;
        EXPECT_EQ(d.texts("txtSaldo"), c.saldos) << c.tipo;
        EXPECT_EQ(d.texts("txtMes"), c.meses) << c.tipo;
        EXPECT_EQ(d.texts("Etiqueta10"), QStringList{"Totales:"});
        EXPECT_EQ(d.texts(QStringLiteral("Función1")), QStringList{QString::fromLatin1(c.totalSaldo)}) << c.tipo;
        EXPECT_EQ(d.texts(QStringLiteral("Función2")), QStringList{QString::fromLatin1(c.totalMes)}) << c.tipo;
    }
    // Two cases, two previews; the first still reading "Activo" after the second print shows the
    // second did not overwrite it.
    ASSERT_EQ(previews.size(), 2);
    EXPECT_EQ(static_cast<ReportPreview*>(previews[0])->document().texts("lblTipoCuenta"), QStringList{"Activo"})
        << "each print keeps its own type";
}
