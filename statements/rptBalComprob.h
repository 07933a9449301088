#pragma once
#include "platform/db/Money.h"
#include "platform/print/BandedReport.h"

// The printed trial balance of one month: code, name, balance before the
// month, the month's debits and credits and the balance at its end, one line
// per account, and a total line. It lays out the rows it is handed and the
// totals set in its members; it computes and sums nothing itself. The month
// in its caption is ParametrosReporte.dFechaReporte.
//
//   rptBalComprob report;
//   report.setRows(BalanceComprobacion::ComoRecordset(filasQueQuedan));
//   report.cSaldoAnterior = ...; report.cSldoDebitos = ...;
//   report.cSaldoCreditos = ...; report.cSaldoActual = ...;
//   report.setOrientation(PageOrientation::Portrait);
//   report.Show();
//
// The rows need the fields CtaContable, NombreCta, SaldoAnterior,
// DebitoMensual, CreditoMensual and Saldo. Amounts print "#,##0.00": a
// negative balance with a leading minus sign.
class rptBalComprob : public BandedReport {
public:
    rptBalComprob();

    Money cSaldoAnterior;
    Money cSldoDebitos;
    Money cSaldoCreditos;
    Money cSaldoActual;

protected:
    // The labels are filled from the run state and the members at every
    // lay-out, as the preview's activation did.
    void Activate() override;
};
