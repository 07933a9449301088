#pragma once
#include "platform/print/BandedReport.h"

#include <QString>

// The printed financial ratios: per ratio its name, its two terms, the
// quotient and below them the sentence that explains it. It lays out the
// table ModConta::RazonesFinancieras builds, under the period line the
// caller sets:
//
//   Recordset tabla;
//   ModConta::RazonesFinancieras(desde, hasta, tabla);   // DbError on a failing statement
//   rptRazFin report;
//   report.strPeriodo = "Período del " + desdeTexto + " al " + hastaTexto;
//   report.setRows(tabla);
//   report.setOrientation(PageOrientation::Portrait);
//   report.Show();
class rptRazFin : public BandedReport {
public:
    rptRazFin();

    QString strPeriodo;

protected:
    // The municipality and strPeriodo are put in at every lay-out, as the
    // preview's activation did.
    void Activate() override;
};
