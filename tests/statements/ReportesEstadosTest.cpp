// The printed trial balance and movements per account, laid out from the
// rows and values they are handed.
#include "EstadosFixture.h"

#include "statements/BalanceComprobacion.h"
#include "statements/MovimientosCuenta.h"
#include "statements/rptBalComprob.h"
#include "statements/rptBalanceGral.h"
#include "statements/rptBalanceGralHor.h"
#include "statements/rptEstResMes.h"
#include "statements/rptMayor.h"
#include "statements/rptRazFin.h"
#include "statements/rptTransCuenta.h"

#include <functional>
#include <memory>

// Checks that the statement reports lay out the rows, captions and figures they are handed, as
// text with thousands separators, two decimals and a leading minus sign. Each test sets the shared
// ParametrosReporte run state or a report's public members, calls layOut, and reads the printed
// texts of the PrintedDocument by control name. Footers are checked against the handed totals
// rather than sums of the rows, and a member changed between lay-outs shows in the next one. The
// last test builds every report type through a factory and lays it out only through its
// BandedReport base.
class ReportesEstadosDb : public EstadosFixture {};

TEST_F(ReportesEstadosDb, TrialBalancePrintsTheHandedRowsAndTotals)
{
    // Judging by the printed columns, the last three amounts are the opening balance, then the
    // closing balance: 1160 + 20 debit - 0 credit = 1180 for "1", and 0 + 0 - 1234.56 = -1234.56
    // for "2".
    BalanceComprobacion::Fila a{1, "1", "Activo", dinero("20"), dinero("0"), dinero("1160"), dinero("1180")};
    BalanceComprobacion::Fila b{1, "2", "Pasivo", dinero("0"), dinero("1234.56"), dinero("0"), dinero("-1234.56")};
    ParametrosReporte.dFechaReporte = QDate(2026, 3, 1);
    rptBalComprob r;
    r.setRows(BalanceComprobacion::ComoRecordset({a, b}));
    r.cSaldoAnterior = dinero("1160");
    r.cSldoDebitos = dinero("20");
    r.cSaldoCreditos = dinero("1234.56");
    // These footer figures agree with the rows (1160 + 20 - 1234.56 = -54.56), but each is set by
    // hand; the assertions below show that the footer prints these members.
    r.cSaldoActual = dinero("-54.56");
    r.setPrintDate(QDate(2026, 3, 31));
    const PrintedDocument doc = r.layOut();
    EXPECT_EQ(doc.texts("lblNombreAlcaldia").first(), "MUNICIPALIDAD DE PRUEBA");
    EXPECT_EQ(doc.texts("lblPeriodo").first(), "Datos de Marzo del  2026");
    // Each list holds one text per row, in the order the rows were handed to setRows.
    EXPECT_EQ(doc.texts("txtCtaContable"), (QStringList{"1", "2"}));
    EXPECT_EQ(doc.texts("txtSaldoAnterior"), (QStringList{"1,160.00", "0.00"}));
    EXPECT_EQ(doc.texts("txtCreditoMensual"), (QStringList{"0.00", "1,234.56"}));
    EXPECT_EQ(doc.texts("txtSaldo"), (QStringList{"1,180.00", "-1,234.56"})) << "a minus sign, not parentheses";
    EXPECT_EQ(doc.texts("Etiqueta11"), QStringList{"T o t a l :"});
    // The footer prints the members as handed: the report sums nothing.
    EXPECT_EQ(doc.texts("lblSaldoAnterior"), QStringList{"1,160.00"});
    EXPECT_EQ(doc.texts("lblSaldoDebitos"), QStringList{"20.00"});
    EXPECT_EQ(doc.texts("lblSaldoCreditos"), QStringList{"1,234.56"});
    EXPECT_EQ(doc.texts("lblSaldoActual"), QStringList{"-54.56"});
    EXPECT_EQ(doc.texts("lblNombreModulo").first(), "Contabilidad General");

    // Members set again before the next lay-out are the ones printed.
    r.cSaldoActual = dinero("1");
    // A second layOut on the same report object reads the members again, so the footer shows 1.00
    // in place of -54.56.
    EXPECT_EQ(r.layOut().texts("lblSaldoActual"), QStringList{"1.00"});
}

TEST_F(ReportesEstadosDb, MovementsPrintEveryLineAndTheWindowsFigures)
{
    libroDePrueba();
    ParametrosReporte.sPeriodoReporte = QStringLiteral("Período: 01/01/2026 al 31/03/2026");
    rptTransCuenta r;
    r.sNombreCta = "11 - Disponible";
    MovimientosCuenta::Resultado cifras;
    // The lines come from the book that libroDePrueba wrote, for the subtree of "11" over the
    // quarter. The footer figures below are set by hand and do not come from these lines.
    cifras.lineas = MovimientosCuenta::Lineas(con(), "11", QDate(2026, 1, 1), QDate(2026, 3, 31));
    // The fourth decimal is handed on purpose: the footer prints 1,234,567.89, rounded to cents.
    cifras.saldoAnterior = dinero("1234567.891");
    cifras.debitos = dinero("80");
    cifras.creditos = dinero("0.5");
    r.setMovimientos(cifras);
    const PrintedDocument doc = r.layOut();
    EXPECT_EQ(doc.texts("Etiqueta1").first(), "Reporte de Movimiento por Cuenta");
    EXPECT_EQ(doc.texts("lblNombreCta").first(), "11 - Disponible");
    EXPECT_EQ(doc.texts("lblPeriodo").first(), QStringLiteral("Período: 01/01/2026 al 31/03/2026"));
    // Six lines in all. The opening entry (PI) comes first because its date, 01/01/2026, is the
    // earliest.
    EXPECT_EQ(doc.texts("txtTipoDocumento"), (QStringList{"PI", "PD", "PD", "PD", "PD", "PD"}));
    EXPECT_EQ(doc.texts("txtFechaPartida").first(), "01/01/2026");
    // The footer prints the figures handed over, each under its caption.
    EXPECT_EQ(doc.texts("Etiqueta15"), QStringList{"Total:"});
    EXPECT_EQ(doc.texts("lblDebitos"), QStringList{"80.00"});
    EXPECT_EQ(doc.texts("lblCreditos"), QStringList{"0.50"});
    EXPECT_EQ(doc.texts("Etiqueta17"), QStringList{"Saldo Anterior:"});
    EXPECT_EQ(doc.texts("lblSaldoAnterior"), QStringList{"1,234,567.89"});
    EXPECT_EQ(doc.texts("Etiqueta18"), QStringList{"Movimiento:"});
    // The movement is debits minus credits: 80 - 0.5 = 79.50.
    EXPECT_EQ(doc.texts("lblMovimiento"), QStringList{"79.50"});
    EXPECT_EQ(doc.texts("Etiqueta16"), QStringList{"Saldo:"});
    // The balance is the unrounded opening plus the movement: 1234567.891 + 79.5 = 1234647.391,
    // printed as 1,234,647.39.
    EXPECT_EQ(doc.texts("LblSaldo"), QStringList{"1,234,647.39"});
}

// Whoever lays a statement out, through its own type or as any banded report,
// gets the captions that follow its members and the run state.
TEST_F(ReportesEstadosDb, ReportsLaidOutAsBandedReportsCarryTheirCaptions)
{
    ParametrosReporte.dFechaReporte = QDate(2026, 3, 1);
    ParametrosReporte.sPeriodoReporte = QStringLiteral("Período: 01/01/2026 al 31/03/2026");
    // One case per report type: a factory that sets the member under test, the control that prints
    // it, and the exact text expected.
    struct Caso {
        const char* nombre;
        std::function<std::unique_ptr<BandedReport>()> crea;
        const char* control;
        QString texto;
    };
    const Caso casos[] = {
        {"rptBalComprob",
         [] {
             auto r = std::make_unique<rptBalComprob>();
             r->cSaldoActual = dinero("-54.56");
             return r;
         },
         "lblSaldoActual", "-54.56"},
        {"rptTransCuenta",
         [] {
             auto r = std::make_unique<rptTransCuenta>();
             r->sNombreCta = "11 - Disponible";
             return r;
         },
         "lblNombreCta", "11 - Disponible"},
        {"rptRazFin",
         [] {
             auto r = std::make_unique<rptRazFin>();
             r->strPeriodo = "Período del 01/01/2026 al 31/03/2026";
             return r;
         },
         "lblPeriodo", QStringLiteral("Período del 01/01/2026 al 31/03/2026")},
        {"rptBalanceGral",
         [] {
             auto r = std::make_unique<rptBalanceGral>();
             r->cTotalActivos = dinero("1234.5");
             return r;
         },
         "lblActivos", "1,234.50"},
        {"rptBalanceGralHor",
         [] {
             auto r = std::make_unique<rptBalanceGralHor>();
             r->cTotalPasivoCapital = dinero("99");
             return r;
         },
         "lblPasCap", "99.00"},
        {"rptMayor", [] { return std::make_unique<rptMayor>(); }, "lblNombreModulo", "Contabilidad General"},
        // The month's command lists no account: a result of zero.
        {"rptEstResMes",
         [] {
             // Runs inside the factory, so the command completes before this report is created and
             // laid out.
             deConta().EstResultadoMes({1});
             return std::make_unique<rptEstResMes>();
         },
         "lblResultado", "0.00"},
    };
    for (const Caso& c : casos) {
        // The report is owned through the base-class pointer, and layOut is called through a
        // BandedReport reference, so any dispatch to the concrete type goes through the base.
        const std::unique_ptr<BandedReport> r = c.crea();
        BandedReport& informe = *r;
        // The expected list holds exactly one text, so the control must appear once. The case name
        // labels any failure.
        EXPECT_EQ(informe.layOut().texts(QString::fromLatin1(c.control)), QStringList{c.texto}) << c.nombre;
    }
}
