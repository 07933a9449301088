#pragma once
#include "platform/print/BandedReport.h"

#include <QString>

// "Reporte de Auxiliares": every operable account of one account type with
// its stored balance before the month and its stored movement of the month
// (debit-positive, no sign turned), in code order, and their totals. It
// lays out the rows of the command cmdAuxiliares as the caller's run left
// them; the type's name is the caller's, and the period line is the month
// in process when the report is first laid out, so each print makes a new
// report:
//
//   Recordset& rs = deConta().rscmdAuxiliares();
//   if (rs.State()) rs.Close();
//   deConta().cmdAuxiliares({tipo});          // the type's code as a number
//   rptAuxiliares report(nombreDelTipo);
//   report.Show();
class rptAuxiliares : public BandedReport {
public:
    explicit rptAuxiliares(const QString& tipoCuenta);

protected:
    // The municipality, the module, the period and the type's name; DbError
    // without a parameter row.
    void Initialize() override;

private:
    QString tipoCuenta_;
};
