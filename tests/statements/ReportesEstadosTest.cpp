// The printed trial balance and movements per account, laid out from the
// rows and values they are handed.
#include "EstadosFixture.h"

#include "statements/BalanceComprobacion.h"
#include "statements/MovimientosCuenta.h"
#include "statements/rptBalComprob.h"
#include "statements/rptTransCuenta.h"

class ReportesEstadosDb : public EstadosFixture {};

TEST_F(ReportesEstadosDb, TrialBalancePrintsTheHandedRowsAndTotals)
{
    BalanceComprobacion::Fila a{1, "1", "Activo", dinero("20"), dinero("0"), dinero("1160"), dinero("1180")};
    BalanceComprobacion::Fila b{1, "2", "Pasivo", dinero("0"), dinero("1234.56"), dinero("0"), dinero("-1234.56")};
    ParametrosReporte.dFechaReporte = QDate(2026, 3, 1);
    rptBalComprob r;
    r.setRows(BalanceComprobacion::ComoRecordset({a, b}));
    r.cSaldoAnterior = dinero("1160");
    r.cSldoDebitos = dinero("20");
    r.cSaldoCreditos = dinero("1234.56");
    r.cSaldoActual = dinero("-54.56");
    r.setPrintDate(QDate(2026, 3, 31));
    const PrintedDocument doc = r.layOut();
    EXPECT_EQ(doc.texts("lblNombreAlcaldia").first(), "MUNICIPALIDAD DE PRUEBA");
    EXPECT_EQ(doc.texts("lblPeriodo").first(), "Datos de Marzo del  2026");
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
    EXPECT_EQ(r.layOut().texts("lblSaldoActual"), QStringList{"1.00"});
}

TEST_F(ReportesEstadosDb, MovementsPrintEveryLineAndBothFooterLines)
{
    libroDePrueba();
    ParametrosReporte.sPeriodoReporte = QStringLiteral("Período: 01/01/2026 al 31/03/2026");
    ParametrosReporte.cSaldoInicialCta = dinero("1234567.891");
    rptTransCuenta r;
    r.sNombreCta = "11 - Disponible";
    r.setRows(MovimientosCuenta::Lineas(con(), "11", QDate(2026, 1, 1), QDate(2026, 3, 31)));
    const PrintedDocument doc = r.layOut();
    EXPECT_EQ(doc.texts("Etiqueta1").first(), "Reporte de Movimiento por Cuenta");
    EXPECT_EQ(doc.texts("lblNombreCta").first(), "11 - Disponible");
    EXPECT_EQ(doc.texts("lblPeriodo").first(), QStringLiteral("Período: 01/01/2026 al 31/03/2026"));
    EXPECT_EQ(doc.texts("txtTipoDocumento"), (QStringList{"PI", "PD", "PD", "PD", "PD", "PD"}));
    EXPECT_EQ(doc.texts("txtFechaPartida").first(), "01/01/2026");
    // The totals take every printed line, the opening entry's included.
    EXPECT_EQ(doc.texts(QStringLiteral("Función1")), QStringList{"1,080.00"});
    EXPECT_EQ(doc.texts(QStringLiteral("Función2")), QStringList{"0.00"});
    EXPECT_EQ(doc.texts("Etiqueta16"), QStringList{"Saldo:"});
    EXPECT_EQ(doc.texts("LblSaldo"), QStringList{"1,234,567.89"});
    EXPECT_EQ(doc.texts(QStringLiteral("Función3")), QStringList{"1,080.00"});
}
