/*
 * Lays out a portrait income statement with a year-to-date column and a month column, and fills it
 * on demand. SetupData validates the date and derives the month's last day. It runs
 * EstadoResultado::Calcula while a progress dialog reports its steps, keeps the returned Estado,
 * and turns it into rows with ComoInforme for the detail band. It then writes the two results and
 * the period line into the footer and header labels. Initialize sets the company and module
 * captions.
 */
#include "rptEstResAcum.h"

#include "ControlesEstado.h"
#include "DisenoInforme.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/Utilities.h"

#include <QApplication>

rptEstResAcum::rptEstResAcum()
{
    const LetrasInforme letras;
    const ReportFont& columna = letras.negrita;
    const QString money = QStringLiteral("#,##0.00");
    // Two columns of amounts, each as wide as the widest figure money prints
    // (-999,999,999,999,999.99), at the right edge; their headings and the
    // results end where their figures end.
    const int ancho = 1860, mensual = 9000 - ancho, acumulado = mensual - 240 - ancho;

    ReportLayout& l = layout();
    l.title = QStringLiteral("Estado de Resultados Acumulado");
    l.width = 9000;
    l.margins = {1000, 1440, 1000, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};

    ReportSection& ph = l.pageHeader(QStringLiteral("Section2"), 2070);
    ph.label("lblNombreAlcaldia", QStringLiteral("Nombre Empresa"), {1500, 0, 6000, 300}, letras.titulo,
             ReportAlign::Center);
    ph.label("Label1", QStringLiteral("Estado de Resultados Acumulado"), {1500, 330, 6000, 270}, letras.subtitulo,
             ReportAlign::Center);
    ph.label("lblPeriodo", {}, {1500, 630, 6000, 255}, columna, ReportAlign::Center);
    ph.label("Label2", QStringLiteral("Expresado en Lempiras"), {1500, 915, 6000, 255}, columna, ReportAlign::Center);
    ph.label("Label3", QStringLiteral("NOMBRE DE CUENTA"), {0, 1650, 4000, 255}, columna);
    // mensual = 9000 - 1860 = 7140 and acumulado = 7140 - 240 - 1860 = 5040, so the monthly column
    // ends at the right edge, 240 to the right of the accumulated one.
    ph.label("Label4", QStringLiteral("ACUMULADO"), {acumulado, 1650, ancho, 255}, columna, ReportAlign::Right);
    ph.label("Label5", QStringLiteral("MES ACTUAL"), {mensual, 1650, ancho, 255}, columna, ReportAlign::Right);
    ph.hline(QStringLiteral("Line1"), 0, 9000, 1980);

    ReportSection& d = l.detail(QStringLiteral("Section1"), 255);
    d.field("txtNombreCta", "NombreCta", {0, 0, 4900, 240});
    d.field("txtCreditoMensual", "AcumReport", {acumulado, 0, ancho, 240}, money, {}, ReportAlign::Right);
    // Both columns, and the result under them, in one format.
    d.field("txtSaldo", "MensualReport", {mensual, 0, ancho, 240}, money, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Section3"), 705);
    pf.hline(QStringLiteral("Line2"), 0, 9000, 300);
    Estados::PieDePagina(pf, QStringLiteral("Label6"), QStringLiteral("Label7"), QStringLiteral("Label8"));

    ReportSection& rf = l.reportFooter(QStringLiteral("Section5"), 2400);
    // The rule spans both result columns, from 5040 to the edge.
    rf.hline(QStringLiteral("Line3"), acumulado, 9000, 120);
    rf.label("Label9", QStringLiteral("RESULTADO DEL PERÍODO"), {0, 240, 4900, 255}, columna);
    rf.label("lblResAcum", {}, {acumulado, 240, ancho, 255}, columna, ReportAlign::Right).setFormat(money);
    rf.label("lblResMensual", {}, {mensual, 240, ancho, 255}, columna, ReportAlign::Right).setFormat(money);
    // Two signature lines, well below the result.
    rf.hline(QStringLiteral("Line4"), 300, 3900, 1800);
    rf.label("Label10", QStringLiteral("Firma Alcalde(sa) Municipal"), {300, 1860, 3600, 255}, columna,
             ReportAlign::Center);
    rf.hline(QStringLiteral("Line5"), 5100, 8700, 1800);
    rf.label("Label11", QStringLiteral("Firma Contador(a) Municipal"), {5100, 1860, 3600, 255}, columna,
             ReportAlign::Center);
}

void rptEstResAcum::Initialize() { setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo); }

void rptEstResAcum::SetupData(const QDate& dFecha, qint16 nNivel)
{
    // An invalid date is refused before any computing, so the report keeps its last rows.
    if (!dFecha.isValid())
        throw DbError(QStringLiteral("Debe ingresar el Mes y Año del reporte..!"));
    const QDate inicioMes = dFecha;
    // For example, 2024-02-10 gives 2024-02-01, then 2024-03-01, then 2024-02-29. The month's
    // start is dFecha exactly as passed.
    const QDate finMes = QDate(dFecha.year(), dFecha.month(), 1).addMonths(1).addDays(-1);

    // estado lives outside the block so it outlives the progress dialog, which is destroyed as
    // soon as Calcula returns.
    std::optional<EstadoResultado::Estado> estado;
    {
        // A printed run always ends: its progress has no "Cancelar".
        Estados::PasosLargos pasos(QApplication::activeWindow(), EstadoResultado::kPasos, false);
        // The callback always returns true, so Calcula is never asked to stop.
        estado = EstadoResultado::Calcula(deConta().ConConta, inicioMes, finMes, nNivel, [&pasos](int p, const QString& t) {
            pasos.paso(p, t);
            return true;
        });
    }
    // Reached only when Calcula returned, so a DbError from it leaves estado_ and lista_ as
    // before.
    estado_ = *estado;
    lista_ = EstadoResultado::ComoInforme(estado_);
    setRows(lista_);
    const QString money = QStringLiteral("#,##0.00");
    // The year-to-date result goes under the accumulated column and the month's result under the
    // monthly one.
    setCaption(QStringLiteral("lblResAcum"), estado_.resultadoAnio().format(money));
    setCaption(QStringLiteral("lblResMensual"), estado_.resultadoMes().format(money));
    // For example, finMes 2024-02-29 gives the period from 2024-01-01 to 2024-02-29.
    setCaption(QStringLiteral("lblPeriodo"), Utilities::TextoPeriodo(QDate(finMes.year(), 1, 1), finMes));
}
