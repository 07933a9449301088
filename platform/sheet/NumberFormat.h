#pragma once
#include "CellValue.h"

#include <QString>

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

} // namespace sheet
