#include "rptTransCuenta.h"

#include "DisenoInforme.h"
#include "shell/Inicio.h"

rptTransCuenta::rptTransCuenta()
{
    const LetrasInforme letras;
    const ReportFont& columna = letras.negrita;
    const QString money = QStringLiteral("#,##0.00");

    ReportLayout& l = layout();
    l.title = QStringLiteral("Reporte de Movimiento por Cuenta");
    // Two columns of amounts, each as wide as the widest figure money prints
    // (a total or a balance: -999,999,999,999,999.99), a gutter apart at the
    // right edge of a page with half-inch margins; the description wraps in
    // what they leave, and the headings and the footer's figures end where
    // the figures of their columns end.
    l.width = 9925;
    l.margins = {500, 1440, 500, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};
    const int ancho = 1860, credito = 9910 - ancho, debito = credito - 120 - ancho;

    l.reportHeader(QStringLiteral("Sección4"), 0);

    ReportSection& ph = l.pageHeader(QStringLiteral("Sección2"), 1965);
    ph.label("lblNombreAlcaldia", {}, {2195, 0, 5730, 270}, letras.titulo, ReportAlign::Center);
    ph.label("Etiqueta1", "Reporte de Movimiento por Cuenta", {2180, 315, 5730, 270}, letras.subtitulo,
             ReportAlign::Center);
    ph.label("lblNombreCta", {}, {2195, 615, 5700, 300}, letras.subtitulo, ReportAlign::Center);
    ph.label("lblPeriodo", {}, {2195, 960, 5700, 270}, columna, ReportAlign::Center);
    ph.label("Etiqueta2", "Num.", {0, 1470, 870, 240}, columna);
    ph.label("Etiqueta3", "Part.", {0, 1725, 870, 240}, columna);
    ph.label("Etiqueta4", "Tipo", {1170, 1470, 690, 240}, columna);
    ph.label("Etiqueta5", "Doc.", {1170, 1725, 690, 240}, columna);
    ph.label("Etiqueta6", "Num.", {1995, 1470, 855, 240}, columna);
    ph.label("Etiqueta7", "Doc.", {1995, 1725, 855, 240}, columna);
    ph.label("Etiqueta8", "Fecha", {3135, 1725, 870, 240}, columna);
    ph.label("Etiqueta9", "Detalle", {4110, 1725, debito - 120 - 4110, 240}, columna);
    ph.label("Etiqueta10", "Debito", {debito, 1725, ancho, 240}, columna, ReportAlign::Right);
    ph.label("Etiqueta11", "Credito", {credito, 1725, ancho, 240}, columna, ReportAlign::Right);
    ph.hline(QStringLiteral("Línea1"), 30, 9925, 1950);

    ReportSection& d = l.detail(QStringLiteral("Sección1"), 255);
    d.field("txtNumPartida", "NumPartida", {0, 0, 870, 240});
    d.field("txtTipoDocumento", "TipoDocumento", {1155, 0, 690, 240});
    d.field("txtNumDocumento", "NumDocumento", {2025, 0, 855, 240});
    d.field("txtFechaPartida", "FechaPartida", {3060, 0, 870, 240}, QStringLiteral("dd/mm/yyyy"));
    d.field("txtDescripcionPartida", "DescripcionPartida", {4080, 0, debito - 120 - 4080, 240});
    d.field("txtDebito", "Debito", {debito, 0, ancho, 240}, money, {}, ReportAlign::Right);
    d.field("txtCredito", "Credito", {credito, 0, ancho, 240}, money, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Sección3"), 705);
    Estados::PieDePagina(pf, QStringLiteral("Etiqueta12"), QStringLiteral("Etiqueta13"), QStringLiteral("Etiqueta14"));

    // The window's figures: the totals of the lines that are not opening
    // entries, then the balance before the first date, the movement and the
    // balance, which add up as they read from top to bottom, in one column
    // that ends where the credits end.
    ReportSection& rf = l.reportFooter(QStringLiteral("Sección5"), 1470);
    rf.label("Etiqueta15", "Total:", {debito - 120 - 1000, 300, 1000, 240}, columna);
    rf.label("lblDebitos", {}, {debito, 300, ancho, 240}, columna, ReportAlign::Right).setFormat(money);
    rf.label("lblCreditos", {}, {credito, 300, ancho, 240}, columna, ReportAlign::Right).setFormat(money);
    rf.hline(QStringLiteral("Línea2"), debito, 9925, 570);
    rf.label("Etiqueta17", "Saldo Anterior:", {debito, 690, ancho, 240}, columna, ReportAlign::Right);
    rf.label("lblSaldoAnterior", {}, {credito, 690, ancho, 240}, columna, ReportAlign::Right).setFormat(money);
    rf.label("Etiqueta18", "Movimiento:", {debito, 930, ancho, 240}, columna, ReportAlign::Right);
    rf.label("lblMovimiento", {}, {credito, 930, ancho, 240}, columna, ReportAlign::Right).setFormat(money);
    rf.label("Etiqueta16", "Saldo:", {debito, 1170, ancho, 240}, columna, ReportAlign::Right);
    rf.label("LblSaldo", {}, {credito, 1170, ancho, 240}, columna, ReportAlign::Right).setFormat(money);
}

void rptTransCuenta::setMovimientos(const MovimientosCuenta::Resultado& cifras)
{
    setRows(cifras.lineas);
    cifras_ = cifras;
}

void rptTransCuenta::Activate()
{
    setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo);
    setCaption(QStringLiteral("lblPeriodo"), ParametrosReporte.sPeriodoReporte);
    setCaption(QStringLiteral("lblNombreCta"), sNombreCta);
    const QString money = QStringLiteral("#,##0.00");
    setCaption(QStringLiteral("lblDebitos"), cifras_.debitos.format(money));
    setCaption(QStringLiteral("lblCreditos"), cifras_.creditos.format(money));
    setCaption(QStringLiteral("lblSaldoAnterior"), cifras_.saldoAnterior.format(money));
    setCaption(QStringLiteral("lblMovimiento"), cifras_.movimiento().format(money));
    setCaption(QStringLiteral("LblSaldo"), cifras_.saldo().format(money));
}
