/*
 * Lays out the trial balance in the constructor and fills its captions in Activate. It does no
 * database work or arithmetic of its own: the caller supplies rows and sets the four Money totals
 * before showing it. Activate writes the company and module, the month from
 * ParametrosReporte.dFechaReporte, and the totals into the report footer's empty labels, each
 * formatted "#,##0.00".
 */
#include "rptBalComprob.h"

#include "shell/Inicio.h"
#include "shell/LetrasInforme.h"
#include "shell/Utilities.h"

rptBalComprob::rptBalComprob()
{
    const LetrasInforme letras;
    const QString money = QStringLiteral("#,##0.00");

    ReportLayout& l = layout();
    l.title = QStringLiteral("Balance de Comprobación");
    // Four columns of amounts, each as wide as the widest figure money
    // prints (a balance or a total: -999,999,999,999,999.99), a gutter
    // apart, beside the code and the name (which wraps): the page's width
    // less half-inch margins. Every figure of a column, its heading and its
    // total end on the column's right edge.
    l.width = 11240;
    l.margins = {500, 1440, 500, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};
    // Worked out from the right edge: saldo = 11240 - 1860 = 9380, creditos = 9380 - 1980 = 7400,
    // debitos = 7400 - 1980 = 5420 and saldoAnterior = 5420 - 1980 = 3440. Each step is 1860 wide
    // plus a 120 gutter. The name column is 3440 - 120 - 1485 = 1835 wide.
    const int ancho = 1860, saldo = 11240 - ancho, creditos = saldo - 120 - ancho, debitos = creditos - 120 - ancho,
              saldoAnterior = debitos - 120 - ancho;

    // A report header of height 0 exists but takes no space on the page.
    l.reportHeader(QStringLiteral("Sección4"), 0);

    ReportSection& ph = l.pageHeader(QStringLiteral("Sección2"), 1980);
    ph.label("lblNombreAlcaldia", {}, {0, 0, 11240, 270}, letras.titulo, ReportAlign::Center);
    ph.label("Etiqueta1", QStringLiteral("Balance de Comprobación"), {0, 345, 11240, 285}, letras.subtitulo,
             ReportAlign::Center);
    ph.label("lblPeriodo", {}, {0, 750, 11240, 240}, letras.negrita, ReportAlign::Center);
    // The headings share a bottom edge near the section's 1980. Saldo Anterior runs 1425 + 555 =
    // 1980, Débitos 1710 + 270 = 1980 and Saldo Actual 1470 + 495 = 1965. The taller ones have
    // room to wrap onto two lines.
    ph.label("Etiqueta2", "Cod. Cuenta", {30, 1515, 945, 450}, letras.negrita, ReportAlign::Center);
    ph.label("Etiqueta3", "Nombre de Cuenta", {1485, 1695, saldoAnterior - 120 - 1485, 270}, letras.negrita);
    ph.label("Etiqueta4", "Saldo Anterior", {saldoAnterior, 1425, ancho, 555}, letras.negrita, ReportAlign::Right);
    ph.label("Etiqueta5", QStringLiteral("Débitos"), {debitos, 1710, ancho, 270}, letras.negrita, ReportAlign::Right);
    ph.label("Etiqueta6", QStringLiteral("Créditos"), {creditos, 1710, ancho, 270}, letras.negrita, ReportAlign::Right);
    ph.label("Etiqueta7", "Saldo Actual", {saldo, 1470, ancho, 495}, letras.negrita, ReportAlign::Right);

    ReportSection& d = l.detail(QStringLiteral("Sección1"), 270);
    d.field("txtCtaContable", "CtaContable", {15, 0, 1380, 255});
    d.field("txtNombreCta", "NombreCta", {1485, 0, saldoAnterior - 120 - 1485, 255});
    d.field("txtSaldoAnterior", "SaldoAnterior", {saldoAnterior, 15, ancho, 240}, money, {}, ReportAlign::Right);
    d.field("txtDebitoMensual", "DebitoMensual", {debitos, 0, ancho, 255}, money, {}, ReportAlign::Right);
    d.field("txtCreditoMensual", "CreditoMensual", {creditos, 15, ancho, 255}, money, {}, ReportAlign::Right);
    d.field("txtSaldo", "Saldo", {saldo, 0, ancho, 255}, money, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Sección3"), 720);
    pf.label("Etiqueta8", "%d", {15, 300, 1440, 240}, letras.pie);
    pf.label("lblNombreModulo", {}, {2400, 285, 6440, 285}, letras.pie, ReportAlign::Center);
    pf.label("Etiqueta9", QStringLiteral("Pág."), {10085, 300, 570, 270}, letras.pie, ReportAlign::Right);
    pf.label("Etiqueta10", "%p", {10790, 315, 450, 240}, letras.pie);

    // The totals end where the figures of their columns end.
    ReportSection& rf = l.reportFooter(QStringLiteral("Sección5"), 555);
    // The label fills the name column's span and ends at 3440 - 120 = 3320, just left of the first
    // total.
    rf.label("Etiqueta11", "T o t a l :", {1485, 225, saldoAnterior - 120 - 1485, 270}, letras.negrita, ReportAlign::Right);
    // Left empty here; Activate supplies the text from the matching Money member.
    rf.label("lblSaldoAnterior", {}, {saldoAnterior, 225, ancho, 240}, letras.negrita, ReportAlign::Right).setFormat(money);
    rf.label("lblSaldoDebitos", {}, {debitos, 225, ancho, 240}, letras.negrita, ReportAlign::Right).setFormat(money);
    rf.label("lblSaldoCreditos", {}, {creditos, 225, ancho, 240}, letras.negrita, ReportAlign::Right).setFormat(money);
    rf.label("lblSaldoActual", {}, {saldo, 225, ancho, 240}, letras.negrita, ReportAlign::Right).setFormat(money);
}

// Runs at every lay-out, so totals changed after Show appear only on the next lay-out.
void rptBalComprob::Activate()
{
    const QString money = QStringLiteral("#,##0.00");
    setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo);
    setCaption(QStringLiteral("lblPeriodo"), QStringLiteral("Datos de ") + Utilities::MesDelAnioEncabezado(ParametrosReporte.dFechaReporte));
    setCaption(QStringLiteral("lblSaldoAnterior"), cSaldoAnterior.format(money));
    setCaption(QStringLiteral("lblSaldoDebitos"), cSldoDebitos.format(money));
    setCaption(QStringLiteral("lblSaldoCreditos"), cSaldoCreditos.format(money));
    setCaption(QStringLiteral("lblSaldoActual"), cSaldoActual.format(money));
}
