#pragma once
#include <QDate>
#include <QWidget>
#include <optional>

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
    // The month in process the window showed: the reversal names one
    // changed since by another workstation.
    std::optional<QDate> mesVisto_;
};
