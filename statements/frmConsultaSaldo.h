#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

// "Consulta de Saldos": the balance of one account code in the month in
// process (before the month, the month's debits and credits, at the month's
// end) with the account's name. An account picked in the lookup list (F5)
// lands in the code box when the window is activated. Nothing is written.
class frmConsultaSaldo : public QWidget {
    Q_OBJECT
public:
    explicit frmConsultaSaldo(QWidget* parent = nullptr);

    QLineEdit* txtCuenta;
    QLabel* lblNombre;
    QLabel* lblPeriodo;
    QLabel* lblSaldoAnterior;
    QLabel* lblDebitos;
    QLabel* lblCreditos;
    QLabel* lblSaldoActual;
    QStatusBar* StatusBar1;
    QPushButton* cmdOk;
    QPushButton* cmdSalir;

    // False when the window could not open (no parameter row) and closes.
    bool abierta() const { return abierta_; }

    Q_INVOKABLE void Form_Activate();

public slots:
    void cmdOk_Click();
    void CmdSalir_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString periodo_;
    bool abierta_ = true;
};
