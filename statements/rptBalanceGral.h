#pragma once
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "platform/print/BandedReport.h"

#include <QDate>

// The printed balance sheet at the end of a chosen month: one line per
// account of types 10, 20 and 30 down to the level (name indented by level,
// no code), its balance with the result of the income statement folded in
// (BalanceGeneral.h), liabilities and capital credit-positive, then
// "Activos:", "Pasivo + Capital:" and two signature lines. The report
// window's kind 7 runs it on the system's single object:
//
//   rptBalanceGral& r = rptBalanceGral::instance();
//   r.SetupData(QDate(2026, 3, 1), 3);   // errors (DbError) reach the caller; nothing to show then
//   r.setOrientation(PageOrientation::Portrait);
//   r.Show();
class rptBalanceGral : public BandedReport {
public:
    rptBalanceGral();

    // The object the report window runs; created at first use.
    static rptBalanceGral& instance();

    // The balance of the level-1 asset account (of two, the later in code
    // order) and the sum of the credit-positive balances of the level-1
    // liability and capital accounts; accounts of level 0 never count.
    Money cTotalActivos;
    Money cTotalPasivoCapital;

    // Computes the balance table of the month of dFecha (its last day; the
    // year's result from 1 January of its year) down to level nNivel and
    // the two totals, then hides the rows whose balance is zero (the totals
    // are taken before) and sets the period caption. Each run starts anew.
    // A progress dialog without "Cancelar" shows the steps of a long run.
    // Database errors, a missing parameter row and an invalid date reach the
    // caller as DbError; the report keeps the previous run's rows then.
    void SetupData(const QDate& dFecha, qint16 nNivel);

    // The balance table of the last run, zero rows included but filtered out
    // (columns of BalanceGeneral::ComoRecordset, names indented, whole).
    const Recordset& tabla() const { return tabla_; }

    // A name as the printed balance sheet shows it: three blanks (level 2)
    // or six (deeper) before it, the name whole; levels 0 and 1 unchanged.
    // A name longer than the column wraps with its indent on every line.
    static QString NombreImpreso(int nivel, const QString& nombre);

protected:
    void Initialize() override;
    // The totals and the module title are written into their labels at
    // every lay-out, as the preview's activation did.
    void Activate() override;

private:
    Recordset tabla_;
};
