#pragma once
#include "Workbook.h"

#include <QList>
#include <QString>

namespace sheet {

// Shows a written workbook to the user: the desktop's spreadsheet program in
// the program, a recorder in tests.
class Opener {
public:
    virtual ~Opener() = default;
    // False when the file could not be opened.
    virtual bool open(const QString& path, const Workbook& book) = 0;
    // A workbook written while it was filled (StreamedWorkbook.h), which has
    // no model left to give: the file alone. By default as open() with an
    // empty model.
    virtual bool openPath(const QString& path) { return open(path, Workbook()); }
};

// Opens the file with the program the desktop associates with .xlsx files;
// false, without starting anything, when the desktop names no program for
// them or the program it names is not installed.
class DesktopOpener : public Opener {
public:
    bool open(const QString& path, const Workbook& book) override;
    bool openPath(const QString& path) override;
};

// Keeps what it was asked to open (the path and a copy of the model), and
// answers with `succeeds`.
class RecordingOpener : public Opener {
public:
    struct Opened {
        QString path;
        Workbook book;            // empty for a streamed workbook
        bool pathOnly = false;    // opened through openPath()
    };
    QList<Opened> opened;
    bool succeeds = true;

    bool open(const QString& path, const Workbook& book) override;
    bool openPath(const QString& path) override;
};

// What the user is told when a written workbook could not be opened.
QString notOpenedMessage(const QString& path);

// The opener in use (the desktop one unless a test set another).
Opener& opener();
void setOpener(Opener* opener);   // nullptr restores the desktop one

// Where handed-over workbooks are written: the user's own documents folder,
// else the home folder (userfiles::documentsFolder()), never a folder other
// users share; or the folder a test set. Throws SheetError when the user
// has neither.
QString outputFolder();
void setOutputFolder(const QString& folder);   // empty restores the default

// Writes the finished workbook to a new file in `folder`, named after the
// report ("Balance General 2024-03-05 101522.xlsx", with " (2)", " (3)" ...
// when that name is taken), and returns its path. The file appears under its
// name only complete, and never in place of an existing file. Throws
// SheetError, leaving no file behind.
QString saveAsNewFile(const Workbook& book, const QString& folder, const QString& reportName);

// The end of every workbook report: writes the finished workbook to a new
// file in outputFolder() and opens it with opener(). Returns the path.
// Throws SheetError when the file cannot be written (nothing is left behind
// and nothing opens) or cannot be opened (the written file stays, and the
// description names it). The file gets the permissions of any new file of
// the user, never writable by others.
QString handOver(const Workbook& book, const QString& reportName);

// For tests: records hand-overs into `folder` for its lifetime.
class ScopedHandOverRecorder {
public:
    explicit ScopedHandOverRecorder(const QString& folder);
    ~ScopedHandOverRecorder();
    ScopedHandOverRecorder(const ScopedHandOverRecorder&) = delete;
    ScopedHandOverRecorder& operator=(const ScopedHandOverRecorder&) = delete;

    RecordingOpener recorder;
};

} // namespace sheet
