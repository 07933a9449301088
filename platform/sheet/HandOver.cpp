#include "HandOver.h"

#include "NewFile.h"

#include "SheetError.h"
#include "XlsxWriter.h"
#include "platform/files/UserFolders.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUrl>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
#define VELKO_XDG_DESKTOP 1
#endif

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

#ifdef VELKO_XDG_DESKTOP
// The .desktop file of an application id; "vendor-name.desktop" may also
// stand as "vendor/name.desktop" under an applications folder.
QString desktopFile(QString id)
{
    for (;;) {
        const QString found = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id);
        if (!found.isEmpty())
            return found;
        const int dash = id.indexOf('-');
        if (dash < 0)
            return QString();
        id[dash] = '/';
    }
}

// Whether the desktop has a program for files of this type: the default
// application xdg-mime names for it, and its .desktop file is there.
// Starting xdg-open proves nothing: it starts even when it will find no
// program, and it may only end when the program does.
bool desktopHasProgramFor(const QString& mimeType)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForStarted(5000))
        return false;
    if (!query.waitForFinished(10000)) {
        query.kill();
        query.waitForFinished(1000);
        return false;
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0)
        return false;
    const QStringList ids = QString::fromLocal8Bit(query.readAllStandardOutput())
                                .split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    for (const QString& id : ids)
        if (id.endsWith(QLatin1String(".desktop")) && !desktopFile(id).isEmpty())
            return true;
    return false;
}
#endif

} // namespace

QString notOpenedMessage(const QString& path)
{
    return QStringLiteral("El libro se guardó en %1, pero no hay un programa para abrirlo.")
        .arg(QDir::toNativeSeparators(path));
}

bool DesktopOpener::open(const QString& path, const Workbook&)
{
    return openPath(path);
}

bool DesktopOpener::openPath(const QString& path)
{
#ifdef VELKO_XDG_DESKTOP
    // Every file handed over is an .xlsx workbook.
    if (!desktopHasProgramFor(QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet")))
        return false;
    return QProcess::startDetached(QStringLiteral("xdg-open"), {path});
#else
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
#endif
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
    const QString folder = userfiles::documentsFolder();
    if (folder.isEmpty())
        throw SheetError(QStringLiteral("Error: no se guardó el libro: ni la carpeta de documentos ni la carpeta "
                                        "personal (%1) son carpetas propias del usuario en las que se pueda escribir.")
                             .arg(QDir::toNativeSeparators(QDir::homePath())));
    return folder;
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
    // The private name was created for the owner alone; the workbook itself
    // is an ordinary file of the user's.
    userfiles::giveUsersPermissions(part.fileName());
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
        throw SheetError(notOpenedMessage(path));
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
