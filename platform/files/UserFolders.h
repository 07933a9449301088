#pragma once
// Where the program leaves the files it writes for the user (workbooks,
// PDF exports), and the permissions they get.
#include <QString>

namespace userfiles {

// The desktop's documents folder: the one XDG_DOCUMENTS_DIR names in the
// user's user-dirs.dirs (what `xdg-user-dir DOCUMENTS` answers), or
// ~/Documents when that file names none. It is used only when it exists,
// can be written and is the user's own: a folder other users may write into
// (/tmp and the like) is never used, nor one that belongs to someone else.
// Otherwise the home folder, under the same conditions. Empty when neither
// qualifies. Nothing is created.
QString documentsFolder();

// Whether a folder exists, can be written, belongs to the user and no other
// user may write into it.
bool isOwnFolder(const QString& path);

// Gives a file the program wrote for the user the permissions of any new
// file of the user (read and write as the umask allows), except that other
// users are never given write permission.
void giveUsersPermissions(const QString& path);

} // namespace userfiles
