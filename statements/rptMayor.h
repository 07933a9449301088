#pragma once
#include "platform/print/BandedReport.h"

#include <QDate>
#include <QString>

// "Reporte de Libro Mayor": the closing snapshot (Cierre) of one account in
// one closed month: code, name, the balance carried into the month, the
// month's debits and credits and the closing balance, amounts as they are
// (no number format), from the data environment's command
// VistaMayorMesCerrado. No window opens it yet:
//
//   rptMayor r;
//   r.SetupData("11100101", QDate(2026, 2, 1));   // the code and the first day of the closed month
//   r.Show();
class rptMayor : public BandedReport {
public:
    rptMayor();

    // Runs the command with the code (without trailing blanks, as the
    // server compared codes) and the month, both bound, and keeps its rows;
    // a month without a snapshot gives a report without lines. Errors reach
    // the caller.
    void SetupData(const QString& sCuenta, const QDate& dMesCerrado);

protected:
    // Only the module title is written at every lay-out, as the preview's
    // activation did.
    void Activate() override;
};
