#pragma once
// The frame the journal book, the general-ledger book, the registered
// entries, the trial balance and the income statement share on their
// worksheet:
//
//   row 1   "MUNICIPIO: " and the municipality's name   (merged A..last column, centred)
//   row 2   the report's title                          (merged A..last column, centred)
//   row 3,4 empty                                       (merged A..last column, centred)
//   row 6   "Departamento: " and the department; the period in its own cell
//   row 8   "Fecha Elaboración: " and the day in words
//   row 11  the column titles, shaded
//
// then the bold band, the column widths and the centred titles. The report
// writes its lines from row 12, its totals and its number formats itself.
#include "platform/sheet/Worksheet.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

class Alcaldia;

struct MarcoReporte {
    QString titulo;                 // A2
    int columnas = 8;               // rows 1 to 4 are merged from A to this column
    QString celdaPeriodo;           // "B6", or "C6" for the trial balance
    QString periodo;                // its text
    QStringList titulos;            // row 11 from A; none leaves row 11 empty
    bool sombreaTitulos = true;     // the titles shaded from A to the last column
    QString negrita = QStringLiteral("A1:N11");
    QVector<double> anchos;         // column widths from A
    QString centrado = QStringLiteral("A10:H11");

    // Writes the frame in this order: the header cells, the merges, the
    // titles and their shading, the bold band, the widths and the centred
    // band. `hoy` is the day of preparation. Workbook errors
    // (sheet::SheetError) reach the caller.
    void Escribe(sheet::Worksheet& ws, const Alcaldia& alcaldia, const QDate& hoy) const;
};

// The amount columns' format in every report workbook.
inline const QString kFormatoImporte = QStringLiteral("#,###,###,##0.00");
