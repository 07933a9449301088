#pragma once
#include "platform/print/BandedReport.h"

#include <QString>

// The printed movements of one account code between two dates: one line per
// entry line (number, type and number of the document, date, description,
// debit, credit), the totals of the printed lines (opening entries
// included) and a second footer line with the sum of the lines' Saldo
// after "Movimiento:" and the balance ParametrosReporte.cSaldoInicialCta
// after "Saldo:".
// It lays out the rows it is handed (MovimientosCuenta::Lineas gives them),
// titled with sNombreCta and ParametrosReporte.sPeriodoReporte:
//
//   rptTransCuenta report;
//   report.sNombreCta = code + " - " + name;
//   report.setRows(MovimientosCuenta::Lineas(con, code, desde, hasta));
//   report.setOrientation(PageOrientation::Portrait);
//   report.Show();
class rptTransCuenta : public BandedReport {
public:
    rptTransCuenta();

    QString sNombreCta;

protected:
    // The labels are filled from the run state and sNombreCta at every
    // lay-out, as the preview's activation did.
    void Activate() override;
};
