#pragma once
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;

// "Movimientos por cuenta": the entry lines of an account code (and of every
// code that begins with it) between two dates, with the opening balance, the
// totals without the opening-entry lines, the movement and the closing
// balance; the list exports to a workbook. An account picked in the lookup
// list (F5) lands in the active box when the window is activated. Nothing is
// written.
class frmTransCuenta : public QWidget {
    Q_OBJECT
public:
    explicit frmTransCuenta(QWidget* parent = nullptr);

    QLineEdit* txtCuenta;
    QLineEdit* txtFecha1;
    QLineEdit* txtFecha2;
    QTableWidget* DataGrid1;
    QLabel* lblSaldoAnterior;
    QLabel* lblMovimiento;
    QLabel* lblSaldo;
    QLabel* lblDebitos;
    QLabel* lblCreditos;
    QPushButton* cmdToExcel;
    QPushButton* cmdOk;
    QPushButton* cmdSalir;
    QStatusBar* StatusBar1;

    // The lines listed (closed before the first refresh).
    const Recordset& lista() const { return lista_; }

    void FormatGrid();
    Q_INVOKABLE void Form_Activate();

public slots:
    void cmdOk_Click();
    void cmdToExcel_Click();
    void CmdSalir_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The totals (and their caption) under the debit and credit columns.
    void alineaTotales();
    QLabel* lblTotal = nullptr;
    Recordset lista_;
};
