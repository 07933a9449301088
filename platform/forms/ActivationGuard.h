#pragma once
#include <QObject>
#include <QPointer>

class QMdiSubWindow;
class QWidget;

// Keeps a child window's activation from setting itself off again. A
// message box shown while the window activates sends the main window to the
// back, and its return makes the same child active once more, which would
// show the message again, and again. After hold(), the window's activations
// are passed over until another child window of the main window has been the
// active one, a real change of window, or until release().
class ActivationGuard : public QObject {
public:
    explicit ActivationGuard(QWidget* window);

    bool held() const { return held_; }
    // Called when an activation has shown a message.
    void hold();
    void release() { held_ = false; }

private:
    void watch();

    QPointer<QWidget> window_;
    QPointer<QMdiSubWindow> frame_;
    bool held_ = false;
    bool watching_ = false;
};
