#include "HandOver.h"

#include "NewFile.h"

#include "SheetError.h"
#include "XlsxWriter.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

namespace sheet {

namespace {
DesktopOpener desktopOpener;
Opener* currentOpener = nullptr;
QString& folderOverride()
{
    static QString folder;
    return folder;
}

QString safeFileName(const QString& reportName)
{
    QString name = reportName;
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral(" "));
    name = name.simplified();
    return name.isEmpty() ? QStringLiteral("Libro") : name.left(80);
}
} // namespace

bool DesktopOpener::open(const QString& path, const Workbook&)
{
    return openPath(path);
}

bool DesktopOpener::openPath(const QString& path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool RecordingOpener::open(const QString& path, const Workbook& book)
{
    opened.append(Opened{path, book});
    return succeeds;
}

bool RecordingOpener::openPath(const QString& path)
{
    opened.append(Opened{path, Workbook(), true});
    return succeeds;
}

Opener& opener() { return currentOpener ? *currentOpener : desktopOpener; }
void setOpener(Opener* o) { currentOpener = o; }

QString outputFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QFileInfo info(documents);
    if (!documents.isEmpty() && info.isDir() && info.isWritable())
        return documents;
    return QDir::tempPath();
}

void setOutputFolder(const QString& folder) { folderOverride() = folder; }

namespace detail {

std::unique_ptr<QTemporaryFile> reservePartFile(const QString& folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        throw SheetError(QStringLiteral("Error: la carpeta \"%1\" no existe; no se pudo guardar el libro.").arg(folder));
    // A private temporary name first, so that a failure part-way leaves no
    // file under the report's name; the temporary file removes itself
    // unless it was renamed.
    auto part = std::make_unique<QTemporaryFile>(dir.filePath(QStringLiteral(".velko-XXXXXX.part")));
    if (!part->open())
        throw SheetError(QStringLiteral("Error: no se pudo crear el libro en la carpeta \"%1\": %2.")
                             .arg(QDir::toNativeSeparators(folder), part->errorString()));
    part->close();
    return part;
}

QString renameToNewFile(QTemporaryFile& part, const QString& folder, const QString& reportName)
{
    const QDir dir(folder);
    const QString base = safeFileName(reportName) + ' '
        + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmmss"));
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base + QStringLiteral(".xlsx") : QStringLiteral("%1 (%2).xlsx").arg(base).arg(n);
        const QString path = dir.filePath(name);
        if (QFileInfo::exists(path))
            continue;
        // Renaming never replaces an existing file; a name taken in the
        // meantime just moves on to the next one.
        if (QFile::rename(part.fileName(), path)) {
            part.setAutoRemove(false);
            return path;
        }
        if (!QFileInfo::exists(path))
            throw SheetError(QStringLiteral("Error: no se pudo guardar el libro como \"%1\".")
                                 .arg(QDir::toNativeSeparators(path)));
    }
    throw SheetError(QStringLiteral("Error: no hay un nombre libre para el libro \"%1\" en la carpeta \"%2\".")
                         .arg(base, QDir::toNativeSeparators(folder)));
}

} // namespace detail

QString saveAsNewFile(const Workbook& book, const QString& folder, const QString& reportName)
{
    const std::unique_ptr<QTemporaryFile> part = detail::reservePartFile(folder);
    writeXlsx(book, part->fileName());
    return detail::renameToNewFile(*part, folder, reportName);
}

QString handOver(const Workbook& book, const QString& reportName)
{
    const QString path = saveAsNewFile(book, outputFolder(), reportName);
    if (!opener().open(path, book))
        throw SheetError(QStringLiteral("Error: el libro se guardó en \"%1\", pero no se pudo abrir con la hoja de cálculo.")
                             .arg(QDir::toNativeSeparators(path)));
    return path;
}

ScopedHandOverRecorder::ScopedHandOverRecorder(const QString& folder)
{
    setOpener(&recorder);
    setOutputFolder(folder);
}

ScopedHandOverRecorder::~ScopedHandOverRecorder()
{
    setOpener(nullptr);
    setOutputFolder(QString());
}

} // namespace sheet
