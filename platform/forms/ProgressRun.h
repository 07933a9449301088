#pragma once
#include "WindowAtWork.h"

#include <QPointer>
#include <QString>
#include <memory>

class EsperaEnDialogo;
class QProgressDialog;
class QWidget;

// The progress of work that can take more than a second: an
// application-modal progress dialog that appears only once the work has
// lasted about a second, shows the stage's text and "n de N", and has a
// "Cancelar" button. The dialog goes when the object does. Meanwhile the
// parent window refuses to close (see WindowAtWork).
class ProgressRun {
public:
    explicit ProgressRun(QWidget* parent);
    ~ProgressRun();
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

    // Reports step `done` of `total` of a stage; false once the user has
    // asked to stop (then every later call answers false as well).
    bool step(const QString& stage, int done, int total);
    bool canceled() const;
    // From now on the work's statements wait for a server that works on
    // them, the dialog showing the wait and its "Cancelar" stopping it (see
    // EsperaEnDialogo): for work that only reads, a report or a workbook.
    void esperaAlServidor();
    // The dialog itself, for observers in tests (nullptr once it is gone).
    QProgressDialog* dialog() const;

private:
    QPointer<QProgressDialog> dialog_;
    WindowAtWork atWork_;
    QString stage_;
    std::unique_ptr<EsperaEnDialogo> espera_;
};
