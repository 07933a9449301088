#pragma once
#include "platform/db/Recordset.h"
#include "reports/CamposReporte.h"

#include <QDate>

// The trial balance ("Balance de Comprobación") of one month as a workbook.
// It computes nothing: the report window's kind 6 has just computed the
// trial balance, left the kept rows in the data environment's recordset of
// the command BalanceComprob and the totals of the one-character accounts in
// TotalesBalanComp; then, with Excel output, it makes a fresh instance:
//
//     McBalanComp balance(campos);
//     balance.CrearReporte();
//     balance.SendToExcel();
//
// Nothing is written to the database.
class McBalanComp {
public:
    explicit McBalanComp(const CamposReporte& campos);

    // The day the sheet says it was made (today unless set).
    void setHoy(const QDate& dia) { hoy_ = dia; }

    // Copies, in their order, the rows left in deConta().rsBalanceComprob()
    // (from its first row; the rows the run removed are not there): the
    // code, the name and the four figures. Without a Parametro row the
    // report stays empty. A recordset the run has not opened fails
    // (DbError), as do database errors.
    void CrearReporte();

    // Writes the report into a new workbook, with the totals of
    // TotalesBalanComp, and hands it to the user's spreadsheet program in a
    // file of its own; an empty report starts nothing and says nothing. A
    // month and year that make no date, a NULL name in the municipality row,
    // workbook errors (sheet::SheetError) and database errors reach the
    // caller; then no file is left and nothing opens.
    void SendToExcel();

    // What CrearReporte copied: Cuenta, NombreCuenta (texts), SaldoAnterior,
    // Debito, Credito, SaldoActual (money).
    const Recordset& reporte() const { return rsReporte; }

private:
    void CrearEstructura();

    CamposReporte campos_;
    Recordset rsReporte;
    QDate hoy_;
};
