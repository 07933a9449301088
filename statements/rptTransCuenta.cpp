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
    l.width = 8925;
    l.margins = {1000, 1440, 1000, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};

    l.reportHeader(QStringLiteral("Sección4"), 0);

    ReportSection& ph = l.pageHeader(QStringLiteral("Sección2"), 1965);
    ph.label("lblNombreAlcaldia", {}, {1695, 0, 5730, 270}, letras.titulo, ReportAlign::Center);
    ph.label("Etiqueta1", "Reporte de Movimiento por Cuenta", {1680, 315, 5730, 270}, letras.subtitulo,
             ReportAlign::Center);
    ph.label("lblNombreCta", {}, {1695, 615, 5700, 300}, letras.subtitulo, ReportAlign::Center);
    ph.label("lblPeriodo", {}, {1695, 960, 5700, 270}, columna, ReportAlign::Center);
    ph.label("Etiqueta2", "Num.", {0, 1470, 870, 240}, columna);
    ph.label("Etiqueta3", "Part.", {0, 1725, 870, 240}, columna);
    ph.label("Etiqueta4", "Tipo", {1170, 1470, 690, 240}, columna);
    ph.label("Etiqueta5", "Doc.", {1170, 1725, 690, 240}, columna);
    ph.label("Etiqueta6", "Num.", {1995, 1470, 855, 240}, columna);
    ph.label("Etiqueta7", "Doc.", {1995, 1725, 855, 240}, columna);
    ph.label("Etiqueta8", "Fecha", {3135, 1725, 870, 240}, columna);
    ph.label("Etiqueta9", "Detalle", {4110, 1725, 1920, 240}, columna);
    ph.label("Etiqueta10", "Debito", {6585, 1725, 945, 240}, columna, ReportAlign::Right);
    ph.label("Etiqueta11", "Credito", {7965, 1725, 945, 240}, columna, ReportAlign::Right);
    ph.hline(QStringLiteral("Línea1"), 30, 30 + 8895, 1950);

    ReportSection& d = l.detail(QStringLiteral("Sección1"), 255);
    d.field("txtNumPartida", "NumPartida", {0, 0, 870, 240});
    d.field("txtTipoDocumento", "TipoDocumento", {1155, 0, 690, 240});
    d.field("txtNumDocumento", "NumDocumento", {2025, 0, 855, 240});
    d.field("txtFechaPartida", "FechaPartida", {3060, 0, 870, 240}, QStringLiteral("dd/mm/yyyy"));
    d.field("txtDescripcionPartida", "DescripcionPartida", {4080, 0, 1920, 240});
    d.field("txtDebito", "Debito", {6390, 0, 1140, 240}, money, {}, ReportAlign::Right);
    d.field("txtCredito", "Credito", {7665, 0, 1245, 240}, money, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Sección3"), 705);
    Estados::PieDePagina(pf, QStringLiteral("Etiqueta12"), QStringLiteral("Etiqueta13"), QStringLiteral("Etiqueta14"));

    ReportSection& rf = l.reportFooter(QStringLiteral("Sección5"), 1110);
    rf.label("Etiqueta15", "Total:", {5040, 300, 1000, 240}, columna);
    rf.sum(QStringLiteral("Función1"), "Debito", {6195, 300, 1335, 240}, money, columna);
    rf.sum(QStringLiteral("Función2"), "Credito", {7740, 300, 1170, 240}, money, columna);
    rf.hline(QStringLiteral("Línea2"), 6240, 6240 + 2685, 570);
    // The second line: the sum of every printed line's debit minus credit,
    // under its own caption, and the balance handed over beside "Saldo:".
    rf.label("lblMovimiento", "Movimiento:", {1380, 690, 1100, 240}, columna);
    rf.sum(QStringLiteral("Función3"), "Saldo", {2580, 735, 1335, 240}, money, columna);
    rf.label("Etiqueta16", "Saldo:", {5040, 690, 1000, 240}, columna);
    rf.label("LblSaldo", {}, {6240, 690, 2625, 240}, columna, ReportAlign::Center).setFormat(QStringLiteral("#,###,##0.00"));
}

void rptTransCuenta::Activate()
{
    setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo);
    setCaption(QStringLiteral("lblPeriodo"), ParametrosReporte.sPeriodoReporte);
    setCaption(QStringLiteral("lblNombreCta"), sNombreCta);
    setCaption(QStringLiteral("LblSaldo"), ParametrosReporte.cSaldoInicialCta.format(QStringLiteral("#,###,##0.00")));
}
