#pragma once
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;

// "Reversion de Cierres": takes the ledger back to the month and year typed
// (Cierres::ReversaCierres); for users of level 1 only.
class frmReversion : public QWidget {
    Q_OBJECT
public:
    explicit frmReversion(QWidget* parent = nullptr);

    QLabel* lblMesEnProceso;
    QLineEdit* txtMes;
    QLineEdit* txtAno;
    QPushButton* cmdOK;      // "Reversar"
    QPushButton* cmdSalir;   // "Cancelar"

    void ReversarCierres();

public slots:
    void cmdOk_Click();
    void CmdSalir_Click();

private:
    void Form_Load();
};
