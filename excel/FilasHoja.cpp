/*
 * Keeps the worksheet row limit, with a test override held in a function-local static, and the
 * check that throws a SheetError listing the counts with thousands separators when a book's last
 * row passes that limit.
 */
#include "FilasHoja.h"

#include "platform/sheet/Address.h"
#include "platform/sheet/SheetError.h"

#include <QLocale>

namespace {
int& limite()
{
    static int filas = 0;
    return filas;
}

// Thousands apart, as the amounts show them.
QString cifra(qint64 n) { return QLocale(QLocale::English).toString(n); }
} // namespace

namespace FilasHoja {

// An override of zero or less falls back to sheet::kMaxRows.
int Limite() { return limite() > 0 ? limite() : sheet::kMaxRows; }

void FijaLimite(int filas) { limite() = filas; }

void Revisa(const QString& libro, qint64 lineas, qint64 ultimaFila)
{
    // A last row exactly equal to the limit still fits.
    if (ultimaFila <= Limite())
        return;
    throw sheet::SheetError(libro + QStringLiteral(" no cabe en una hoja de cálculo: sus ") + cifra(lineas) +
                            QStringLiteral(" líneas ocupan ") + cifra(ultimaFila) +
                            QStringLiteral(" filas y una hoja admite ") + cifra(Limite()) +
                            QStringLiteral(". No se escribió nada; elija un período más corto."));
}

} // namespace FilasHoja
