#pragma once
#include <QWidget>

class QLabel;

// The name banner: the municipality's name in the main window's corner.
// F2 on it shows the credits.
class frmSplashVELKO : public QWidget {
    Q_OBJECT
public:
    explicit frmSplashVELKO(QWidget* mainWindow);
    QLabel* lblLicenseTo;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
