#pragma once
#include "Worksheet.h"

#include <QString>
#include <memory>

class QTemporaryFile;

namespace sheet {

namespace detail {
class XlsxFileWriter;
}

// A workbook written to its file while the report fills it, for sheets of
// any length (a general-ledger book of a whole year) with memory flat in the
// number of rows. The report fills sheet() through Range handles as it would
// a Workbook's sheet; once it has moved past a row it says so with
// writeRowsBefore(), and the finished rows go to the file (through
// libxlsxwriter in constant-memory mode) and leave memory. The file is the
// one a Workbook filled by the same calls would give, provided that:
//   - widths and formats of whole columns and the merges are set before the
//     rows they reach are written (a whole-column format after that throws);
//   - merges stay within one row;
//   - a formula over written rows is given its result
//     (Range::setFormula(text, result)): without it the file stores the
//     formula with no result, and the spreadsheet computes it when it opens.
// A call that would change a written row throws SheetError.
//
// The file grows under a private temporary name in outputFolder() and
// appears under the report's name only when handOver() completes it;
// dropping the object unfinished (an error, a cancelled run) leaves no file.
//
//     StreamedWorkbook libro(QStringLiteral("Libro Mayor"));
//     Worksheet& ws = libro.sheet();
//     ... heading, column widths and formats ...
//     for (int fila = 12; lineas.next(); ++fila) {
//         ws.cell(fila, 5).setMoney(lineas.money("Debito"));
//         libro.writeRowsBefore(fila + 1);
//     }
//     libro.handOver();
class StreamedWorkbook {
public:
    // Starts the file. Throws SheetError when the output folder is missing
    // or cannot be written.
    explicit StreamedWorkbook(const QString& reportName);
    ~StreamedWorkbook();
    StreamedWorkbook(const StreamedWorkbook&) = delete;
    StreamedWorkbook& operator=(const StreamedWorkbook&) = delete;

    // The rows not yet written.
    Worksheet& sheet() { return sheet_; }
    const Worksheet& sheet() const { return sheet_; }

    // Rows above `row` are finished: they are written to the file and
    // dropped. Throws SheetError (a value the file cannot hold).
    void writeRowsBefore(int row);

    // Writes the remaining rows, completes the file, gives it its new unique
    // name in outputFolder() and only then opens it with opener().openPath().
    // Returns the path. Throws SheetError: when the file cannot be completed
    // nothing is left behind and nothing opens; when it cannot be opened the
    // file stays and the description names it.
    QString handOver();

private:
    QString reportName_;
    QString folder_;
    std::unique_ptr<QTemporaryFile> part_;
    std::unique_ptr<detail::XlsxFileWriter> writer_;
    Worksheet sheet_;
    bool done_ = false;
};

} // namespace sheet
