/*
 * Lays out the registered-entries report as a banded report: a page header with the titles and a
 * period caption, one group per transaction whose header carries the entry's number, date and
 * description over the column headings, one detail row per line with document type, number,
 * account and amounts, a group footer with a double rule and the two sums, and a report footer
 * with a signature line. Both public constructors delegate to the one taking oneType. That flag
 * alone changes the width, the child the groups follow, the report footer's size and signature
 * position, and the data source. Initialize fills the standard captions from the company data.
 */
#include "rptPartidas.h"

#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/LetrasInforme.h"

// Every document type: oneType false, so groups follow Transaccion and rows come from
// rsVistaPartidas.
rptPartidas::rptPartidas()
    : rptPartidas(false)
{
}

// One document type: oneType true, so groups follow Transaccion2 and rows come from
// rsVistaPartida2.
rptPartidas2::rptPartidas2()
    : rptPartidas(true)
{
}

rptPartidas::rptPartidas(bool oneType)
{
    // Supplies the fonts used below for the title, subtitle, bold headings, page footer and
    // signature label.
    const LetrasInforme letras;
    const QString money = QStringLiteral("#,##0.00");

    ReportLayout& l = layout();
    l.title = QStringLiteral("Partidas Registradas");
    l.width = oneType ? 10440 : 9900;
    l.margins = {500, 1440, 500, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};

    // A report header of height zero, which takes no space on the page.
    l.reportHeader(QStringLiteral("Sección3"), 0);

    ReportSection& ph = l.pageHeader(QStringLiteral("Section2"), 1245);
    ph.label("lblNombreAlcaldia", {}, {30, 75, 9870, 270}, letras.titulo, ReportAlign::Center);
    ph.label("Etiqueta11", "Detalle Partidas Registradas", {0, 435, 9900, 270}, letras.subtitulo,
             ReportAlign::Center);
    // Left empty here; PrintTitles sets its caption to the period the caller passes.
    ph.label("lblTitle", {}, {0, 765, 9885, 195}, {}, ReportAlign::Center);

    // Two columns of amounts, each as wide as the widest figure money prints
    // (an entry's total: -999,999,999,999,999.99), a gutter apart; the
    // account name wraps in what they leave, and the headings and the
    // entry's totals end where the figures end.
    const int ancho = 1860, credito = 9855 - ancho, debito = credito - 120 - ancho;

    // With the widths above, credito = 9855 - 1860 = 7995 and debito = 7995 - 120 - 1860 = 6015,
    // so debits fill 6015 to 7875 and credits 7995 to 9855.
    ReportGroup& g = l.groupOnChild(oneType ? QStringLiteral("Transaccion2") : QStringLiteral("Transaccion"));
    ReportSection& gh = g.header(QStringLiteral("Sección1"), 1005);
    gh.hline(QStringLiteral("Line1"), 0, 9885, 60);
    gh.label("Etiqueta1", "Partida #", {0, 270, 840, 240}, letras.negrita);
    gh.field("txtNumPartida", "NumPartida", {930, 270, 900, 240});
    gh.label("Label2", "Fecha:", {2055, 270, 645, 240}, letras.negrita);
    gh.field("txtFechaPartida", "FechaPartida", {2775, 270, 1125, 240}, QStringLiteral("dd/mm/yyyy"));
    gh.field("txtDescripcionPartida", "DescripcionPartida", {4050, 255, 5805, 420});
    gh.label("Etiqueta2", "Tipo Doc.", {0, 765, 840, 240}, letras.negrita);
    gh.label("Etiqueta3", "Num. Doc", {1200, 765, 825, 240}, letras.negrita);
    gh.label("Etiqueta5", "Cuenta", {2310, 750, 1290, 240}, letras.negrita);
    gh.label("Label1", "Nombre Cuenta", {3690, 750, 2250, 240}, letras.negrita);
    // Right-aligned so the heading ends where the figures end: 6015 + 1860 - 795 = 7080, and 7080
    // + 795 = 7875.
    gh.label("Etiqueta6", QStringLiteral("Débito"), {debito + ancho - 795, 765, 795, 240}, letras.negrita,
             ReportAlign::Right);
    // Likewise 7995 + 1860 - 825 = 9030, ending at 9855 with the credit figures.
    gh.label("Etiqueta7", QStringLiteral("Crédito"), {credito + ancho - 825, 765, 825, 240}, letras.negrita,
             ReportAlign::Right);

    ReportSection& d = l.detail(QStringLiteral("Section1"), 240);
    d.field("txtTipoDocumento", "TipoDocumento", {60, 0, 765, 240});
    d.field("txtNumDocumento", "NumDocumento", {1230, 0, 765, 240});
    d.field("txtCtaContable", "CtaContable", {2220, 0, 1440, 240});
    // The name takes what is left before the debits: 6015 - 120 - 3735 = 2160 wide, ending a 120
    // gutter short of the debit column.
    d.field("Text1", "NombreCta", {3735, 0, debito - 120 - 3735, 240});
    d.field("txtDebito", "Debito", {debito, 0, ancho, 240}, money, {}, ReportAlign::Right);
    d.field("txtCredito", "Credito", {credito, 0, ancho, 240}, money, {}, ReportAlign::Right);

    ReportSection& gf = g.footer(QStringLiteral("Sección2"), 555);
    // This rule and the next one span both amount columns, 6015 to 9855, and together form a
    // double rule above the sums.
    gf.hline(QStringLiteral("Línea2"), debito, credito + ancho, 45);
    gf.hline(QStringLiteral("Línea1"), debito, credito + ancho, 75);
    // Ends a gutter before the debit column: its left edge is 6015 - 120 - 1095 = 4800, its right
    // edge 5895.
    gf.label("Etiqueta9", "Total:", {debito - 120 - 1095, 135, 1095, 225}, letras.negrita, ReportAlign::Right);
    gf.sum(QStringLiteral("Función1"), "Debito", {debito, 120, ancho, 240}, money);
    gf.sum(QStringLiteral("Función2"), "Credito", {credito, 105, ancho, 240}, money);
    gf.hline(QStringLiteral("Line2"), 0, 9885, 555);

    ReportSection& pf = l.pageFooter(QStringLiteral("Section3"), 585);
    pf.label("Etiqueta8", "%d", {60, 120, 1440, 240}, letras.pie);
    pf.label("lblNombreModulo", {}, {1650, 90, 6885, 285}, letras.pie, ReportAlign::Center);
    pf.label("Etiqueta12", QStringLiteral("Pág."), {8760, 90, 570, 270}, letras.pie, ReportAlign::Right);
    pf.label("Etiqueta10", "%p", {9465, 105, 390, 240}, letras.pie);

    // The one-type layout is taller, with its signature line placed lower and further right: 4155
    // to 7005 at 1575, against 3570 to 6420 at 1410.
    ReportSection& rf = l.reportFooter(QStringLiteral("Sección4"), oneType ? 2085 : 1800);
    const int lineLeft = oneType ? 4155 : 3570, lineTop = oneType ? 1575 : 1410;
    rf.hline(QStringLiteral("Línea3"), lineLeft, lineLeft + 2850, lineTop);
    rf.label("Etiqueta4", "Firma Contador(a) Municipal", {oneType ? 660 : 75, oneType ? 1605 : 1440, 9780, 330},
             letras.columna, ReportAlign::Center);

    // The source must match the command the caller runs, VistaPartida2 for one type and
    // VistaPartidas otherwise.
    setDataSource(oneType ? deConta().rsVistaPartida2() : deConta().rsVistaPartidas());
}

void rptPartidas::Initialize()
{
    // The company name and the module name come from DatosEmpresa as they stand when the report
    // initializes.
    setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo);
}
