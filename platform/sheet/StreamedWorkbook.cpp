/*
 * Writes a worksheet into a private part file as the report moves on. writeRowsBefore writes the
 * finished rows, with formula results computed while those rows are still in memory, and then
 * drops them from the sheet. handOver writes the remaining rows and the column and page settings,
 * closes the writer, and renames the part file. After a hand-over, done_ refuses every further
 * call, even when opening the file failed.
 */
#include "StreamedWorkbook.h"

#include "HandOver.h"
#include "NewFile.h"
#include "SheetError.h"
#include "XlsxFileWriter.h"

#include <QDir>
#include <QTemporaryFile>

namespace sheet {

StreamedWorkbook::StreamedWorkbook(const QString& reportName)
    : reportName_(reportName), folder_(outputFolder())
{
    part_ = detail::reservePartFile(folder_);
    writer_ = std::make_unique<detail::XlsxFileWriter>(part_->fileName(), sheet_.name(), true);
    // streamed_ makes merge refuse areas of more than one row.
    sheet_.streamed_ = true;
}

StreamedWorkbook::~StreamedWorkbook()
{
    // Unfinished: the writer drops its work and the private file goes with
    // part_.
    writer_.reset();
}

void StreamedWorkbook::writeRowsBefore(int row)
{
    if (done_)
        throw SheetError(QStringLiteral("Error: el libro ya se entregó."));
    if (row <= sheet_.firstOpenRow())
        return;
    // Results is built before dropRowsBefore, so formulas in the rows being written can still read
    // them.
    Worksheet::Results results(sheet_);
    writer_->writeRows(sheet_, results, sheet_.firstOpenRow(), row - 1);
    sheet_.dropRowsBefore(row);
}

QString StreamedWorkbook::handOver()
{
    if (done_)
        throw SheetError(QStringLiteral("Error: el libro ya se entregó."));
    {
        Worksheet::Results results(sheet_);
        writer_->writeRows(sheet_, results, sheet_.firstOpenRow(), kMaxRows);
    }
    writer_->writeColumns(sheet_);
    writer_->writePageSetup(sheet_);
    writer_->close();
    // The writer is closed and released before the rename, so the file is complete when it appears
    // under the report's name.
    writer_.reset();
    const QString path = detail::renameToNewFile(*part_, folder_, reportName_);
    // done_ is set before opening, so a failed open leaves a finished, named file that cannot be
    // handed over again.
    done_ = true;
    if (!opener().openPath(path))
        throw SheetError(notOpenedMessage(path));
    return path;
}

} // namespace sheet
