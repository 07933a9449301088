/*
 * Converts between column letters and numbers, and builds, checks and parses rectangular cell
 * areas of a sheet. Each Area factory checks its corners against kMaxRows and kMaxColumns, throws
 * SheetError when one falls outside, and orders the corners so first never exceeds last. parse
 * accepts "B3", "A1:C9" or whole columns "A:C", each with optional $ signs, and builds the area
 * through span or columns.
 */
#include "Address.h"

#include "SheetError.h"

#include <QRegularExpression>
#include <utility>

namespace sheet {

// Bijective base 26 with no zero digit: 28 gives digit 1 ("B"), leaving 1, which gives digit 0
// ("A"), so "AB". Zero or a negative column gives an empty name.
QString columnName(int column)
{
    QString name;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        name.prepend(QChar('A' + digit));
        column = (column - 1) / 26;
    }
    return name;
}

// Case is ignored, and "AB" gives 1*26+2 = 28. Gives 0 for an empty text, more than three letters,
// a non-letter, or a column past kMaxColumns.
int columnNumber(const QString& letters)
{
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : letters) {
        const char16_t u = c.toUpper().unicode();
        if (u < 'A' || u > 'Z')
            return 0;
        n = n * 26 + (u - 'A' + 1);
    }
    return n <= kMaxColumns ? n : 0;
}

QString cellAddress(int row, int column)
{
    return columnName(column) + QString::number(row);
}

namespace {
[[noreturn]] void badAddress(const QString& address)
{
    throw SheetError(QStringLiteral("Error: la dirección de celdas \"%1\" no es válida.").arg(address));
}

void checkCell(int row, int column)
{
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw SheetError(QStringLiteral("Error: la celda (fila %1, columna %2) está fuera de la hoja.")
                             .arg(row)
                             .arg(column));
}
} // namespace

Area Area::cell(int row, int column)
{
    checkCell(row, column);
    return Area{row, column, row, column, false};
}

// The corners may come in any order. Both are checked before they are swapped into order.
Area Area::span(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    checkCell(firstRow, firstColumn);
    checkCell(lastRow, lastColumn);
    if (firstRow > lastRow)
        std::swap(firstRow, lastRow);
    if (firstColumn > lastColumn)
        std::swap(firstColumn, lastColumn);
    return Area{firstRow, firstColumn, lastRow, lastColumn, false};
}

// The area runs over rows 1 to kMaxRows and is marked whole, so address() writes it back as "A:C".
Area Area::columns(int firstColumn, int lastColumn)
{
    checkCell(1, firstColumn);
    checkCell(1, lastColumn);
    if (firstColumn > lastColumn)
        std::swap(firstColumn, lastColumn);
    return Area{1, firstColumn, kMaxRows, lastColumn, true};
}

Area Area::parse(const QString& address)
{
    static const QRegularExpression cellRe(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?([0-9]{1,7})$"));
    static const QRegularExpression columnRe(QStringLiteral("^\\$?([A-Za-z]{1,3})$"));
    // A single part serves as both first and last, so "B3" becomes a one-cell span.
    const QStringList parts = address.trimmed().split(':');
    if (parts.isEmpty() || parts.size() > 2)
        badAddress(address);
    const QString& first = parts.first();
    const QString& last = parts.last();

    const auto c1 = cellRe.match(first), c2 = cellRe.match(last);
    if (c1.hasMatch() && c2.hasMatch()) {
        const int col1 = columnNumber(c1.captured(1)), col2 = columnNumber(c2.captured(1));
        const int row1 = c1.captured(2).toInt(), row2 = c2.captured(2).toInt();
        // A seven-digit row can pass the pattern yet lie past kMaxRows. It is rejected here with
        // the address message rather than checkCell's out-of-sheet one.
        if (col1 == 0 || col2 == 0 || row1 < 1 || row2 < 1 || row1 > kMaxRows || row2 > kMaxRows)
            badAddress(address);
        return span(row1, col1, row2, col2);
    }
    const auto k1 = columnRe.match(first), k2 = columnRe.match(last);
    if (k1.hasMatch() && k2.hasMatch()) {
        const int col1 = columnNumber(k1.captured(1)), col2 = columnNumber(k2.captured(1));
        if (col1 == 0 || col2 == 0)
            badAddress(address);
        return columns(col1, col2);
    }
    badAddress(address);
}

bool Area::contains(int row, int column) const
{
    return row >= firstRow && row <= lastRow && column >= firstColumn && column <= lastColumn;
}

// Touching edges count as overlap.
bool Area::intersects(const Area& o) const
{
    return firstRow <= o.lastRow && o.firstRow <= lastRow && firstColumn <= o.lastColumn
        && o.firstColumn <= lastColumn;
}

QString Area::address() const
{
    if (wholeColumns)
        return columnName(firstColumn) + ':' + columnName(lastColumn);
    if (isSingleCell())
        return cellAddress(firstRow, firstColumn);
    return cellAddress(firstRow, firstColumn) + ':' + cellAddress(lastRow, lastColumn);
}

} // namespace sheet
