#pragma once
#include "CellFormat.h"
#include "CellValue.h"

#include <QString>
#include <map>
#include <vector>

namespace sheet {

// True when the format shows a day number as a date (it has day, month or
// year codes outside quoted text).
bool isDateFormat(const QString& format);

// The text a value shows under a number format, for the formats the reports
// use: General, "@", digit masks such as "#,###,###,##0.00" or "0.00", and
// date formats built of d, dd, m, mm, mmm, mmmm, yy, yyyy and literals
// ("dd/mm/yyyy", d "de" mmmm "de" yyyy). Month names are Spanish, as the
// users' spreadsheet shows them.
QString displayText(const CellValue& value, const QString& format);

// Width in characters of the default font (Calibri 11) that the text needs,
// as the spreadsheet's automatic fit would give it, from the widths of the
// font's glyphs in pixels.
double textWidth(const QString& text, bool bold);

// The widest figure each column of a sheet shows, noted cell by cell as the
// cells go to the file. A spreadsheet shows "#####" for a number or a date
// its column cannot hold (a text runs on or is cut), so the file gives each
// column at least the width of its widest figure, bold totals included.
// A figure is measured only when it could be wider than every one noted
// before it in its column under the same format: a book of a million lines
// measures a handful of them.
class FigureWidths {
public:
    // A cell as it shows: `shown` its value or its formula's result, under
    // `format`. Only numbers and dates count.
    void note(int column, const CellValue& shown, const CellFormat& format);
    // The width the column's figures need (textWidth); 0 without figures.
    double widest(int column) const;
    // The columns that show figures, ascending.
    std::vector<int> columns() const;

private:
    // The largest magnitude noted under one format, per sign and number of
    // decimals of a number, per month of a date (its day): the width of the
    // figure grows with it.
    struct Record {
        QString numberFormat;
        bool bold = false;
        int shape = 0;   // sign and decimals of a number; the month of a date
        __int128 magnitude = -1;
    };
    std::map<int, std::vector<Record>> records_;
    std::map<int, double> widest_;
};

} // namespace sheet
