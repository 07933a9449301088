#pragma once
#include "RecibosDelDia.h"

#include <QDate>
#include <QWidget>

class ActivationGuard;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Transferencia de Movimiento desde Tesorería", the one-day variant: the
// user types a day and searches; the entries of the day's pending receipts
// show as journal lines with their totals, and "Importar Datos" writes them
// in one transaction and hands exactly those receipts over. The cash
// account is read at every activation, the start of the month in process
// once, at the opening.
class frmImpFromTes22 : public QWidget {
    Q_OBJECT
public:
    explicit frmImpFromTes22(QWidget* parent = nullptr);
    ~frmImpFromTes22() override;

    QLabel* Label1;
    QLineEdit* txtFecha;      // the day, masked ##/##/####
    QPushButton* cmdBuscar;
    QTableWidget* Flex;
    QFrame* Shape1;
    QLabel* lblTotalDebitos;
    QLabel* lblTotalCreditos;
    QPushButton* cmdOk;       // "Importar Datos"
    QPushButton* cmdSalir;    // "Cancelar", the window's cancel button

    // Reads the start of the month in process (none: told, and the window
    // closes), then runs the first activation.
    Q_INVOKABLE void Form_Load();
    // Reads the cash account and its name.
    Q_INVOKABLE void Form_Activate();

    void FormatGrid();
    // The search of the day in the date box; false when it stopped.
    bool BuscaMovimientos();

    const RecibosDelDia::Busqueda& busqueda() const { return busqueda_; }
    const RecibosTesoreria::Cuenta& caja() const { return caja_; }

public slots:
    void CmdBuscar_Click();
    void cmdOk_Click();
    void CmdSalir_Click();

private:
    void vacia();
    void llenaGrid();
    void ensancha();

    RecibosDelDia::Busqueda busqueda_;
    RecibosTesoreria::Cuenta caja_;   // the cash account of the last good activation
    bool cargada_ = false;
    bool ensanchada_ = false;
    ActivationGuard* guarda_;
};
