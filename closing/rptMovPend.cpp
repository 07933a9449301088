/*
 * Builds the banded layout of the unposted-movements report: a page header with the municipality,
 * title, period and column titles, one detail line per row bound to its fields, a page footer, and
 * a report footer that sums the Debitos and Creditos fields. Initialize fills the standard
 * captions and the period label from DatosEmpresa and ParametrosReporte when the base report calls
 * it.
 */
#include "rptMovPend.h"

#include "shell/Inicio.h"
#include "shell/LetrasInforme.h"

rptMovPend::rptMovPend()
{
    const LetrasInforme letras;
    const QString dinero = QStringLiteral("#,##0.00");

    ReportLayout& l = layout();
    l.title = QStringLiteral("Movimientos Pendientes de Mayorizar");
    l.width = 10080;
    l.margins = {1080, 1080, 1080, 1080};
    l.font = {QStringLiteral("Arial"), 8.25};

    // Two columns of amounts, each as wide as the widest figure money prints
    // (a total: -999,999,999,999,999.99), a gutter apart, at the right edge;
    // the description wraps in what they leave and the totals end where the
    // figures end.
    const int ancho = 1860, creditos = 10080 - ancho, debitos = creditos - 120 - ancho;

    // The report header has height 0, so it takes no space on the page.
    l.reportHeader(QStringLiteral("Sección4"), 0);

    ReportSection& ph = l.pageHeader(QStringLiteral("Sección2"), 1620);
    ph.label("lblNombreAlcaldia", QStringLiteral("Alcaldía de"), {0, 60, 10080, 300}, letras.titulo,
             ReportAlign::Center);
    ph.label("Etiqueta1", "Movimientos Pendientes de Mayorizar", {0, 405, 10080, 270}, letras.subtitulo,
             ReportAlign::Center);
    // Starts empty; Initialize sets its text to the report period.
    ph.label("lblPeriodo", {}, {0, 705, 10080, 240}, {}, ReportAlign::Center);
    ph.label("Etiqueta2", "Tipo", {0, 1065, 600, 210}, letras.negrita);
    ph.label("Etiqueta3", "Doc.", {0, 1275, 600, 210}, letras.negrita);
    ph.label("Etiqueta4", "Numero", {660, 1065, 1020, 210}, letras.negrita);
    ph.label("Etiqueta5", "Doc.", {660, 1275, 1020, 210}, letras.negrita);
    ph.label("Etiqueta6", "Fecha", {1740, 1275, 960, 210}, letras.negrita);
    // The description column runs from 2760 up to a 120 gutter before the debits: with debitos =
    // 10080 - 1860 - 120 - 1860 = 6240, its width is 6240 - 120 - 2760 = 3360.
    ph.label("Etiqueta7", "Detalle de Partida", {2760, 1275, debitos - 120 - 2760, 210}, letras.negrita);
    ph.label("Etiqueta8", "Debitos", {debitos, 1275, ancho, 210}, letras.negrita, ReportAlign::Right);
    ph.label("Etiqueta9", "Creditos", {creditos, 1275, ancho, 210}, letras.negrita, ReportAlign::Right);
    ph.hline(QStringLiteral("Línea1"), 0, 10080, 1545);

    ReportSection& d = l.detail(QStringLiteral("Sección1"), 240);
    d.field("txtTipoDocumento", "TipoDocumento", {0, 0, 600, 240});
    d.field("txtNumDocumento", "NumDocumento", {660, 0, 1020, 240});
    d.field("txtFechaPartida", "FechaPartida", {1740, 0, 960, 240}, QStringLiteral("dd/mm/yyyy"));
    // Only the description may grow, so a long text wraps onto more lines and the detail band
    // grows past its 240 height, while the other fields stay on one line.
    d.field("txtDescripcionPartida", "DescripcionPartida", {2760, 0, debitos - 120 - 2760, 240}).setCanGrow();
    d.field("txtDebitos", "Debitos", {debitos, 0, ancho, 240}, dinero, {}, ReportAlign::Right);
    d.field("txtCreditos", "Creditos", {creditos, 0, ancho, 240}, dinero, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Sección3"), 480);
    pf.hline(QStringLiteral("Línea2"), 0, 10080, 30);
    pf.label("Etiqueta10", "%d", {0, 120, 1440, 240}, letras.pie);
    pf.label("lblNombreModulo", QStringLiteral("Modulo de Contabilidad Sistema TARVO"), {1500, 120, 7080, 240},
             letras.pie, ReportAlign::Center);
    pf.label("Etiqueta11", QStringLiteral("Pág."), {8760, 120, 720, 240}, letras.pie, ReportAlign::Right);
    pf.label("Etiqueta12", "%p", {9540, 120, 540, 240}, letras.pie);

    ReportSection& rf = l.reportFooter(QStringLiteral("Sección5"), 480);
    // The rule over the totals spans only the two amount columns, from 6240 to the right edge.
    rf.hline(QStringLiteral("Línea3"), debitos, 10080, 30);
    // The label ends one gutter before the debits: it runs from 6240 - 120 - 1080 = 5040 to 6120
    // and is right-aligned.
    rf.label("Etiqueta13", "Total", {debitos - 120 - 1080, 120, 1080, 240}, letras.negrita, ReportAlign::Right);
    // Each sum uses the detail column's position and money format, so every total sits directly
    // under its figures.
    rf.sum(QStringLiteral("Función1"), "Debitos", {debitos, 120, ancho, 240}, dinero, letras.negrita);
    rf.sum(QStringLiteral("Función2"), "Creditos", {creditos, 120, ancho, 240}, dinero, letras.negrita);
}

void rptMovPend::Initialize()
{
    setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo);
    setCaption(QStringLiteral("lblPeriodo"), ParametrosReporte.sPeriodoReporte);
}
