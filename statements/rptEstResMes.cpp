/*
 * Lays out a portrait monthly income statement over the data environment's recordset
 * rsEstResultadoMes, which the constructor sets as its data source; the report never runs the
 * command itself. Initialize reads the name of the month in process and writes it, with the
 * company and module, into the header. Activate computes the result line from the same recordset
 * at each lay-out, so rows and result always come from the same data.
 */
#include "rptEstResMes.h"

#include "DisenoInforme.h"
#include "EstadoResultado.h"
#include "MesEnProceso.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"

rptEstResMes::rptEstResMes()
{
    const ReportFont negrita = LetrasInforme{}.negrita;
    const QString money = QStringLiteral("#,##0.00");
    // Three columns of amounts, each as wide as the widest figure money
    // prints (-999,999,999,999,999.99), a gutter apart at the right edge;
    // the description takes what is left and wraps. Headings and the result
    // end where their figures end.
    const int ancho = 1860, saldo = 9000 - ancho, creditos = saldo - 120 - ancho, debitos = creditos - 120 - ancho;

    // saldo = 7140, creditos = 7140 - 120 - 1860 = 5160 and debitos = 5160 - 120 - 1860 = 3180.
    // That leaves the description 3180 - 120 - 1260 = 1800 wide.
    ReportLayout& l = layout();
    l.title = QStringLiteral("Estado de Resultados Mensual");
    l.width = 9000;
    l.margins = {1000, 1440, 1000, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};

    ReportSection& ph = l.pageHeader(QStringLiteral("Section2"), 1500);
    Estados::TitulosDePagina(ph, QStringLiteral("Label1"), QStringLiteral("Estado de Resultados Mensual"));
    ph.label("Label2", QStringLiteral("Cuenta"), {0, 1140, 1200, 255}, negrita);
    ph.label("Label3", QStringLiteral("Descripcion"), {1260, 1140, debitos - 120 - 1260, 255}, negrita);
    ph.label("Label4", QStringLiteral("Debitos"), {debitos, 1140, ancho, 255}, negrita, ReportAlign::Right);
    ph.label("Label5", QStringLiteral("Creditos"), {creditos, 1140, ancho, 255}, negrita, ReportAlign::Right);
    ph.label("Label6", QStringLiteral("Saldo"), {saldo, 1140, ancho, 255}, negrita, ReportAlign::Right);
    ph.hline(QStringLiteral("Line1"), 0, 9000, 1440);

    ReportSection& d = l.detail(QStringLiteral("Section1"), 255);
    d.field("txtCtaContable", "CtaContable", {0, 0, 1200, 240});
    d.field("txtNombreCta", "NombreCta", {1260, 0, debitos - 120 - 1260, 240});
    d.field("txtDebitoMensual", "DebitoMensual", {debitos, 0, ancho, 240}, money, {}, ReportAlign::Right);
    d.field("txtCreditoMensual", "CreditoMensual", {creditos, 0, ancho, 240}, money, {}, ReportAlign::Right);
    // The balances in the format of the result under them.
    d.field("txtSaldo", "Saldo", {saldo, 0, ancho, 240}, money, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Section3"), 705);
    Estados::PieDePagina(pf, QStringLiteral("Label7"), QStringLiteral("Label8"), QStringLiteral("Label9"));

    ReportSection& rf = l.reportFooter(QStringLiteral("Section5"), 555);
    rf.hline(QStringLiteral("Line2"), saldo, 9000, 90);
    // The caption ends 120 before the result, starting at 7140 - 120 - 3100 = 3920.
    rf.label("Label10", QStringLiteral("Resultado del período"), {saldo - 120 - 3100, 180, 3100, 240}, negrita,
             ReportAlign::Right);
    rf.label("lblResultado", {}, {saldo, 180, ancho, 240}, negrita, ReportAlign::Right).setFormat(money);

    // The rows are whatever rsEstResultadoMes holds when the report lays out.
    setDataSource(deConta().rsEstResultadoMes());
}

void rptEstResMes::Initialize()
{
    // The month name is read first, so a failure here leaves every caption unset.
    const QString mes = Estados::NombreMesEnProceso(deConta().ConConta);
    setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo);
    // lblPeriodo is reached through the layout and written directly, with the month name after a
    // fixed prefix.
    layout().find(QStringLiteral("lblPeriodo"))->setText(QStringLiteral("Datos del Período: ") + mes);
}

void rptEstResMes::Activate()
{
    // ResultadoDelMes is given the same recordset as the detail band, so the result matches the
    // rows shown.
    const Money resultado = EstadoResultado::ResultadoDelMes(deConta().rsEstResultadoMes());
    setCaption(QStringLiteral("lblResultado"), resultado.format(QStringLiteral("#,##0.00")));
}
