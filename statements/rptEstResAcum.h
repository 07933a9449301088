#pragma once
#include "EstadoResultado.h"
#include "platform/print/BandedReport.h"

#include <QDate>

class ReportPreview;

// The printed income statement of a month: the income and expense accounts
// down to a level, each with its balance of the year to date and of the
// month (income credit-positive), the results of both columns and two
// signature lines. The report window computes it with SetupData and then
// shows it:
//
//   rptEstResAcum report;
//   report.SetupData(QDate(2024, 3, 1), 3);   // DbError on a failing statement
//   report.setOrientation(PageOrientation::Portrait);
//   report.Show();
class rptEstResAcum : public BandedReport {
public:
    rptEstResAcum();

    // Computes the statement of the month that begins on `dFecha` (its
    // first day) for the accounts up to level `nNivel`: the year to date
    // from 1 January to the month's last day and the month alone, opening
    // entries left out (EstadoResultado::Calcula), every row that moved,
    // the two results and the period line. Every run starts afresh. A progress dialog without
    // "Cancelar" shows once the run has lasted a second. A failing
    // statement (or an invalid date) raises DbError and leaves the report
    // as the last run left it.
    void SetupData(const QDate& dFecha, qint16 nNivel);

    // What the last run computed (nothing before the first).
    const EstadoResultado::Estado& estado() const { return estado_; }
    const Recordset& lista() const { return lista_; }

protected:
    void Initialize() override;

private:
    EstadoResultado::Estado estado_;
    Recordset lista_;
};
