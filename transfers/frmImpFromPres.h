#pragma once
#include "ChequesDelDia.h"
#include "VentanaTraslado.h"

#include <QDate>
#include <QWidget>

class ActivationGuard;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Transferencia de Movimiento desde Presupuesto", the one-day variant: the
// user types a day and searches; every pending cheque line of that day is
// listed as a debit, with an empty counterpart row of its cheque. A
// double-click on a counterpart's empty account opens the counterpart dialog
// (frmTrPresEg), whose answer fills that row. "Transferir Datos" writes one
// entry per cheque number and hands the day's movements over, as the last
// completed search read them.
class frmImpFromPres : public QWidget {
    Q_OBJECT
public:
    explicit frmImpFromPres(QWidget* parent = nullptr);
    ~frmImpFromPres() override;

    QLabel* Label1;
    QLineEdit* txtFecha;      // the day, masked ##/##/####
    QPushButton* cmdBuscar;
    QTableWidget* Flex;
    QFrame* Shape1;
    QLabel* lblTotalDebitos;
    QLabel* lblTotalCreditos;
    QPushButton* cmdOk;       // "Transferir Datos"
    QPushButton* cmdSalir;    // "Cancelar", the window's cancel button

    // Reads the start of the month in process, once.
    Q_INVOKABLE void Form_Load();
    // Takes the counterpart dialog's answer into the row that asked for it.
    Q_INVOKABLE void Form_Activate();

    void FormatGrid();
    // The search of the day in the date box; false when it stopped.
    bool BuscaMovimientos();
    void CalculaTotales();

    const ChequesDelDia::Busqueda& busqueda() const { return busqueda_; }

public slots:
    void CmdBuscar_Click();
    void Flex_DblClick();
    void cmdOk_Click();
    void CmdSalir_Click();

private:
    void vacia();
    void llenaGrid();
    int filaDeGrid(int numero) const;   // the grid row of a list row (Seq), -1 when gone

    ChequesDelDia::Busqueda busqueda_;
    VentanaTraslado::NombresCuenta nombres_;   // account names of the search
    int filaPendiente_ = 0;             // the list row (Seq) waiting for the dialog's answer
    ActivationGuard* guarda_;
};
