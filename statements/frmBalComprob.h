#pragma once
#include "platform/db/Recordset.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace Estados { class UpDown; }

// "Balance de Comprobación": the trial balance of the month in process on
// screen, every account down to the chosen level that moved in the month,
// with its balance before the month, the month's debits and credits and its
// balance at the month's end, and the month's total debits and credits (of
// the level-1 accounts). It opens computed at level 3; the arrows change the
// level only, "Renovar Lista" computes again. Nothing is written.
class frmBalComprob : public QWidget {
    Q_OBJECT
public:
    explicit frmBalComprob(QWidget* parent = nullptr);

    QLabel* lblPeriodo;
    QTableWidget* DataGrid1;
    QGroupBox* Frame1;
    QLineEdit* txtNivel;
    Estados::UpDown* UpDown1;
    QLineEdit* txtDebitos;
    QLineEdit* txtCreditos;
    QPushButton* cmdToExcel;
    QPushButton* cmdOk;
    QPushButton* cmdSalir;

    // The rows shown (closed before a refresh found accounts, and after one
    // found none).
    const Recordset& lista() const { return lista_; }
    // False when the window could not open (no parameter row) and closes.
    bool abierta() const { return abierta_; }

    void FormatGrid();

public slots:
    void cmdOk_Click();
    void cmdToExcel_Click();
    void CmdSalir_Click();
    void UpDown1_UpClick();
    void UpDown1_DownClick();

private:
    void muestraLista();
    // The month's totals under the debit and credit columns.
    void alineaTotales();

    Recordset lista_;
    bool abierta_ = true;
    bool calculando_ = false;
};
