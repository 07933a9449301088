#pragma once
#include "Workbook.h"

#include <QString>

namespace sheet {

// Writes the workbook to an .xlsx file at the path, replacing what is there;
// callers that must never replace a file go through HandOver.h. Formulas are
// stored with the result the model computes (none when it cannot compute
// one); fills are written as the RGB their theme colour and tint give under
// the theme the file carries. Throws SheetError; a file it fails to finish
// is removed.
void writeXlsx(const Workbook& book, const QString& path);

} // namespace sheet
