/*
 * Each report output is built here as one call: the function constructs its report or workbook
 * object, hands it the window's fields or dates, and shows it. Workbooks follow CrearReporte then
 * SendToExcel. Printed statements are set to portrait and then shown. The two books instead go
 * through Muestra, where each sets its own orientation as it starts.
 */
#include "SalidasReporte.h"

#include "excel/MCPartidas.h"
#include "excel/McBalanComp.h"
#include "excel/McBalanG.h"
#include "excel/McEstRes.h"
#include "excel/McLibroDiario.h"
#include "excel/McLibroMayor.h"
#include "reports/RprLibroDiario23.h"
#include "reports/RprLibroMayor.h"
#include "reports/rptIngresosGastos.h"
#include "shell/ModConta.h"
#include "statements/rptAuxiliares.h"
#include "statements/rptBalanceGral.h"
#include "statements/rptEstResAcum.h"
#include "statements/rptRazFin.h"

namespace SalidasReporte {

void PartidasExcel(const CamposReporte& campos, const QDate& desde, const QDate& hasta, const QString& tipoDocumento)
{
    MCPartidas m(campos);
    m.CrearReporte(desde, hasta, tipoDocumento);
    m.SendToExcel();
}

void AuxiliaresImpreso(const CamposReporte& campos)
{
    rptAuxiliares r(campos.DCTexto);
    // Orientation is set before Show, since the printed statements here do not choose it
    // themselves, unlike the books in their ReportStart.
    r.setOrientation(PageOrientation::Portrait);
    r.Show();
}

void BalanceComprobacionExcel(const CamposReporte& campos)
{
    McBalanComp m(campos);
    m.CrearReporte();
    m.SendToExcel();
}

void BalanceGeneralImpreso(const QDate& primerDia, qint16 nivel)
{
    // The balance sheet is the one shared instance, so SetupData runs on every call to replace the
    // previous run's data; every other report here is a local that ends with the call.
    rptBalanceGral& r = rptBalanceGral::instance();
    r.SetupData(primerDia, nivel);
    r.setOrientation(PageOrientation::Portrait);
    r.Show();
}

void BalanceGeneralExcel(const QDate& primerDia, qint16 nivel)
{
    McBalanG m;
    m.CrearReporte(primerDia, nivel);
    m.SendToExcel();
}

void EstadoResultadoImpreso(const QDate& primerDia, qint16 nivel)
{
    rptEstResAcum r;
    r.SetupData(primerDia, nivel);
    r.setOrientation(PageOrientation::Portrait);
    r.Show();
}

void EstadoResultadoExcel(const QDate& primerDia, qint16 nivel)
{
    McEstRes m;
    QDate fecha = primerDia;   // comes back as the month's last day, which nothing here needs
    m.CrearReporte(fecha, nivel);
    m.SendToExcel();
}

void OrigenDestinoFondosImpreso(const QString& textoPeriodo, const std::optional<QString>& fondo,
                                const QDate& primerDia, const QDate& ultimoDia, bool mesEnProceso)
{
    // When no fund is given, Muestra receives an empty string.
    rptIngresosGastos::Muestra(textoPeriodo, fondo.value_or(QString()), primerDia, ultimoDia, mesEnProceso);
}

void RazonesFinancierasImpreso(const QDate& desde, const QDate& hasta, const QString& strPeriodo)
{
    Recordset tabla;
    // RazonesFinancieras fills the local recordset, which setRows hands to the report before Show.
    ModConta::RazonesFinancieras(desde, hasta, tabla);
    rptRazFin r;
    r.strPeriodo = strPeriodo;
    r.setRows(tabla);
    r.setOrientation(PageOrientation::Portrait);
    r.Show();
}

void LibroDiarioImpreso(const CamposReporte& campos)
{
    RprLibroDiario23 libro;
    // The journal book covers every account, so its account field is left empty.
    libro.Muestra({campos.txtFechaDesde, campos.txtFechaHasta, {}});
}

void LibroDiarioExcel(const CamposReporte& campos, const QDate& desde, const QDate& hasta)
{
    McLibroDiario m(campos);
    m.CrearReporte(desde, hasta);
    m.SendToExcel();
}

void LibroMayorImpreso(const CamposReporte& campos)
{
    RprLibroMayor libro;
    libro.Muestra({campos.txtFechaDesde, campos.txtFechaHasta, campos.txtCuenta});
}

void LibroMayorExcel(const CamposReporte& campos, const QDate& desde, const QDate& hasta)
{
    // The workbook takes the same three fields as the printed ledger, and CrearReporte takes the
    // dates already read.
    McLibroMayor m({campos.txtFechaDesde, campos.txtFechaHasta, campos.txtCuenta});
    m.CrearReporte(desde, hasta);
    m.SendToExcel();
}

} // namespace SalidasReporte
