#pragma once
// The layer's one way into libxlsxwriter, shared by the workbook kept whole
// (XlsxWriter.h) and the streamed one (StreamedWorkbook.h). Not for report code.
#include "NumberFormat.h"
#include "Worksheet.h"

#include <QHash>
#include <QString>
#include <utility>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sheet::detail {

// One .xlsx file with one worksheet. Rows go to the library through
// writeRows; in constant-memory mode they must come in ascending order, each
// row once and complete, and the library keeps only the row it is on.
// Formulas are stored with the result the sheet gives for them (none when it
// has none); fills as the RGB of their theme colour and tint under the
// theme the file carries.
class XlsxFileWriter {
public:
    // Throws SheetError when the library cannot start the workbook.
    XlsxFileWriter(const QString& path, const QString& sheetName, bool constantMemory);
    // Without close(): the library's work is dropped and no file stays.
    ~XlsxFileWriter();
    XlsxFileWriter(const XlsxFileWriter&) = delete;
    XlsxFileWriter& operator=(const XlsxFileWriter&) = delete;

    // The widths and formats of the columns that carry their own, each
    // column at least as wide as the widest figure written into it (a hidden
    // column stays hidden). After the rows.
    void writeColumns(const Worksheet& sheet);
    // Paper, orientation and fitting, when the sheet has a page set-up.
    void writePageSetup(const Worksheet& sheet);
    // Row heights, the merges that begin in the rows and every cell of the
    // rows the sheet must carry, row by row.
    void writeRows(const Worksheet& sheet, Worksheet::Results& results, int firstRow, int lastRow);
    // Writes the file. Throws SheetError, and then no file stays.
    void close();

private:
    void check(int error, int row, int column);
    lxw_format* formatFor(const CellFormat& f);
    // `measured`: a figure of its column alone (not inside a merged area).
    void writeCell(const Worksheet& sheet, Worksheet::Results& results, int row, int column, bool measured);

    QString path_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    QHash<std::pair<quint64, QString>, lxw_format*> formats_;
    FigureWidths figures_;   // of the rows written
    int nextRow_ = 1;   // constant memory: the lowest row still writable
    bool constantMemory_ = false;
};

} // namespace sheet::detail
