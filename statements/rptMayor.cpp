#include "rptMayor.h"

#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/LetrasInforme.h"
#include "shell/Utilities.h"

rptMayor::rptMayor()
{
    const LetrasInforme letras;

    ReportLayout& l = layout();
    l.title = QStringLiteral("Reporte de Libro Mayor");
    // Four columns of amounts, each as wide as the widest figure money
    // prints (-999,999,999,999,999.99), a gutter apart at the right edge,
    // beside the code and the name (which wraps): the page's width less the
    // margins every printer prints inside. Each heading ends where its
    // figures end.
    l.width = 11520;
    l.margins = {360, 1440, 360, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};
    const int ancho = 1860, saldoActual = 11520 - ancho, credito = saldoActual - 120 - ancho,
              debito = credito - 120 - ancho, saldoInicial = debito - 120 - ancho;

    ReportSection& ph = l.pageHeader(QStringLiteral("Sección2"), 1845);
    // Its design text stays: nothing fills it.
    ph.label("lblNombreAlcaldia", QStringLiteral("Alcaldía de"), {0, 0, 11520, 270}, letras.titulo,
             ReportAlign::Center);
    ph.label("Etiqueta1", QStringLiteral("Reporte de Libro Mayor"), {0, 315, 11520, 270}, letras.subtitulo,
             ReportAlign::Center);
    ph.label("Etiqueta2", {}, {0, 615, 11520, 270}, letras.negrita, ReportAlign::Center);
    ph.label("Etiqueta3", QStringLiteral("CtaContable:"), {30, 1440, 1200, 240}, letras.negrita);
    ph.label("Etiqueta4", QStringLiteral("NombreCta:"), {1425, 1440, 1200, 240}, letras.negrita);
    ph.label("Etiqueta5", QStringLiteral("Saldo Anterior"), {saldoInicial, 1455, ancho, 240}, letras.negrita,
             ReportAlign::Right);
    ph.label("Etiqueta6", QStringLiteral("Debito"), {debito, 1470, ancho, 240}, letras.negrita, ReportAlign::Right);
    ph.label("Etiqueta7", QStringLiteral("Credito"), {credito, 1470, ancho, 240}, letras.negrita, ReportAlign::Right);
    ph.label("Etiqueta8", QStringLiteral("Saldo Actual"), {saldoActual, 1470, ancho, 240}, letras.negrita,
             ReportAlign::Right);

    // Amounts in the one format of every printed figure.
    const QString money = QStringLiteral("#,##0.00");
    ReportSection& d = l.detail(QStringLiteral("Sección1"), 405);
    d.field("txtCtaContable", "CtaContable", {45, 15, 1125, 240});
    d.field("txtNombreCta", "NombreCta", {1395, 15, saldoInicial - 120 - 1395, 240});
    d.field("txtSaldoInicial", "SaldoInicial", {saldoInicial, 0, ancho, 240}, money, {}, ReportAlign::Right);
    d.field("txtDebito", "Debito", {debito, 0, ancho, 240}, money, {}, ReportAlign::Right);
    d.field("txtCredito", "Credito", {credito, 0, ancho, 240}, money, {}, ReportAlign::Right);
    d.field("txtSaldoActual", "SaldoActual", {saldoActual, 30, ancho, 240}, money, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Sección3"), 825);
    pf.label("Etiqueta9", "%d", {0, 0, 1440, 285}, letras.pie);
    pf.label("lblNombreModulo", {}, {1545, 0, 8775, 285}, letras.pie, ReportAlign::Center);
    pf.label("Etiqueta10", QStringLiteral("Pág."), {10395, 0, 570, 285}, letras.pie, ReportAlign::Right);
    pf.label("Etiqueta11", "%p", {11100, 15, 390, 285}, letras.pie);
}

void rptMayor::SetupData(const QString& sCuenta, const QDate& dMesCerrado)
{
    const QString code = Utilities::SinBlancosFinales(sCuenta);
    DeConta& de = deConta();
    if (de.rsVistaMayorMesCerrado().State())
        de.rsVistaMayorMesCerrado().Close();
    de.VistaMayorMesCerrado({code, dMesCerrado});
    // A copy of the rows: the command's recordset is shared.
    setRows(de.rsVistaMayorMesCerrado());
}

void rptMayor::Activate() { setCaption(QStringLiteral("lblNombreModulo"), DatosEmpresa.sNombreModulo); }
