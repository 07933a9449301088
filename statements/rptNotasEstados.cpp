/*
 * Lays out the notes to the financial statements as a grouped report over the data environment's
 * recordset rsNotasEstados. The group is built on the child named Auxiliares. Its header shows an
 * account's code and name, the detail band lists rows with their monthly debits and credits, and
 * the footer adds sums and the account's opening, movement and current balances. Muestra closes
 * the recordset if it is open, reruns the NotasEstados command, and shows a new portrait report
 * over it.
 */
#include "rptNotasEstados.h"

#include "DisenoInforme.h"
#include "MesEnProceso.h"
#include "platform/print/ReportPreview.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"

rptNotasEstados::rptNotasEstados()
{
    const ReportFont negrita = LetrasInforme{}.negrita;
    const QString money = QStringLiteral("#,##0.00");
    // Two columns of amounts, each as wide as the widest figure money prints
    // (-999,999,999,999,999.99), a gutter apart at the right; their
    // headings, sums and balances end where their figures end.
    const int ancho = 1860, credito = 8960 - ancho, debito = credito - 120 - ancho;

    // credito = 8960 - 1860 = 7100 and debito = 7100 - 120 - 1860 = 5120, so the amounts end at
    // 8960, 40 short of the layout width.
    ReportLayout& l = layout();
    l.title = QStringLiteral("Notas a Estados Financieros");
    l.width = 9000;
    l.margins = {1000, 1440, 1000, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};

    ReportSection& ph = l.pageHeader(QStringLiteral("PageHeader"), 1080);
    Estados::TitulosDePagina(ph, QStringLiteral("Label1"), QStringLiteral("Notas a Estados Financieros"));

    // The header, detail and footer below belong to this group on the child Auxiliares.
    ReportGroup& g = l.groupOnChild(QStringLiteral("Auxiliares"));
    ReportSection& gh = g.header(QStringLiteral("NotasEstados_Header"), 780);
    gh.field("txtCtaContable", "CtaContable", {0, 120, 1500, 255}, {}, negrita);
    gh.field("txtNombreCta", "NombreCta", {1560, 120, 5000, 255}, {}, negrita);
    gh.label("Label2", QStringLiteral("Cuenta"), {0, 480, 1500, 255}, negrita);
    gh.label("Label3", QStringLiteral("Nombre de Cuenta"), {1560, 480, debito - 120 - 1560, 255}, negrita);
    gh.label("Label4", QStringLiteral("Débito Mensual"), {debito, 480, ancho, 255}, negrita, ReportAlign::Right);
    gh.label("Label5", QStringLiteral("Crédito Mensual"), {credito, 480, ancho, 255}, negrita, ReportAlign::Right);

    ReportSection& d = l.detail(QStringLiteral("Auxiliares_Detail"), 255);
    d.field("txtCtaContableAux", "CtaContable", {0, 0, 1500, 240});
    d.field("txtNombreCtaAux", "NombreCta", {1560, 0, debito - 120 - 1560, 240});
    // In the format of the sums under them.
    d.field("txtDebitoMensual", "DebitoMensual", {debito, 0, ancho, 240}, money, {}, ReportAlign::Right);
    d.field("txtCreditoMensual", "CreditoMensual", {credito, 0, ancho, 240}, money, {}, ReportAlign::Right);

    ReportSection& gf = g.footer(QStringLiteral("NotasEstados_Footer"), 1200);
    // Two rules, 45 apart, mark the sums below.
    gf.hline(QStringLiteral("Line1"), debito, 8960, 45);
    gf.hline(QStringLiteral("Line2"), debito, 8960, 90);
    // The two monthly columns are summed with the money format in bold, under their figures.
    gf.sum(QStringLiteral("Function1"), "DebitoMensual", {debito, 150, ancho, 240}, money, negrita);
    gf.sum(QStringLiteral("Function2"), "CreditoMensual", {credito, 150, ancho, 240}, money, negrita);
    // leyenda = 5120 - 120 - 1700 = 3300, so each caption ends 120 before the amount beside it.
    const int leyenda = debito - 120 - 1700;
    gf.label("Label6", QStringLiteral("Saldo Inicial:"), {leyenda, 450, 1700, 240}, negrita, ReportAlign::Right);
    // The opening, movement and current balances all print in the debit column.
    gf.field("txtSaldoInicial", "SaldoInicial", {debito, 450, ancho, 240}, money, {}, ReportAlign::Right);
    gf.label("Label7", QStringLiteral("Movimiento:"), {leyenda, 690, 1700, 240}, negrita, ReportAlign::Right);
    gf.field("txtMovimiento", "Movimiento", {debito, 690, ancho, 240}, money, {}, ReportAlign::Right);
    gf.label("Label8", QStringLiteral("Saldo Actual:"), {leyenda, 930, 1700, 240}, negrita, ReportAlign::Right);
    gf.field("txtSaldoActual", "SaldoActual", {debito, 930, ancho, 240}, money, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("PageFooter"), 705);
    Estados::PieDePagina(pf, QStringLiteral("Label9"), QStringLiteral("Label10"), QStringLiteral("Label11"));

    // Rows come from rsNotasEstados as it stands when the report lays out; Muestra refreshes it
    // first.
    setDataSource(deConta().rsNotasEstados());
}

void rptNotasEstados::Initialize()
{
    // The month name is read first, so a failure here leaves every caption unset.
    const QString mes = Estados::NombreMesEnProceso(deConta().ConConta);
    setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo);
    layout().find(QStringLiteral("lblPeriodo"))->setText(QStringLiteral("Datos de ") + mes);
}

ReportPreview* rptNotasEstados::Muestra()
{
    // The open recordset is closed before NotasEstados runs again, so the report reads freshly
    // queried rows.
    Recordset& rs = deConta().rsNotasEstados();
    if (rs.State())
        rs.Close();
    deConta().NotasEstados();
    // Each call builds and shows a new portrait report rather than reusing one.
    rptNotasEstados report;
    report.setOrientation(PageOrientation::Portrait);
    return report.Show();
}
