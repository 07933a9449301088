#include "WindowRegistry.h"

#include "Forms.h"
#include "MessageBox.h"

#include <QMdiArea>
#include <QMdiSubWindow>

WindowRegistry& WindowRegistry::instance()
{
    static WindowRegistry r;
    return r;
}

void WindowRegistry::add(const QString& name, Factory factory)
{
    factories_.insert(name, std::move(factory));
}

namespace {
// Set on a window by closeChildWindow: a closed window lingers until the
// event loop deletes it, and must not be brought back meanwhile.
const char* const kClosed = "childWindowClosed";
} // namespace

QWidget* WindowRegistry::find(const QString& name) const
{
    const QPointer<QWidget> w = open_.value(name);
    // A window closed by its own button, or shown on its own (no main window
    // to hold it) and closed since, is gone for the user, though the object
    // may live on.
    if (w && (w->property(kClosed).toBool() || (w->isWindow() && !w->isVisible() && !loaded_.contains(name))))
        return nullptr;
    return w.data();
}

QWidget* WindowRegistry::load(const QString& name)
{
    if (QWidget* w = find(name))
        return w;
    const auto it = factories_.constFind(name);
    if (it == factories_.constEnd())
        return nullptr;
    QWidget* w = (*it)();
    if (!w)
        return nullptr;
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    open_.insert(name, w);
    loaded_.insert(name);
    return w;
}

QWidget* WindowRegistry::show(const QString& name)
{
    requested_ << name;
    QWidget* w = find(name);
    if (w && !loaded_.contains(name)) {
        QWidget* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget()) ? w->parentWidget() : w;
        frame->show();
        frame->raise();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(frame); sub && sub->mdiArea())
            sub->mdiArea()->setActiveSubWindow(sub);
        else
            frame->activateWindow();
        return w;
    }
    if (!w && !has(name)) {
        MsgBox(QStringLiteral("Opción no disponible todavía."));
        return nullptr;
    }
    if (!w)
        w = load(name);
    if (!w)
        return nullptr;
    loaded_.remove(name);
    if (host_)
        host_(w);
    else
        w->show();
    if (w->metaObject()->indexOfMethod("Form_Load()") >= 0) {
        const QPointer<QWidget> guard(w);
        QMetaObject::invokeMethod(w, "Form_Load", Qt::DirectConnection);
        if (!guard || guard->property(kClosed).toBool()) {
            if (open_.value(name) == guard)
                open_.remove(name);
            return nullptr;
        }
    }
    return w;
}

bool closingChildWindow(const QWidget* w) { return w && w->property(kClosed).toBool(); }

void closeChildWindow(QWidget* w)
{
    if (!w)
        return;
    const QPointer<QWidget> guard(w);
    w->setProperty(kClosed, true);
    bool closed = false;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        closed = sub->close();
    else
        closed = w->close();
    // A window that refused to close is still open.
    if (!closed && guard)
        guard->setProperty(kClosed, false);
}
