#pragma once
#include "Address.h"
#include "CellFormat.h"
#include "CellValue.h"

#include <QDate>
#include <QString>

namespace sheet {

class Worksheet;

// A handle on a rectangle of one worksheet, with the operations report code
// applies to ranges: values, fonts, alignment, number formats, merging,
// borders, fill and the sizes of its columns and rows. Every call changes the
// sheet at once, in call order; a later call wins over an earlier one for the
// attributes it sets. Calls return the range so that they can be chained:
//     ws.range("A1:H1").setHorizontalAlignment(HAlign::Center).merge();
class Range {
public:
    Range(Worksheet* sheet, const Area& area) : sheet_(sheet), area_(area) {}

    const Area& area() const { return area_; }
    QString address() const { return area_.address(); }
    // The whole columns of this range ("A1:G1" -> "A:G").
    Range entireColumns() const;

    // Values, into every cell of the range (not into whole columns).
    // put() takes a value as a user would type it: into a text-formatted
    // ("@") cell it goes as text; otherwise a text beginning with "=" becomes
    // a formula and a plain number ("500.00", "-1,234.5") becomes a number;
    // anything else stays text, blanks included.
    Range& put(const QString& typed);
    Range& setText(const QString& text);
    Range& setMoney(Money amount);
    Range& setInteger(int64_t value);
    // A date cell that has no date format yet gets "dd/mm/yyyy", so that it
    // never shows as a bare day number.
    Range& setDate(const QDate& date);
    Range& setFormula(const QString& formula);
    // A formula with the result the file is to store with it, for a formula
    // over rows a streamed sheet has already written (StreamedWorkbook.h).
    // Where the layer can compute the result itself it checks the given one
    // against it and throws SheetError when they differ; where it cannot
    // (rows no longer in memory), the given result is stored.
    Range& setFormula(const QString& formula, const CellValue& result);
    Range& setValue(const CellValue& value);
    Range& clearContents();

    Range& setBold(bool bold = true);
    Range& setHorizontalAlignment(HAlign alignment);
    // Long text goes on over more lines inside its cell (or its merged
    // area) instead of running past it. The row grows to the lines by
    // itself only in an unmerged cell; setRowHeight gives a merged one room.
    Range& setWrapText(bool wrap = true);
    Range& setNumberFormat(const QString& format);
    Range& setFill(const Fill& fill);
    Range& clearFill();
    // Solid fill in theme accent 1 lightened by kShadeTint.
    Range& shade();

    // Thin lines on the four outer edges and on every inner line.
    Range& bordersAll();
    // Thin lines on the four outer edges; inner lines cleared.
    Range& bordersBox();
    Range& clearBorders();

    // Merges the range into one cell: the top-left value stays, the others
    // are cleared, and earlier merges that overlap the range are undone.
    Range& merge();

    // Width of each column of the range, in characters of the default font.
    Range& setColumnWidth(double width);
    // Height of each row of the range, in points.
    Range& setRowHeight(double points);
    // Fits the width of each column of the range to the widest text it shows
    // in the rows of the range (every filled row for whole columns); merged
    // cells are left out, and a column with nothing to show keeps its width.
    Range& autoFit();

private:
    Worksheet* sheet_;
    Area area_;
};

} // namespace sheet
