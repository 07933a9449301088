#pragma once
#include "platform/print/BandedReport.h"

class ReportPreview;

// "Notas a Estados Financieros": for every level-3 account of the chart
// its stored totals (opening balance, movement of the month, current
// balance) and, under it, the month's debits and credits of its level-4
// sub-accounts (those whose CtaMayor is its code) with their sums. It lays
// out the rows of the command NotasEstados as the last run left them; its
// period line is the month in process when the report object is made.
class rptNotasEstados : public BandedReport {
public:
    rptNotasEstados();

    // The menu item "Notas a Estados Financieros": runs NotasEstados afresh
    // and opens a new portrait preview of a new report. DbError when the
    // command or the parameter row cannot be read (nothing is shown).
    static ReportPreview* Muestra();

protected:
    // The municipality, the module and "Datos de " with the month in
    // process; DbError without a parameter row.
    void Initialize() override;
};
