#include "ActivationGuard.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

ActivationGuard::ActivationGuard(QWidget* window)
    : QObject(window), window_(window)
{
}

void ActivationGuard::hold()
{
    watch();
    // A window outside the main window gets no activation calls to pass over.
    held_ = watching_;
}

void ActivationGuard::watch()
{
    if (watching_ || !window_)
        return;
    frame_ = qobject_cast<QMdiSubWindow*>(window_->parentWidget());
    if (!frame_ || !frame_->mdiArea())
        return;
    watching_ = true;
    connect(frame_->mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // No window (the main window went to the back) and this window itself
        // (it came back) are no change of window.
        if (sub && sub != frame_)
            held_ = false;
    });
}
