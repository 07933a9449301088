#pragma once
#include <QString>

namespace sheet {

inline constexpr int kMaxRows = 1048576;
inline constexpr int kMaxColumns = 16384;

// Column letters of a 1-based column number: 1 -> "A", 28 -> "AB".
QString columnName(int column);
// Column number of letters in either case: "ab" -> 28; 0 when they are not a column.
int columnNumber(const QString& letters);
// A1 address of a 1-based cell: (3, 2) -> "B3".
QString cellAddress(int row, int column);

// A rectangle of cells, 1-based and inclusive. Whole columns span every row
// of the sheet and are kept apart, because a format set on them reaches
// cells written later as well.
struct Area {
    int firstRow = 1;
    int firstColumn = 1;
    int lastRow = 1;
    int lastColumn = 1;
    bool wholeColumns = false;

    // These throw SheetError when the cells lie outside the sheet.
    static Area cell(int row, int column);
    static Area span(int firstRow, int firstColumn, int lastRow, int lastColumn);
    static Area columns(int firstColumn, int lastColumn);
    // "B3", "$B$3", "A1:H1", "h1:a1", "F", "G:H"; anything else throws SheetError.
    static Area parse(const QString& address);

    int rowCount() const { return lastRow - firstRow + 1; }
    int columnCount() const { return lastColumn - firstColumn + 1; }
    bool isSingleCell() const { return !wholeColumns && firstRow == lastRow && firstColumn == lastColumn; }
    bool contains(int row, int column) const;
    bool intersects(const Area& other) const;
    // "B3", "A1:H1", "F:F", "G:H".
    QString address() const;

    bool operator==(const Area&) const = default;
};

} // namespace sheet
