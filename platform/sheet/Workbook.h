#pragma once
#include "Worksheet.h"

#include <QString>

namespace sheet {

// A new workbook as the spreadsheet program starts one: a single worksheet
// under the default name, the default font. It lives in memory until it is
// handed over (HandOver.h), so a report that fails half-way leaves nothing
// behind. Copies are independent.
class Workbook {
public:
    static constexpr const char* kDefaultFontName = "Calibri";
    static constexpr double kDefaultFontSize = 11.0;

    Workbook() = default;

    Worksheet& sheet() { return sheet_; }
    const Worksheet& sheet() const { return sheet_; }

private:
    Worksheet sheet_;
};

} // namespace sheet
