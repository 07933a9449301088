#pragma once
// The rows a worksheet holds, and the check a workbook of lines makes before
// it writes anything: a book whose lines would run past the sheet's last row
// is refused at once, naming its lines and the limit, rather than failing at
// that row after all the work.
#include <QString>

namespace FilasHoja {

// The last row of a sheet, 1,048,576, unless a test has set a smaller one.
int Limite();
// For tests: a small sheet stands for the real one; 0 restores it.
void FijaLimite(int filas);

// Throws sheet::SheetError when the book's last row, `ultimaFila`, passes the
// limit: "<libro> no cabe en una hoja de cálculo: sus <lineas> líneas
// ocupan <ultimaFila> filas y una hoja admite <limite>. No se escribió nada;
// elija un período más corto."
void Revisa(const QString& libro, qint64 lineas, qint64 ultimaFila);

} // namespace FilasHoja
