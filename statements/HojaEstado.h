#pragma once
// The export of a statement window's list to a new workbook ("Exportar a
// Excel"): one sheet frame shared by the movements per account, the trial
// balance, the income statement and the balance sheet, each filling in its
// title, its period line, its columns and formats.
//
// The sheet, in the order it is made:
//   1. the list's values from the first data row on (texts as texts, money as
//      numbers, dates as dates, NULL as an empty cell), and the headings in
//      the row above them when the window has headings;
//   2. the number formats of whole columns;
//   3. the width of every column from A to the fit column fitted to the data
//      and headings as formatted (the titles, written later, never widen a
//      column);
//   4. A1 the municipality (DatosEmpresa.sNombreEmpresa), A2 the title,
//      A3 "Expresado en Lempiras", A4 the period or account line;
//   5. whatever the window adds below the list (the income statement's
//      result line);
//   6. A1:A5 and the headings bold; rows 1 to 5 centred and merged from A to
//      the merge column;
//   7. the finished workbook written and handed to the user's spreadsheet
//      program (sheet::handOver); nothing is written when any step fails.
//
//     Estados::MarcoHoja m;
//     m.nombreLibro = "Balance de Comprobacion";
//     m.titulo = "BALANCE DE COMPROBACION";
//     m.lineaA4 = lblPeriodo->text();
//     m.formatos = {{"C:F", "#,##0.00"}, {"A", "@"}};
//     m.ultimaColumnaAjuste = m.ultimaColumnaUnion = 6;
//     Estados::ExportaLista(m, lista, columnas);   // the grid's columns
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

#include "GridEstado.h"
#include "platform/sheet/Workbook.h"

class QWidget;
class Recordset;

namespace Estados {

// One sheet row: the values of columns A, B, ... in order; a null QVariant
// leaves its cell empty.
using FilaHoja = QVector<QVariant>;

struct MarcoHoja {
    QString nombreLibro;                         // the workbook file's name
    QString titulo;                              // A2
    QString lineaA4;                             // A4
    int primeraFila = 6;                         // first data row
    QStringList encabezados;                     // bold, in the row above the data; none when empty
    QVector<QPair<QString, QString>> formatos;   // whole columns ("C:F", "A") and their number format
    int ultimaColumnaAjuste = 1;                 // widths fitted over A .. this column
    int ultimaColumnaUnion = 1;                  // rows 1 to 5 merged over A .. this column
    // Runs after the titles, with the first row below the data.
    std::function<void(sheet::Worksheet& hoja, int filaSiguiente)> agregaAlFinal;
};

inline const QString kExpresadoEn = QStringLiteral("Expresado en Lempiras");

// The rows of a list (its visible rows in order; its cursor does not move),
// one value per field.
QVector<FilaHoja> FilasDe(const Recordset& lista, const QVector<Campo>& campos);

// The fields of a grid's columns, in order: the export writes what the grid
// shows.
QVector<Campo> CamposDe(const QVector<ColumnaGrid>& columnas);

// The finished workbook of the frame. Throws sheet::SheetError.
sheet::Workbook ArmaLibro(const MarcoHoja& marco, const QVector<FilaHoja>& filas);

// The export as the windows run it: the hourglass while it runs; without a
// list (nullopt, the window never filled one) or on a failure, the normal
// pointer and the description in a message box, and nothing is handed
// over. Answers the path of the workbook handed over, or an empty text.
QString ExportaAExcel(const MarcoHoja& marco, const std::optional<QVector<FilaHoja>>& filas);

// The export of a list shown in a grid, column for column, as ExportaAExcel
// runs it: a closed list (the window never filled one) is no list; a list
// that cannot be read shows the description and nothing is handed over.
QString ExportaLista(const MarcoHoja& marco, const Recordset& lista, const QVector<ColumnaGrid>& columnas);

// The description shown when there is no list to export.
inline const QString kSinLista = QStringLiteral("Error: No hay una lista que exportar; use \"Renovar Lista\".");

} // namespace Estados
