#pragma once
#include <QWidget>

class QPushButton;

// "Reversar Mayorización": undoes the posting of the month in process
// (Mayorizacion::Desmayorizar) after a confirmation, and unloads.
class frmDesmayoriza : public QWidget {
    Q_OBJECT
public:
    explicit frmDesmayoriza(QWidget* parent = nullptr);

    QPushButton* cmdOk;      // "Reversar"
    QPushButton* cmdSalir;   // "Cancelar"

public slots:
    void cmdOk_Click();
    void cmdSalir_Click();
};
