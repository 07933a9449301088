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
    l.width = 9390;
    l.margins = {800, 1440, 800, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};

    l.reportHeader(QStringLiteral("Sección4"), 0);

    ReportSection& ph = l.pageHeader(QStringLiteral("Sección2"), 1980);
    ph.label("lblNombreAlcaldia", {}, {2268, 0, 5355, 270}, letras.titulo, ReportAlign::Center);
    ph.label("Etiqueta1", QStringLiteral("Balance de Comprobación"), {3195, 345, 3240, 285}, letras.subtitulo,
             ReportAlign::Center);
    ph.label("lblPeriodo", {}, {2250, 750, 5355, 240}, letras.negrita, ReportAlign::Center);
    ph.label("Etiqueta2", "Cod. Cuenta", {30, 1515, 945, 450}, letras.negrita, ReportAlign::Center);
    ph.label("Etiqueta3", "Nombre de Cuenta", {1485, 1695, 2370, 270}, letras.negrita);
    ph.label("Etiqueta4", "Saldo Anterior", {4140, 1425, 1140, 555}, letras.negrita, ReportAlign::Center);
    ph.label("Etiqueta5", QStringLiteral("Débitos"), {5460, 1710, 1140, 270}, letras.negrita, ReportAlign::Right);
    ph.label("Etiqueta6", QStringLiteral("Créditos"), {6780, 1710, 1140, 270}, letras.negrita, ReportAlign::Right);
    ph.label("Etiqueta7", "Saldo Actual", {8280, 1470, 1050, 495}, letras.negrita, ReportAlign::Center);

    ReportSection& d = l.detail(QStringLiteral("Sección1"), 270);
    d.field("txtCtaContable", "CtaContable", {15, 0, 1380, 255});
    d.field("txtNombreCta", "NombreCta", {1485, 0, 2325, 255});
    d.field("txtSaldoAnterior", "SaldoAnterior", {3990, 15, 1275, 240}, money, {}, ReportAlign::Right);
    d.field("txtDebitoMensual", "DebitoMensual", {5370, 0, 1200, 255}, money, {}, ReportAlign::Right);
    d.field("txtCreditoMensual", "CreditoMensual", {6750, 15, 1230, 255}, money, {}, ReportAlign::Right);
    d.field("txtSaldo", "Saldo", {8160, 0, 1170, 255}, money, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Sección3"), 720);
    pf.label("Etiqueta8", "%d", {15, 300, 1440, 240}, letras.pie);
    pf.label("lblNombreModulo", {}, {1605, 285, 6435, 285}, letras.pie, ReportAlign::Center);
    pf.label("Etiqueta9", QStringLiteral("Pág."), {8235, 300, 570, 270}, letras.pie, ReportAlign::Right);
    pf.label("Etiqueta10", "%p", {8940, 315, 390, 240}, letras.pie);

    ReportSection& rf = l.reportFooter(QStringLiteral("Sección5"), 555);
    rf.label("Etiqueta11", "T o t a l :", {1725, 225, 1680, 270}, letras.negrita, ReportAlign::Right);
    rf.label("lblSaldoAnterior", {}, {3960, 225, 1305, 240}, letras.negrita, ReportAlign::Right).setFormat(QStringLiteral("#,##0.00"));
    rf.label("lblSaldoDebitos", {}, {5355, 225, 1275, 240}, letras.negrita, ReportAlign::Right).setFormat(QStringLiteral("#,##0.00"));
    rf.label("lblSaldoCreditos", {}, {6750, 225, 1200, 240}, letras.negrita, ReportAlign::Right).setFormat(QStringLiteral("#,##0.00"));
    rf.label("lblSaldoActual", {}, {8160, 225, 1170, 240}, letras.negrita, ReportAlign::Right).setFormat(QStringLiteral("#,##0.00"));
}

void rptBalComprob::Activate()
{
    const QString money = QStringLiteral("#,##0.00");
    setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo);
    setCaption(QStringLiteral("lblPeriodo"), QStringLiteral("Datos de ") + Utilities::MesDelAnio(ParametrosReporte.dFechaReporte));
    setCaption(QStringLiteral("lblSaldoAnterior"), cSaldoAnterior.format(money));
    setCaption(QStringLiteral("lblSaldoDebitos"), cSldoDebitos.format(money));
    setCaption(QStringLiteral("lblSaldoCreditos"), cSaldoCreditos.format(money));
    setCaption(QStringLiteral("lblSaldoActual"), cSaldoActual.format(money));
}
