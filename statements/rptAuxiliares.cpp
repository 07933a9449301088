/*
 * Lays out the accounts-by-type report once, in the constructor, and binds it to the recordset
 * behind the data environment's cmdAuxiliares command. Its rows are whatever that recordset holds
 * when the report reads them. The report footer sums the Saldo and Mes fields itself. Initialize
 * fills the captions that depend on run time: the company and module, the month in process and the
 * account type passed to the constructor.
 */
#include "rptAuxiliares.h"

#include "DisenoInforme.h"
#include "MesEnProceso.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"

rptAuxiliares::rptAuxiliares(const QString& tipoCuenta)
    : tipoCuenta_(tipoCuenta)
{
    const ReportFont negrita = LetrasInforme{}.negrita;
    const QString money = QStringLiteral("#,##0.00");
    // Two columns of amounts, each as wide as the widest figure money prints
    // (-999,999,999,999,999.99), a gutter apart at the right; their headings
    // and totals end where their figures end.
    const int ancho = 1860, mes = 8960 - ancho, saldo = mes - 120 - ancho;

    ReportLayout& l = layout();
    l.title = QStringLiteral("Reporte de Auxiliares");
    l.width = 9000;
    l.margins = {1000, 1440, 1000, 1440};
    l.font = {QStringLiteral("Arial"), 8.25};

    ReportSection& ph = l.pageHeader(QStringLiteral("Sección2"), 1800);
    // Initialize later looks up lblPeriodo, and no line here names it, so it has to come from this
    // call.
    Estados::TitulosDePagina(ph, QStringLiteral("Etiqueta1"), QStringLiteral("Reporte de Auxiliares"));
    ph.label("Etiqueta2", QStringLiteral("Tipo de Cuenta:"), {1500, 990, 1500, 255}, negrita, ReportAlign::Right);
    ph.label("lblTipoCuenta", {}, {3060, 990, 4440, 255}, negrita);
    ph.label("Etiqueta3", QStringLiteral("Cta Contable"), {0, 1440, 1700, 255}, negrita);
    // The name column runs from 1760 to 120 short of the balance column: 5120 - 120 - 1760 = 3240
    // twips wide.
    ph.label("Etiqueta4", QStringLiteral("Nombre de Cuenta"), {1760, 1440, saldo - 120 - 1760, 255}, negrita);
    ph.label("Etiqueta5", QStringLiteral("Saldo Anterior"), {saldo, 1440, ancho, 255}, negrita, ReportAlign::Right);
    ph.label("Etiqueta6", QStringLiteral("Movimiento Mes"), {mes, 1440, ancho, 255}, negrita, ReportAlign::Right);
    ph.hline(QStringLiteral("Línea1"), 0, 9000, 1740);

    ReportSection& d = l.detail(QStringLiteral("Sección1"), 255);
    d.field("txtCtaContable", "CtaContable", {0, 0, 1700, 240});
    d.field("txtNombreCta", "NombreCta", {1760, 0, saldo - 120 - 1760, 240});
    d.field("txtSaldo", "Saldo", {saldo, 0, ancho, 240}, money, {}, ReportAlign::Right);
    d.field("txtMes", "Mes", {mes, 0, ancho, 240}, money, {}, ReportAlign::Right);

    ReportSection& pf = l.pageFooter(QStringLiteral("Seccion3"), 705);
    Estados::PieDePagina(pf, QStringLiteral("Etiqueta7"), QStringLiteral("Etiqueta8"), QStringLiteral("Etiqueta9"));

    ReportSection& rf = l.reportFooter(QStringLiteral("Sección5"), 555);
    // The rule spans both amount columns, 5120 to 8960, just above the sums.
    rf.hline(QStringLiteral("Línea2"), saldo, 8960, 90);
    // The caption ends 120 twips left of the balance column: x = 5120 - 120 - 1700 = 3300.
    rf.label("Etiqueta10", QStringLiteral("Totales:"), {saldo - 120 - 1700, 180, 1700, 240}, negrita, ReportAlign::Right);
    rf.sum(QStringLiteral("Función1"), "Saldo", {saldo, 180, ancho, 240}, money, negrita);
    rf.sum(QStringLiteral("Función2"), "Mes", {mes, 180, ancho, 240}, money, negrita);

    // The recordset is the shared one from the data environment, so re-running cmdAuxiliares
    // changes what a new report reads.
    setDataSource(deConta().rscmdAuxiliares());
}

void rptAuxiliares::Initialize()
{
    const QString mes = Estados::NombreMesEnProceso(deConta().ConConta);
    setStandardCaptions(DatosEmpresa.sNombreEmpresa, DatosEmpresa.sNombreModulo);
    // find's result is used without a null check, so both labels must exist in the layout.
    layout().find(QStringLiteral("lblPeriodo"))->setText(QStringLiteral("Datos del Periodo: ") + mes);
    layout().find(QStringLiteral("lblTipoCuenta"))->setText(tipoCuenta_);
}
