#pragma once
#include <QWidget>

class QLineEdit;
class QPushButton;
class QLabel;

// The login window: the first window of the program.
class frmLogon : public QWidget {
    Q_OBJECT
public:
    explicit frmLogon(QWidget* parent = nullptr);

    QLineEdit* txtUserName;
    QLineEdit* txtPassword;
    QPushButton* Command1;   // "Aceptar"
    QPushButton* Command2;   // "cancelar"
    int attempts() const { return attempts_; }

    // Enables the main window's menus and buttons for a user level.
    static void AplicaNivelUsuario(int level);

public slots:
    void Command1_Click();
    void Command2_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    // Closed without a user ("cancelar", Escape, the fifth "Aceptar"): the
    // program ends.
    void closeEvent(QCloseEvent* e) override;

private:
    void refuse(const QString& message);
    int attempts_ = 0;
    bool loggedIn_ = false;
};
