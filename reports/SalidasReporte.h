#pragma once
// The outputs the report runs open once their checks and data step have
// passed, one function per output: each is the single place where its
// printed report or workbook class is called, so that the run before it
// never changes.
#include "CamposReporte.h"

#include <QDate>
#include <QString>
#include <optional>

namespace SalidasReporte {

// Kind 1, workbook of the registered entries (MCPartidas): the combo's bound
// document type in both modes; the class looks at ChkTodos itself.
void PartidasExcel(const CamposReporte& campos, const QDate& desde, const QDate& hasta, const QString& tipoDocumento);

// Kind 5, printed subsidiary ledgers (rptAuxiliares) over the rows the run
// left in deConta().rscmdAuxiliares(), captioned with campos.DCTexto.
void AuxiliaresImpreso(const CamposReporte& campos);

// Kind 6, trial-balance workbook (McBalanComp): the kept rows wait in
// deConta().rsBalanceComprob(), the totals in TotalesBalanComp.
void BalanceComprobacionExcel(const CamposReporte& campos);

// Kind 7, balance sheet at the end of the month of `primerDia`, down to
// `nivel`: printed (rptBalanceGral::SetupData) or workbook (McBalanG).
void BalanceGeneralImpreso(const QDate& primerDia, qint16 nivel);
void BalanceGeneralExcel(const QDate& primerDia, qint16 nivel);

// Kind 8, income statement of the month of `primerDia`, down to `nivel`:
// printed (rptEstResAcum::SetupData) or workbook (McEstRes).
void EstadoResultadoImpreso(const QDate& primerDia, qint16 nivel);
void EstadoResultadoExcel(const QDate& primerDia, qint16 nivel);

// Kind 9, sources and uses of funds (rptIngresosGastos): of one fund
// (SetupDataFondo, the fund as typed) when `fondo` is given, else of all
// funds (SetupData).
void OrigenDestinoFondosImpreso(const QString& textoPeriodo, const std::optional<QString>& fondo,
                                const QDate& primerDia, const QDate& ultimoDia, bool mesEnProceso);

// Kind 11, financial ratios of the period: ModConta::RazonesFinancieras
// into a fresh in-memory recordset, printed by rptRazFin under strPeriodo.
void RazonesFinancierasImpreso(const QDate& desde, const QDate& hasta, const QString& strPeriodo);

// Kind 40, journal book: printed (RprLibroDiario23) or workbook
// (McLibroDiario) of the period of the date boxes.
void LibroDiarioImpreso(const CamposReporte& campos);
void LibroDiarioExcel(const CamposReporte& campos, const QDate& desde, const QDate& hasta);

// Kind 41, general-ledger book of the account in campos.txtCuenta: printed
// (RprLibroMayor) or workbook (McLibroMayor).
void LibroMayorImpreso(const CamposReporte& campos);
void LibroMayorExcel(const CamposReporte& campos, const QDate& desde, const QDate& hasta);

} // namespace SalidasReporte
