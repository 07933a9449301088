#pragma once
#include "MovimientosCuenta.h"
#include "platform/print/BandedReport.h"

#include <QString>

// The printed movements of one account code between two dates: one line per
// entry line (number, type and number of the document, date, description,
// debit, credit) and, at the foot, the figures of the window "Movimientos
// por cuenta" for the same code and period: the totals without opening
// entries after "Total:", then "Saldo Anterior:", "Movimiento:" and
// "Saldo:", so that the balance before the first date plus the movement is
// the balance printed, the one the window shows.
// It lays out what MovimientosCuenta::Calcula gives, titled with sNombreCta
// and ParametrosReporte.sPeriodoReporte:
//
//   rptTransCuenta report;
//   report.sNombreCta = code + " - " + name;
//   report.setMovimientos(MovimientosCuenta::Calcula(code, desde, hasta));
//   report.setOrientation(PageOrientation::Portrait);
//   report.Show();
class rptTransCuenta : public BandedReport {
public:
    rptTransCuenta();

    QString sNombreCta;

    // The lines to print and the footer's figures, all of one computation.
    void setMovimientos(const MovimientosCuenta::Resultado& cifras);

protected:
    // The labels are filled from the run state, sNombreCta and the figures
    // at every lay-out, as the preview's activation did.
    void Activate() override;

private:
    MovimientosCuenta::Resultado cifras_;
};
