#pragma once
// The list grid of the statement windows: columns declared once (caption,
// field, kind of value, width in twips, number mask), filled from the
// window's in-memory list. The same field declarations serve the export
// (HojaEstado.h), so the grid and the workbook show the same values.
#include "platform/db/Money.h"

#include <QString>
#include <QVariant>
#include <QVector>

class QTableWidget;
class Recordset;

namespace Estados {

// The kind of a list field, which decides how its value is read and shown.
enum class Dato { Texto, Dinero, Fecha, Entero };

struct Campo {
    QString nombre;
    Dato tipo = Dato::Texto;
};

// The field's value on the current row, as one kind whatever the engine
// gave: QString for text, Money for money, QDate for dates, qlonglong for
// whole numbers; a null QVariant for NULL.
QVariant Valor(const Recordset& rs, const Campo& campo);

// What a grid cell shows: money through its mask ("#,##0.00",
// "#,##0.00;(#,##0.00)"), dates day first (dd/MM/yyyy), NULL as nothing.
QString TextoCelda(const QVariant& valor, const QString& mascara);

struct ColumnaGrid {
    QString titulo;
    Campo campo;
    int anchoTwips = 1000;   // money columns: at least this wide
    QString mascara;   // for money; empty shows "#,##0.00"
    // The column (the name or description) that takes what the others
    // leave of the grid's width.
    bool ocupaResto = false;
};

// Read-only, whole-row selection, headings and widths of the columns; the
// rows are emptied. A statement's figures are sums of lines: a money column
// is as wide as the widest total (Amounts::kWidestTotal).
void FormateaGrid(QTableWidget* grid, const QVector<ColumnaGrid>& columnas);
// One grid row per visible row of the list, in its order (the list's cursor
// does not move); money right-aligned, whole on one line, its column
// widened for the widest amount it holds; a text wider than its column
// wraps and its row grows. A closed list empties the grid.
void LlenaGrid(QTableWidget* grid, const QVector<ColumnaGrid>& columnas, const Recordset& lista);

} // namespace Estados
