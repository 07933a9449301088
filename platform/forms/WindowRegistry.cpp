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

QWidget* WindowRegistry::find(const QString& name) const
{
    const QPointer<QWidget> w = open_.value(name);
    // A window shown on its own (no main window to hold it) and closed since
    // is gone for the user, though the object may live on.
    if (w && w->isWindow() && !w->isVisible() && !loaded_.contains(name))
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
    return w;
}

void closeChildWindow(QWidget* w)
{
    if (!w)
        return;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
        sub->close();
    else
        w->close();
}
