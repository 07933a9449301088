/*
 * Builds the balance sheet report and the run that feeds it. The constructor fixes the layout, and
 * instance() hands out one shared object. Initialize fills the company and a month-in-process
 * caption. SetupData computes the rows for a chosen month and level through BalanceGeneral, with a
 * progress window. It takes the asset and liability-plus-capital totals from the unfiltered rows,
 * indents names by level, hides zero rows and hands the table to the report. Activate then writes
 * those totals and the module name into the footer.
 */
#include "rptBalanceGral.h"

#include "BalanceGeneral.h"
#include "ControlesEstado.h"
#include "MesEnProceso.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/LetrasInforme.h"
#include "shell/Utilities.h"

#include <QApplication>

namespace {
const QString kFormato = QStringLiteral("#,##0.00");
} // namespace

rptBalanceGral::rptBalanceGral()
{
    const LetrasInforme letras;

    ReportLayout& l = layout();
    l.title = QStringLiteral("Balance General");
    l.width = 8640;
    l.margins = {1440, 1440, 1440, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};

    l.reportHeader(QStringLiteral("Sección4"), 0);

    ReportSection& ph = l.pageHeader(QStringLiteral("Sección2"), 1395);
    ph.label("lblNombreAlcaldia", {}, {1845, 45, 5115, 270}, letras.titulo, ReportAlign::Center);
    ph.label("Etiqueta1", QStringLiteral("Balance General"), {1830, 375, 5130, 285}, letras.subtitulo,
             ReportAlign::Center);
    ph.label("Etiqueta2", QStringLiteral("Expresado en Lempiras"), {1830, 615, 5130, 285}, letras.subtitulo,
             ReportAlign::Center);
    ph.label("lblPeriodo", {}, {1830, 1050, 5130, 240}, letras.negrita, ReportAlign::Center);

    // No code is printed: the hierarchy shows through the indented names.
    ReportSection& d = l.detail(QStringLiteral("Sección1"), 270);
    d.field("txtNombreCta", "NombreCta", {1020, 30, 3465, 240});
    // The field is bound to Acumulado, the amount SetupData also filters on.
    d.field("txtDebitoMensual", "Acumulado", {6300, 30, 1605, 240}, kFormato, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Seccion3"), 885);
    pf.label("Etiqueta8", "%d", {0, 570, 1440, 240}, letras.pie);
    pf.label("lblNombreModulo", {}, {1605, 555, 5745, 285}, letras.pie, ReportAlign::Center);
    pf.label("Etiqueta12", QStringLiteral("Pág."), {7530, 570, 570, 270}, letras.pie, ReportAlign::Right);
    pf.label("Etiqueta10", "%p", {8235, 585, 390, 240}, letras.pie);

    ReportSection& rf = l.reportFooter(QStringLiteral("Sección5"), 2520);
    rf.label("Etiqueta5", QStringLiteral("Activos:"), {615, 570, 930, 240}, letras.negrita, ReportAlign::Right);
    rf.label("lblActivos", {}, {1620, 570, 1875, 240}, letras.negrita, ReportAlign::Right).setFormat(kFormato);
    rf.label("Etiqueta6", QStringLiteral("Pasivo + Capital:"), {4440, 600, 1740, 240}, letras.negrita,
             ReportAlign::Right);
    // The total ends where the balances of the column above it end.
    rf.label("lblPasCap", {}, {6255, 600, 1650, 240}, letras.negrita, ReportAlign::Right).setFormat(kFormato);
    // Two signature lines, each 2865 twips, at the page's left and right, with captions centred
    // below them.
    rf.hline(QStringLiteral("Line1"), 60, 60 + 2865, 1920);
    rf.label("Label1", QStringLiteral("Firma Alcalde(sa) Municipal"), {60, 1965, 2820, 255}, letras.negrita,
             ReportAlign::Center);
    rf.hline(QStringLiteral("Line3"), 5715, 5715 + 2865, 1950);
    rf.label("Label3", QStringLiteral("Firma Contador(a) Municipal"), {5700, 1980, 2820, 255}, letras.negrita,
             ReportAlign::Center);
}

rptBalanceGral& rptBalanceGral::instance()
{
    // A function-local static, created on the first call and reused afterwards. tabla_ and the
    // totals persist between runs until the next SetupData replaces them.
    static rptBalanceGral r;
    return r;
}

// Level 2 gets three spaces and any deeper level six. Level 1 or below is returned unchanged, so
// "Caja" at level 4 prints as six spaces then "Caja".
QString rptBalanceGral::NombreImpreso(int nivel, const QString& nombre)
{
    // Whole: a name cut to the column's 50 characters after its indent
    // would print another name. A long one wraps, each line set in alike.
    if (nivel == 2)
        return QStringLiteral("   ") + nombre;
    if (nivel > 2)
        return QStringLiteral("      ") + nombre;
    return nombre;
}

void rptBalanceGral::Initialize()
{
    // Until a run sets it, the caption names the month in process.
    setCaption(QStringLiteral("lblNombreAlcaldia"), DatosEmpresa.sNombreEmpresa);
    const std::optional<Estados::Mes> mes = Estados::MesEnProceso(deConta().ConConta);
    setCaption(QStringLiteral("lblPeriodo"),
               QStringLiteral("DATOS A: ") + (mes ? Utilities::MesDelAnioEncabezado(mes->inicio) : QString()));
}

void rptBalanceGral::SetupData(const QDate& dFecha, qint16 nNivel)
{
    // An invalid date throws before any progress window or query.
    if (!dFecha.isValid())
        throw DbError(QStringLiteral("Debe ingresar el Mes y Año del reporte..!"));
    control(QStringLiteral("lblPeriodo"));   // the object's creation runs before its first run
    std::optional<QVector<BalanceGeneral::Fila>> filas;
    {
        // The progress window lives only in this block, so it closes before the table is built and
        // laid out.
        Estados::PasosLargos pasos(QApplication::activeWindow(), BalanceGeneral::kPasos, false);
        filas = BalanceGeneral::Calcula(deConta().ConConta, BalanceGeneral::PeriodoDelMes(dFecha), nNivel,
                                        [&pasos](int p, const QString& t) { return pasos.paso(p, t); });
    }
    // Each run starts from zero totals, taken before any row is hidden.
    const BalanceGeneral::Totales totales = BalanceGeneral::TotalesImpresos(*filas);
    // Names are indented after the totals are taken, so the totals never see the altered names.
    for (BalanceGeneral::Fila& f : *filas)
        f.NombreCta = NombreImpreso(f.NivelCuenta, f.NombreCta);
    Recordset tabla = BalanceGeneral::ComoRecordset(*filas);
    // The accounts without a balance stay in the table, unprinted.
    tabla.setFilter([](const Recordset& rs) { return !rs.money(QStringLiteral("Acumulado")).isZero(); });
    // The table is moved to its first row only when one passes the filter.
    if (tabla.RecordCount() > 0)
        tabla.MoveFirst();
    tabla_ = tabla;
    cTotalActivos = totales.activos;
    cTotalPasivoCapital = totales.pasivoCapital;
    setRows(tabla_);
    // Replaces the month-in-process caption from Initialize with the month asked for.
    setCaption(QStringLiteral("lblPeriodo"), QStringLiteral("DATOS A:   ") + Utilities::MesDelAnioEncabezado(dFecha));
}

void rptBalanceGral::Activate()
{
    // Writes the totals stored by the last SetupData; before any run they are the members' initial
    // values.
    setCaption(QStringLiteral("lblActivos"), cTotalActivos.format(kFormato));
    setCaption(QStringLiteral("lblPasCap"), cTotalPasivoCapital.format(kFormato));
    setCaption(QStringLiteral("lblNombreModulo"), DatosEmpresa.sNombreModulo);
}
