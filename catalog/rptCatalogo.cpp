/*
 * Builds the printed chart of accounts as a banded report. It has a page header with the title and
 * column captions, a detail band that prints CtaContable, NombreCta, CtaMayor, Operable and
 * NivelCuenta of each row, and a page footer with the module name and page label. Rows come from
 * the rsVistaCatTipo recordset, which must already hold them when the report is shown. Initialize
 * sets the standard captions from the company data, and Activate puts the account type on the
 * Etiqueta1 label.
 */
#include "rptCatalogo.h"

#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/LetrasInforme.h"

namespace {

// The flag prints "Si" when set and nothing otherwise (NULL included).
QString siONada(const QVariant& v)
{
    // An invalid or NULL value prints nothing.
    if (!v.isValid() || v.isNull())
        return QString();
    // A Money flag prints Si for any non-zero amount; any other type goes through toBool.
    if (v.metaType().id() == qMetaTypeId<Money>())
        return v.value<Money>().isZero() ? QString() : QStringLiteral("Si");
    return v.toBool() ? QStringLiteral("Si") : QString();
}

} // namespace

rptCatalogo::rptCatalogo()
{
    const LetrasInforme letras;

    ReportLayout& l = layout();
    l.title = QStringLiteral("Catalogo de Cuentas");
    l.width = 8730;
    l.margins = {1440, 1440, 1440, 1440};
    l.orientation = PageOrientation::Portrait;
    l.font = {QStringLiteral("Arial"), 8.25};

    ReportSection& ph = l.pageHeader(QStringLiteral("Sección2"), 2040);
    ph.label("lblNombreAlcaldia", {}, {2205, 30, 5355, 270}, letras.titulo, ReportAlign::Center);
    ph.label("Etiqueta11", "Catalogo de Cuentas", {2235, 375, 5295, 270}, letras.subtitulo, ReportAlign::Center);
    ph.label("Etiqueta1", "Tipo", {105, 1305, 3225, 300}, letras.titulo);
    ph.label("Etiqueta5", "Codigo de Cuenta", {120, 1680, 1530, 225}, letras.columna);
    ph.label("Etiqueta4", "Nombre de la cuenta", {1920, 1680, 2445, 225}, letras.columna);
    ph.label("Etiqueta3", "Cta de Mayor", {5340, 1665, 1260, 240}, letras.columna);
    ph.label("Etiqueta2", "Operable", {6825, 1665, 915, 240}, letras.columna);
    ph.label("Etiqueta7", "Nivel", {7800, 1650, 495, 240}, letras.columna);
    ph.hline(QStringLiteral("Línea1"), 0, 8730, 1905);

    ReportSection& d = l.detail(QStringLiteral("Sección1"), 255);
    d.field("txtCtaContable", "CtaContable", {150, 0, 1440, 240});
    d.field("txtNombreCta", "NombreCta", {1890, 0, 2895, 240});
    d.field("txtCtaMayor", "CtaMayor", {5355, 0, 1125, 240});
    // The flag column goes through siONada instead of printing the raw value.
    d.field("txtOperable", "Operable", {6825, 0, 570, 240}).setConverter(siONada);
    d.field("txtNivelCuenta", "NivelCuenta", {7785, 15, 510, 240});

    ReportSection& pf = l.pageFooter(QStringLiteral("Seccion3"), 495);
    pf.label("Etiqueta8", "%d", {45, 45, 1440, 240}, letras.pie);
    pf.label("lblNombreModulo", {}, {1575, 30, 5490, 285}, letras.pie, ReportAlign::Center);
    pf.label("Etiqueta12", QStringLiteral("Pág."), {7170, 45, 570, 270}, letras.pie, ReportAlign::Right);
    pf.label("Etiqueta10", "%p", {7875, 60, 390, 240}, letras.pie);

    setDataSource(deConta().rsVistaCatTipo());
}

void rptCatalogo::Initialize()
{
    setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo);
}

// Reads sTipoCuenta, so it must be set before the report is shown; a blank name leaves only the
// prefix.
void rptCatalogo::Activate()
{
    // The chart has no period: the subtitle names the type listed, never the
    // period another report left in the shared report subtitle.
    setCaption(QStringLiteral("Etiqueta1"), QStringLiteral("Tipo de Cuenta: ") + sTipoCuenta.trimmed());
}
