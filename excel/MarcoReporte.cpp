/*
 * Writes the common frame of a report sheet from the MarcoReporte settings: the municipality,
 * title, department, period and date of making go in fixed cells. Rows 1 to 4 are merged and
 * centred across `columnas` columns, optional titles go on row 11, and then the bold cells, column
 * widths and centred cells are applied.
 */
#include "MarcoReporte.h"

#include "Inicio.h"
#include "shell/Alcaldia.h"
#include "shell/Utilities.h"

using sheet::HAlign;

void MarcoReporte::Escribe(sheet::Worksheet& ws, const Alcaldia& alcaldia, const QDate& hoy) const
{
    // The labels stand even when the municipality row holds empty names.
    ws.cell("A1").setText(QStringLiteral("MUNICIPIO: ") + alcaldia.Nombre);
    ws.cell("A2").setText(titulo);
    ws.cell("A6").setText(QStringLiteral("Departamento: ") + alcaldia.Departamento);
    // The period cell is configurable, for example B6, so it can share row 6 with the department
    // in A6.
    ws.cell(celdaPeriodo).setText(periodo);
    ws.cell("A8").setText(QStringLiteral("Fecha Elaboración: ") + Utilities::FechaEnLetras(hoy));
    for (int fila = 1; fila <= 4; ++fila)
        ws.range(fila, 1, fila, columnas).setHorizontalAlignment(HAlign::Center).merge();
    for (int c = 0; c < titulos.size(); ++c)
        ws.cell(11, c + 1).setText(titulos[c]);
    // Row 11 is shaded only when there are titles and sombreaTitulos is set.
    if (!titulos.isEmpty() && sombreaTitulos)
        Inicio::SombreaRango(ws.range(11, 1, 11, columnas));
    ws.range(negrita).setBold();
    // Widths are applied from column A onward, one per entry, so any columns beyond the list keep
    // their default width.
    for (int c = 0; c < anchos.size(); ++c)
        ws.columns(c + 1, c + 1).setColumnWidth(anchos[c]);
    ws.range(centrado).setHorizontalAlignment(HAlign::Center);
}
