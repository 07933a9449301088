#pragma once
#include "platform/db/Money.h"
#include "platform/sheet/Workbook.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class Connection;

// The balance sheet ("BALANCE GENERAL") at the end of a month as a workbook:
// the printed balance sheet of the same month and level (rptBalanceGral)
// on a sheet. Its rows, with the income-and-expense result folded in, and
// its two totals come from the same routines (BalanceGeneral::Calcula and
// BalanceGeneral::TotalesImpresos), so the page and the sheet show the same
// figures; only the indentation of the names is the sheet's own. The
// report window's kind 7 with Excel output makes a fresh instance per run:
//
//     McBalanG reporte;
//     reporte.CrearReporte(primerDiaDelMes, nivel);
//     reporte.SendToExcel();
//
// Nothing is written to the database; every figure comes from the entry
// lines for the run.
class McBalanG {
public:
    // One line of the sheet: the account's name indented by the length of
    // its code, and its balance as shown (never 0).
    struct Fila {
        QString CtaContable;   // the code, trimmed
        QString NombreCta;
        Money Acumulado;
    };

    McBalanG() = default;

    // The balance sheet at the end of dFecha's month down to level nNivel
    // (accounts of level 0, created since the last recalculation of levels,
    // at any level). Without a Parametro row the report stays empty; without
    // a ParametroCont row it fails with "Error 207: ..." (DbError), as do
    // other database errors. Call once, on a fresh instance.
    void CrearReporte(const QDate& dFecha, int nNivel);

    // Writes the report into a new workbook and hands it to the user's
    // spreadsheet program in a file of its own; an empty report starts
    // nothing and says nothing. Errors of the workbook (sheet::SheetError) or
    // of the database reach the caller; then no file is left and nothing
    // opens.
    void SendToExcel();

    // The sheet SendToExcel hands over; nothing for an empty report.
    std::optional<sheet::Workbook> Hoja() const;

    // The day the sheet says it was made (today unless set).
    void setHoy(const QDate& dia) { hoy_ = dia; }

    // What CrearReporte left.
    const QVector<Fila>& filas() const { return rsReporte; }
    Money cTotalActivos;         // the level-1 asset account (of several, the later in code order)
    Money cTotalPasivoCapital;   // level-1 liability and capital accounts summed, credit-positive
    QDate dFechaBalance;

private:
    QVector<Fila> rsReporte;
    QDate hoy_;
};
