#pragma once
#include "platform/print/BandedReport.h"

// "Estado de Resultados Mensual": the income and expense accounts that
// moved in the month in process as the chart's running totals hold them,
// with the result of the month. It lays out the rows of the command
// EstResultadoMes as the last run left them (the window frmEstResMes runs
// it); the result is computed from those rows as the window computes it.
// Nothing in the program shows it yet.
class rptEstResMes : public BandedReport {
public:
    rptEstResMes();

protected:
    // The municipality, the module and the month in process; DbError
    // without a parameter row.
    void Initialize() override;
    // The result line is computed from the command's rows at every lay-out.
    void Activate() override;
};
