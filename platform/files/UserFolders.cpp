#include "UserFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace userfiles {

bool isOwnFolder(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isDir() || !info.isWritable())
        return false;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(info.absoluteFilePath()).constData(), &st) != 0)
        return false;
    if (st.st_uid != ::geteuid())
        return false;
    // Others may write there (a sticky /tmp included), or a group other
    // than the user's own may: a shared folder.
    if (st.st_mode & S_IWOTH)
        return false;
    if ((st.st_mode & S_IWGRP) && st.st_gid != ::getegid())
        return false;
#endif
    return true;
}

QString documentsFolder()
{
    // Qt reads user-dirs.dirs as the desktop writes it ("$HOME/Documentos",
    // "$HOME/" when the user has no documents folder of their own).
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (isOwnFolder(documents))
        return QDir::cleanPath(documents);
    const QString home = QDir::homePath();
    if (isOwnFolder(home))
        return QDir::cleanPath(home);
    return QString();
}

void giveUsersPermissions(const QString& path)
{
#ifdef Q_OS_UNIX
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::chmod(QFile::encodeName(path).constData(), 0666 & ~mask & ~S_IWOTH);
#else
    Q_UNUSED(path);
#endif
}

} // namespace userfiles
