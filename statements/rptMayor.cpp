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
    l.width = 10710;
    l.margins = {765, 1440, 765, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};

    ReportSection& ph = l.pageHeader(QStringLiteral("Sección2"), 1845);
    // Its design text stays: nothing fills it.
    ph.label("lblNombreAlcaldia", QStringLiteral("Alcaldía de"), {2070, 0, 5355, 270}, letras.titulo,
             ReportAlign::Center);
    ph.label("Etiqueta1", QStringLiteral("Reporte de Libro Mayor"), {2115, 315, 5295, 270}, letras.subtitulo,
             ReportAlign::Center);
    ph.label("Etiqueta2", {}, {2850, 615, 3405, 270}, letras.negrita, ReportAlign::Center);
    ph.label("Etiqueta3", QStringLiteral("CtaContable:"), {30, 1440, 1200, 240}, letras.negrita);
    ph.label("Etiqueta4", QStringLiteral("NombreCta:"), {1425, 1440, 1200, 240}, letras.negrita);
    ph.label("Etiqueta5", QStringLiteral("Saldo Anterior"), {4665, 1455, 1275, 240}, letras.negrita);
    ph.label("Etiqueta6", QStringLiteral("Debito"), {6960, 1470, 510, 240}, letras.negrita);
    ph.label("Etiqueta7", QStringLiteral("Credito"), {8475, 1470, 615, 240}, letras.negrita);
    ph.label("Etiqueta8", QStringLiteral("Saldo Actual"), {9660, 1470, 1050, 240}, letras.negrita);

    // Amounts in the one format of every printed figure.
    const QString money = QStringLiteral("#,##0.00");
    ReportSection& d = l.detail(QStringLiteral("Sección1"), 405);
    d.field("txtCtaContable", "CtaContable", {45, 15, 1125, 240});
    d.field("txtNombreCta", "NombreCta", {1395, 15, 2955, 240});
    d.field("txtSaldoInicial", "SaldoInicial", {4500, 0, 1440, 240}, money, {}, ReportAlign::Right);
    d.field("txtDebito", "Debito", {6030, 0, 1440, 240}, money, {}, ReportAlign::Right);
    d.field("txtCredito", "Credito", {7650, 0, 1440, 240}, money, {}, ReportAlign::Right);
    d.field("txtSaldoActual", "SaldoActual", {9210, 30, 1440, 240}, money, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Sección3"), 825);
    pf.label("Etiqueta9", "%d", {0, 0, 1440, 285}, letras.pie);
    pf.label("lblNombreModulo", {}, {1545, 0, 7965, 285}, letras.pie, ReportAlign::Center);
    pf.label("Etiqueta10", QStringLiteral("Pág."), {9585, 0, 570, 285}, letras.pie, ReportAlign::Right);
    pf.label("Etiqueta11", "%p", {10290, 15, 390, 285}, letras.pie);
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
