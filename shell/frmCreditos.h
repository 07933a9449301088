#pragma once
#include <QWidget>

class QPushButton;

// The credits window, opened with F2 from the name banner.
class frmCreditos : public QWidget {
    Q_OBJECT
public:
    explicit frmCreditos(QWidget* parent = nullptr);
    QPushButton* btnClose;
    // Shows the credits inside the main window (one at a time).
    static frmCreditos* showCredits();
};
