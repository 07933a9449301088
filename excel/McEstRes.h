#pragma once
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"

#include <QDate>

// The income statement of the year to the end of a month ("Estado de
// Resultados Acumulado") as a workbook: the income and expense accounts down
// to a level that moved (a negative line is movement), each with its amount
// of the year and of the month (income credit-positive), and the result of
// the period. The figures and rows are those of the printed statement
// (EstadoResultado::Calcula), an account whose amounts are both 0 among
// them. The report window's kind 8 with Excel output makes a fresh instance
// per run:
//
//     McEstRes estado;
//     QDate fecha = primerDiaDelMes;
//     estado.CrearReporte(fecha, nivel);   // fecha: the month's last day
//     estado.SendToExcel();
//
// Nothing is written to the database.
class McEstRes {
public:
    McEstRes();

    // The day the sheet says it was made (today unless set).
    void setHoy(const QDate& dia) { hoy_ = dia; }

    // The statement of the month that begins on dFecha, for the accounts of
    // types 40 and 50 whose level is at most nNivel: the year from 1 January
    // to the month's last day and the month alone, opening entries ("PI")
    // left out. dFecha comes back as the month's last day. Without a
    // Parametro row the report stays empty and dFecha unchanged. An invalid
    // date fails with "Debe ingresar el Mes y Año del reporte..!" (DbError),
    // as do database errors.
    void CrearReporte(QDate& dFecha, qint16 nNivel);

    // Writes the statement into a new workbook and hands it to the user's
    // spreadsheet program in a file of its own; an empty report starts
    // nothing and says nothing. A NULL name in the municipality row, workbook
    // errors (sheet::SheetError) and database errors reach the caller; then
    // no file is left and nothing opens.
    void SendToExcel();

    // What CrearReporte left: the rows (NombreCta text, AcumReport and
    // MensualReport money, income credit-positive), in code order, and the
    // level-1 amounts of each type added, income credit-positive.
    const Recordset& reporte() const { return rsReporte; }
    QDate dMesReporte;
    Money cIngresosAcum, cIngresosMes;
    Money cGastosAcum, cGastosMes;

private:
    void CrearEstructura();

    Recordset rsReporte;
    QDate hoy_;
};
