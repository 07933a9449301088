#pragma once
// The printed sources-and-uses-of-funds statement ("Informe de Origen y
// Destino de Fondos") of a month, of all funds or of one fund. The report
// window's run of kind 9 works out the month and the period text, then:
//
//   rptIngresosGastos::Muestra(periodo, txtFondo->text(), primerDia, ultimoDia, mesEnProceso);
//
// which sets the statement up (SetupDataFondo when a fund is typed, even
// only blanks; SetupData otherwise) and previews it in portrait. A failing
// step shows its description and nothing is previewed.
#include "platform/db/Money.h"
#include "platform/print/BandedReport.h"

#include <QDate>
#include <QString>

class ReportPreview;

class rptIngresosGastos : public BandedReport {
public:
    rptIngresosGastos();

    // The statement of all funds: rows, labels and "TODOS LOS FONDOS" in
    // lblFondo. `dFecha2` is not read. Errors reach the caller, and the
    // report then keeps what it had.
    void SetupData(const QString& sPeriodo, const QDate& dFecha1, const QDate& dFecha2, bool bDesdeMesActivo);
    // The statement of the fund `sFondo` (as typed): rows, labels and
    // "Fondo " + sFondo + " - " + the fund's name (the chart account coded
    // as group 4's prefix) in lblFondo, or "Fondo " + sFondo alone when the
    // chart has no such account. `dFecha2` and `bDesdeMesActivo` are not read.
    void SetupDataFondo(const QString& sPeriodo, const QString& sFondo, const QDate& dFecha1, const QDate& dFecha2,
                        bool bDesdeMesActivo);

    // The whole printed output of kind 9: set up, portrait, preview. A
    // failure is shown in an OK box and gives nullptr.
    static ReportPreview* Muestra(const QString& sPeriodo, const QString& sFondo, const QDate& dFecha1,
                                  const QDate& dFecha2, bool bDesdeMesActivo);

private:
    void PoneTitulos(const QString& periodo, Money totalIzquierda, Money totalDerecha);
};
