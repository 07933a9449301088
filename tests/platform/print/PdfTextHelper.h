#pragma once
// Reading back the text of a written PDF with pdftotext (poppler-utils).
#include "platform/print/PrintedDocument.h"
#include "platform/print/ReportRender.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <optional>

// The text of the PDF as pdftotext reads it (laid out as on the page, or,
// with "-bbox", every word with its box in points); nullopt when pdftotext
// is not installed. With VELKO_REPORT_DIR set, the file is also copied
// there, so that a page can be looked at:
//   pdftoppm -png -r 80 -f 1 -l 1 FILE.pdf /tmp/page
inline std::optional<QString> pdfText(const QString& pdf, const QString& mode = QStringLiteral("-layout"))
{
    if (const QString keep = qEnvironmentVariable("VELKO_REPORT_DIR"); !keep.isEmpty()) {
        const QString copy = QDir(keep).filePath(QFileInfo(pdf).fileName());
        QFile::remove(copy);
        QFile::copy(pdf, copy);
    }
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty())
        return std::nullopt;
    QProcess p;
    p.start(tool, {mode, pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QString();
    return QString::fromUtf8(p.readAllStandardOutput());
}
