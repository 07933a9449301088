#pragma once
// How a finished workbook comes to stand under its own name, shared by the
// hand-over of a workbook kept whole and the streamed one. Not for report code.
#include <QString>
#include <QTemporaryFile>
#include <memory>

namespace sheet::detail {

// A new private file in the folder (".velko-XXXXXX.part") to write a
// workbook into; it goes with the object unless renameToNewFile took it.
// Throws SheetError when the folder is missing or cannot be written.
std::unique_ptr<QTemporaryFile> reservePartFile(const QString& folder);

// Gives the written file its report name in the folder ("Libro Mayor
// 2024-03-05 101522.xlsx", " (2)" ... when taken), never in place of an
// existing file, and returns the path. Throws SheetError.
QString renameToNewFile(QTemporaryFile& part, const QString& folder, const QString& reportName);

} // namespace sheet::detail
