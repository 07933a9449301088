#pragma once
#include <QMainWindow>
#include <QPointer>

class QMdiArea;
class QMdiSubWindow;

// The main window: the multiple-document frame every child window opens in.
class frmMDI : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMDI(QWidget* parent = nullptr);
    ~frmMDI() override;

    static frmMDI* instance();
    QMdiArea* mdiArea() const { return area_; }
    // Shows a child window inside the main window.
    QMdiSubWindow* addChild(QWidget* child, Qt::WindowFlags flags = Qt::SubWindow);

    void applyLevel(int level);
    int level() const { return level_; }

private:
    void load();
    QMdiArea* area_;
    int level_ = -1;
};
