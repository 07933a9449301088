/*
 * Builds the banded layout of a two-column funds statement: on the left, accounts, names and
 * balances for assets and expenses; on the right, the same for income and liabilities; totals go
 * in the report footer. SetupData covers all funds and SetupDataFondo covers one fund. Both take
 * rows from OrigenFondos, then set the labels by name through PoneTitulos. Muestra builds a local
 * report, sets it up and previews it. Captions are set by label name, so the constructor's layout
 * must exist before any Setup call.
 */
#include "rptIngresosGastos.h"

#include "OrigenFondos.h"
#include "platform/forms/MessageBox.h"
#include "platform/print/ReportPreview.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/LetrasInforme.h"

namespace {
// This is also the constructor's default caption for lblFondo.
const QString kTodos = QStringLiteral("TODOS LOS FONDOS");
// The same format is used for the detail balances and for the two preformatted totals.
const QString kMonto = QStringLiteral("#,##0.00");
} // namespace

rptIngresosGastos::rptIngresosGastos()
{
    const LetrasInforme letras;
    const ReportFont subtitulo{QStringLiteral("Arial"), 10, true};
    const ReportFont linea{QStringLiteral("Arial"), 9};
    const ReportFont detalle{QStringLiteral("Arial"), 8};
    const ReportFont pie{QStringLiteral("Arial"), 8};
    const ReportFont total{QStringLiteral("Arial"), 8, true};

    ReportLayout& l = layout();
    l.title = QStringLiteral("Informe de Origen y Destino de Fondos");
    l.width = 10185;
    // Centred across letter paper.
    l.margins = {1020, 1080, 1020, 1080};
    l.font = {QStringLiteral("Arial"), 8};

    l.reportHeader(QStringLiteral("Sección1"), 360);

    ReportSection& ph = l.pageHeader(QStringLiteral("Seccion2"), 2280);
    ph.label("lblNombreAlcaldia", {}, {15, 0, 10140, 270}, letras.titulo, ReportAlign::Center);
    ph.label("Etiqueta1", "Informe de Origen y Destino de Fondos", {0, 270, 10155, 285}, subtitulo, ReportAlign::Center);
    ph.label("lblPeriodo", {}, {15, 585, 10140, 285}, linea, ReportAlign::Center);
    ph.label("Etiqueta2", "Expresado en Lempiras", {0, 900, 10155, 285}, linea, ReportAlign::Center);
    ph.label("lblFondo", kTodos, {15, 1305, 10140, 255}, letras.columna, ReportAlign::Center);
    ph.label("Etiqueta3", "ACTIVOS Y GASTOS", {0, 1980, 4905, 285}, letras.columna, ReportAlign::Center);
    ph.label("lblIngresos", "INGRESOS Y PASIVOS", {5370, 1995, 4800, 285}, letras.columna, ReportAlign::Center);

    // The names hold up to 50 characters after up to eight blanks: a long
    // one goes on to a second line rather than being cut. Each column of
    // balances is as wide as the widest figure money prints
    // (-999,999,999,999,999.99), and its total ends where its figures end.
    const int ancho = 1800, tesoreria = 4875 - ancho, ingresos = 10185 - ancho;
    ReportSection& d = l.detail(QStringLiteral("Seccion1"), 225);
    d.field("Text2", "CtaTes", {0, 0, 825, 225}, {}, detalle);
    // With ancho 1800, tesoreria is 4875-1800=3075, so the name runs from 915 with width
    // 3075-120-915=2040 and stops 120 before the balance. The right column works the same way:
    // 8385-120-6225=2040.
    d.field("Texto1", "NombreTes", {915, 0, tesoreria - 120 - 915, 225}, {}, detalle).setCanGrow();
    d.field("Texto2", "SaldoTes", {tesoreria, 0, ancho, 225}, kMonto, detalle, ReportAlign::Right);
    d.field("Text1", "CtaIng", {5370, 0, 825, 225}, {}, detalle);
    d.field("Texto3", "NombreIng", {6225, 0, ingresos - 120 - 6225, 225}, {}, detalle).setCanGrow();
    d.field("Texto4", "SaldoIng", {ingresos, 0, ancho, 225}, kMonto, detalle, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Seccion3"), 750);
    pf.label("Etiqueta12", "%d", {0, 315, 1440, 240}, pie);
    pf.label("lblNombreModulo", {}, {1605, 285, 7305, 270}, pie, ReportAlign::Center);
    pf.label("Etiqueta14", QStringLiteral("Pág."), {9045, 300, 570, 270}, pie, ReportAlign::Right);
    pf.label("Etiqueta13", "%p", {9750, 330, 390, 240}, pie, ReportAlign::Right);

    ReportSection& rf = l.reportFooter(QStringLiteral("Seccion4"), 1140);
    // The left line ends at 4875, where the left balance column (3075+1800) ends.
    rf.line(QStringLiteral("Línea1"), {855, 270, 4875 - 855, 0});
    rf.line(QStringLiteral("Línea3"), {6195, 255, 3975, 0});
    rf.label("lblTotalesTes", "Total:", {855, 300, 1000, 270}, total);
    // This label holds text that PoneTitulos has already formatted with kMonto.
    rf.label("lblTotalTes", {}, {tesoreria, 300, ancho, 270}, total, ReportAlign::Right).setFormat(kMonto);
    rf.label("lblTotalesIng", "Total:", {6195, 285, 1000, 270}, total);
    rf.label("lblTotalIng", {}, {ingresos, 285, ancho, 270}, total, ReportAlign::Right).setFormat(kMonto);
}

void rptIngresosGastos::PoneTitulos(const QString& periodo, Money totalIzquierda, Money totalDerecha)
{
    // The company and module names come from the global DatosEmpresa at each setup.
    setCaption(QStringLiteral("lblNombreAlcaldia"), DatosEmpresa.sNombreEmpresa);
    setCaption(QStringLiteral("lblPeriodo"), periodo);
    setCaption(QStringLiteral("lblNombreModulo"), DatosEmpresa.sNombreModulo);
    setCaption(QStringLiteral("lblTotalTes"), totalIzquierda.format(kMonto));
    setCaption(QStringLiteral("lblTotalIng"), totalDerecha.format(kMonto));
}

void rptIngresosGastos::SetupData(const QString& sPeriodo, const QDate& dFecha1, const QDate&, bool bDesdeMesActivo)
{
    // Only the all-funds statement passes bDesdeMesActivo on to OrigenFondos.
    const OrigenFondos::Estado e = OrigenFondos::TodosLosFondos(deConta().ConConta, dFecha1, bDesdeMesActivo);
    setRows(OrigenFondos::ComoFilas(e));
    PoneTitulos(sPeriodo, e.totalIzquierda, e.totalDerecha);
    // A statement of one fund set up earlier on this report leaves its own
    // line: every statement of all funds says so again.
    setCaption(QStringLiteral("lblFondo"), kTodos);
}

void rptIngresosGastos::SetupDataFondo(const QString& sPeriodo, const QString& sFondo, const QDate& dFecha1,
                                       const QDate&, bool)
{
    // The fund code is passed exactly as typed, with no trimming.
    const OrigenFondos::Estado e = OrigenFondos::UnFondo(deConta().ConConta, sFondo, dFecha1);
    setRows(OrigenFondos::ComoFilas(e));
    PoneTitulos(sPeriodo, e.totalIzquierda, e.totalDerecha);
    // The fund's name after a dash; without an account to name it, the code
    // alone.
    setCaption(QStringLiteral("lblFondo"), QStringLiteral("Fondo ") + sFondo
                                               + (e.nombreGrupo4.isEmpty() ? QString() : QStringLiteral(" - ") + e.nombreGrupo4));
}

ReportPreview* rptIngresosGastos::Muestra(const QString& sPeriodo, const QString& sFondo, const QDate& dFecha1,
                                          const QDate& dFecha2, bool bDesdeMesActivo)
{
    try {
        rptIngresosGastos report;
        report.setOrientation(PageOrientation::Portrait);
        // The emptiness test does not trim, so a fund made only of blanks takes the single-fund
        // path.
        if (!sFondo.isEmpty())
            report.SetupDataFondo(sPeriodo, sFondo, dFecha1, dFecha2, bDesdeMesActivo);
        else
            report.SetupData(sPeriodo, dFecha1, dFecha2, bDesdeMesActivo);
        return report.Show();
    } catch (const DbError& e) {
        MsgBox(e.description());
        return nullptr;
    }
}
