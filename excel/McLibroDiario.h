#pragma once
#include "AvanceLibro.h"
#include "reports/CamposReporte.h"

#include <QDate>
#include <QString>

// The journal book ("Libro Diario") of a range of dates as a workbook: the
// printed journal book's lines (every line of the entries dated in the
// range, summed per account within date, document number, entry number and
// document type; accounts missing from the chart and unknown document types
// left out) in its order, grouped by document number, with the debit and
// credit totals. The report window's kind 40 with Excel output, once the
// range is checked and has lines, makes a fresh instance per run:
//
//     McLibroDiario libro(campos);
//     libro.CrearReporte(primeraFecha, ultimaFecha);
//     libro.SendToExcel();
//
// The lines are not held: CrearReporte keeps the selection, and SendToExcel
// streams it into a workbook written to its file as it grows, so a book of
// any size runs in flat memory. Nothing is written to the database.
class McLibroDiario {
public:
    explicit McLibroDiario(const CamposReporte& campos);

    // Reports the progress of the sheet (line n of N); answering false stops
    // it. Without one, a progress dialog appears once the work has lasted a
    // second ("Escribiendo línea n de N", "Cancelar").
    void setAvance(AvanceLibro::Avance avance) { avance_ = std::move(avance); }
    // The day the sheet says it was made (today unless set).
    void setHoy(const QDate& dia) { hoy_ = dia; }

    // Keeps dFecha (the month of the period line) and the selection: the
    // range of the date boxes' texts. dFecha2 is not read. Without a
    // Parametro row the book stays empty. A box that is not a date fails with
    // "Debe ingresar una fecha valida." (DbError); database errors reach the
    // caller.
    void CrearReporte(const QDate& dFecha, const QDate& dFecha2);

    // Writes the book into a new workbook and hands it to the user's
    // spreadsheet program in a file of its own. An empty book (no Parametro
    // row, no line in the range) or a stop asked for through the progress
    // leave no file, open nothing and say nothing. A book whose lines would
    // pass the sheet's last row fails with sheet::SheetError naming its lines
    // and the limit before anything is written. A NULL name in the
    // municipality row, workbook errors (sheet::SheetError) and database
    // errors reach the caller; then no file is left and nothing opens.
    void SendToExcel();

private:
    CamposReporte campos_;
    QDate dFecha_;          // the period line's month
    QDate desde_, hasta_;   // the selection
    bool hayParametro_ = false;
    AvanceLibro::Avance avance_;
    // The progress, up from the first statement on (AvanceLibro::abre).
    std::unique_ptr<AvanceLibro> avanceLibro_;
    QDate hoy_;
};
