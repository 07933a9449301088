#pragma once
#include "platform/print/BandedReport.h"

// The printed list of unposted movements: one line per entry of the rows
// given (MovPendientes::Consulta), with the totals of its debits and
// credits at the end. The period subtitle is ParametrosReporte's
// sPeriodoReporte, which the caller sets before the report is first used;
// the caller hands the rows over with setRows and shows the report.
class rptMovPend : public BandedReport {
public:
    rptMovPend();

protected:
    void Initialize() override;
};
