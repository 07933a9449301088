#pragma once
#include "platform/db/Recordset.h"
#include "platform/sheet/Workbook.h"

#include <optional>

// The count sheet of one stored petty-cash count: CrearReporte loads the
// count into three in-memory row sets, SendToExcel writes them as a printable
// count certificate into a new workbook and hands it to the spreadsheet
// program. One instance serves one sheet; the print button makes a new one
// for every click.
class ClArqueoCH {
public:
    ClArqueoCH();

    // Loads the count with that key. Nothing is loaded when the municipality
    // row (Parametro) is missing or no count has the key. Database errors
    // reach the caller.
    void CrearReporte(qint64 vIdCaja);

    // Writes the loaded count into a new workbook and opens it in its own new
    // file; without a loaded count nothing happens. Errors of the workbook
    // (SheetError) or of the database reach the caller, and then no file is
    // left and nothing opens.
    void SendToExcel();

    // The sheet SendToExcel hands over; nothing without a loaded count.
    std::optional<sheet::Workbook> Hoja();

private:
    void CreaRecordsets();

    Recordset rsGenerales;
    Recordset rsBilletes;
    Recordset rsGastos;
};
