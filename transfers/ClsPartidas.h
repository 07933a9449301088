#pragma once
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "platform/sheet/Workbook.h"

#include <QDate>
#include <QString>
#include <optional>

// The execution of the income budget of one month as a workbook: one row per
// income account of the budget module's catalogue (its live figures, or the
// snapshot of a closed month) with its level columns, the initial and the
// definitive budget, the income collected to date and in the month and the
// balance, and the totals of the top-level accounts. A report class without
// a caller: on a new instance set iFlag (and dMes with 2) and sPeriodo, call
// SetupRecord, then SendToExcel.
class ClsPartidas {
public:
    Money cTotal;            // set to 0 by the totals; read by nothing
    qint16 iFlag = 0;        // 1 CatalogoIngreso, 2 CierrePresIng of dMes's month
    QDate dMes;              // with iFlag 2: a day of the closed month
    QDate dMes2;             // not used
    QString sPeriodo;        // the period line (A4)
    Money cPresInicial;      // totals of the one-character accounts: Inicial
    Money cIngProyectado;    // IngProy
    Money cIngAcum;          // IngAcum
    Money cSaldo;            // Saldo
    Money CIngReal;          // IngReal

    // Reads the accounts whose eight amounts add up to non-zero (an account
    // with a NULL amount is left out), fills their level columns, sorts them
    // by code as text and computes the totals anew. An iFlag other than 1 or
    // 2, or iFlag 2 without a valid dMes, throws DbError before reading.
    // Database errors reach the caller.
    void SetupRecord();

    // The rows held by SetupRecord: CtaIngreso, Descripcion, G, Sg, R, Ax,
    // Inicial, IngProy, IngAcum, IngReal, Saldo (amounts exact).
    const Recordset& Data() const { return rs_; }
    // Never assigned: the invalid date.
    QDate Fecha() const { return {}; }

    // Writes the held rows to a new workbook and hands it over
    // (sheet::handOver); without rows nothing is written. Errors of the
    // workbook (SheetError) or of the database reach the caller, and then no
    // file is left.
    void SendToExcel();

    // The workbook SendToExcel hands over; nothing without rows.
    std::optional<sheet::Workbook> Hoja();

    static const QString kNombreLibro;   // "Presupuesto de Ingresos"

private:
    void CalculaTotalesIngreso(Recordset& rs);

    Recordset rs_;
};
