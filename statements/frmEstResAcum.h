#pragma once
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"

#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
namespace Estados { class UpDown; }

// "Estado de Resultado": the income statement of the year to date on
// screen, the income and expense accounts down to the chosen level that
// moved from 1 January to the end of the month in process (opening entries
// left out), each with its debits, credits and balance, all debit-positive,
// and the result of the period (income less expenses, from the level-1
// rows). It opens computed at level 3; the arrows change the level only,
// "Renovar Lista" computes again. Nothing is written.
class frmEstResAcum : public QWidget {
    Q_OBJECT
public:
    explicit frmEstResAcum(QWidget* parent = nullptr);

    QLabel* lblPeriodo;
    QTableWidget* dg;
    QLabel* Label2;
    QLabel* lblSaldo;
    QGroupBox* Frame1;
    Estados::UpDown* UpDown1;
    QLineEdit* txtNivel;
    QPushButton* cmdToExcel;
    QPushButton* cmdOk;
    QPushButton* cmdSalir;

    // The rows shown: closed before the first list and after a refresh that
    // found no account up to the level.
    const Recordset& lista() const { return lista_; }
    // The result shown in lblSaldo.
    Money resultado() const { return resultado_; }
    // False when the window could not open and closes.
    bool abierta() const { return abierta_; }

public slots:
    void cmdOk_Click();
    void cmdToExcel_Click();
    void CmdSalir_Click();
    void UpDown1_UpClick();
    void UpDown1_DownClick();

private:
    // The computation; false when a statement failed (its description has
    // been shown).
    bool renueva();
    void muestraLista();

    Recordset lista_;
    Money resultado_;
    bool abierta_ = true;
    bool calculando_ = false;
};
