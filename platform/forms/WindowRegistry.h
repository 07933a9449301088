#pragma once
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

// The named child windows of the main window. Each has one instance at a
// time: showing an open one brings it to the front. A window not built into
// this program is simply absent; asking for it tells the user so.
class WindowRegistry {
public:
    using Factory = std::function<QWidget*()>;
    // How a new child window is put into the main window (set by it).
    using Host = std::function<void(QWidget*)>;

    static WindowRegistry& instance();

    void add(const QString& name, Factory factory);
    bool has(const QString& name) const { return factories_.contains(name); }
    // Every window built in, by name, in name order.
    QStringList names() const
    {
        QStringList n = factories_.keys();
        n.sort();
        return n;
    }
    void setHost(Host host) { host_ = std::move(host); }

    // Shows the window's single instance (creating it when none is open) and
    // returns it; nullptr, after "Opción no disponible todavía.", when the
    // window is not built. Errors while it opens reach the caller.
    //
    // A new window that has an invokable "Form_Load" gets it called once,
    // right after its first show and before show() returns, so that work it
    // does while it opens is over when its opener goes on. It may close
    // itself there (closeChildWindow): show() then returns nullptr and the
    // next request opens a new instance.
    QWidget* show(const QString& name);
    // Creates the window's instance without showing it (or returns the open
    // one), so that a caller can set it up before show(); nullptr when the
    // window is not built.
    QWidget* load(const QString& name);
    // The open instance, or nullptr (also for one that has been closed and
    // is only waiting to be deleted).
    QWidget* find(const QString& name) const;
    template <class T> T* find(const QString& name) const { return qobject_cast<T*>(find(name)); }

    // Every name asked for, in order (tests read it).
    const QStringList& requested() const { return requested_; }
    void clearRequested() { requested_.clear(); }
    // Records that a window was asked for without showing anything.
    void noteRequest(const QString& name) { requested_ << name; }

private:
    QHash<QString, Factory> factories_;
    QHash<QString, QPointer<QWidget>> open_;
    QSet<QString> loaded_;   // created by load() and not shown yet
    QStringList requested_;
    Host host_;
};

// Closes a child window, together with the frame the main window gave it.
// From then on the registry no longer counts it as open.
void closeChildWindow(QWidget* w);
// Whether closeChildWindow is closing (or closed) the window: its own button
// closes it, having asked whatever it had to ask.
bool closingChildWindow(const QWidget* w);
