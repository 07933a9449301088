#include "rptRazFin.h"

#include "shell/Inicio.h"
#include "shell/LetrasInforme.h"

rptRazFin::rptRazFin()
{
    const LetrasInforme letras;
    const ReportFont& negrita = letras.negrita;
    const QString money = QStringLiteral("#,##0.00");

    ReportLayout& l = layout();
    l.title = QStringLiteral("Razones Financieras");
    l.width = 9000;
    l.margins = {1000, 1440, 1000, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};

    ReportSection& ph = l.pageHeader(QStringLiteral("Section2"), 1200);
    ph.label("lblNombreAlcaldia", QStringLiteral("Alcaldía de"), {1500, 0, 6000, 300}, letras.titulo,
             ReportAlign::Center);
    ph.label("Label1", QStringLiteral("Razones Financieras"), {1500, 345, 6000, 285}, letras.subtitulo,
             ReportAlign::Center);
    ph.label("lblPeriodo", {}, {1500, 690, 6000, 255}, negrita, ReportAlign::Center);
    ph.hline(QStringLiteral("Line1"), 0, 9000, 1080);

    // The name and the three amounts on one line; the sentence under them
    // across the page, growing to as many lines as it takes. Each amount is
    // as wide as the widest figure money prints (-999,999,999,999,999.99),
    // so that the figures of one kind stand in a column, one under another.
    const int ancho = 1860, valor3 = 9000 - ancho, valor2 = valor3 - 260 - ancho, valor1 = valor2 - 260 - ancho;
    ReportSection& d = l.detail(QStringLiteral("Section1"), 840);
    d.field("txtNombreRazon", "NombreRazon", {0, 60, valor1 - 120, 255}, {}, negrita);
    d.field("txtValor1", "Valor1", {valor1, 60, ancho, 255}, money, {}, ReportAlign::Right);
    d.label("Label2", QStringLiteral("/"), {valor2 - 190, 60, 120, 255}, {}, ReportAlign::Center);
    d.field("txtValor2", "Valor2", {valor2, 60, ancho, 255}, money, {}, ReportAlign::Right);
    d.label("Label3", QStringLiteral("="), {valor3 - 190, 60, 120, 255}, {}, ReportAlign::Center);
    d.field("Text1", "Valor3", {valor3, 60, ancho, 255}, money, {}, ReportAlign::Right);
    d.field("Text2", "Descripcion", {0, 375, 9000, 255}).setCanGrow();
}

void rptRazFin::Activate()
{
    setCaption(QStringLiteral("lblNombreAlcaldia"), DatosEmpresa.sNombreEmpresa);
    setCaption(QStringLiteral("lblPeriodo"), strPeriodo);
}
