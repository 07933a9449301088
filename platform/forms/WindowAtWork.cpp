#include "WindowAtWork.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {
// Turns away every request to close the windows it watches.
class CloseRefusal : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::Close)
            return QObject::eventFilter(watched, e);
        e->ignore();
        return true;
    }
};
} // namespace

WindowAtWork::WindowAtWork(QWidget* window, QWidget* dialog)
    : dialog_(dialog), refusal_(new CloseRefusal)
{
    for (QWidget* w = window; w; w = w->parentWidget()) {
        w->installEventFilter(refusal_);
        held_ << w;
    }
}

WindowAtWork::~WindowAtWork()
{
    for (const QPointer<QWidget>& w : held_)
        if (w)
            w->removeEventFilter(refusal_);
    delete refusal_;
}

void WindowAtWork::letEventsIn()
{
    const bool dialogUp = dialog_ && dialog_->isVisible() && dialog_->windowModality() == Qt::ApplicationModal;
    QCoreApplication::processEvents(dialogUp ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}
