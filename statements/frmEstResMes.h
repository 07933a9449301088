#pragma once
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Estado de Resultado" of the month in process as the chart's running
// totals hold it (DebitoMensual, CreditoMensual): the income and expense
// accounts down to the level typed that moved in the month, and the result
// of the month from the level-1 rows. It computes only on cmdOk; the other
// picture buttons do nothing. Opened only by frmMDI::MuestraEstResMes.
class frmEstResMes : public QWidget {
    Q_OBJECT
public:
    explicit frmEstResMes(QWidget* parent = nullptr);

    QLabel* lblPeriodo;
    QLabel* Label1;
    QLineEdit* txtNivel;
    QTableWidget* dg;
    QLabel* Label2;
    QLabel* lblSaldo;
    QPushButton* cmdNuevo;
    QPushButton* cmdModificar;
    QPushButton* cmdBorrar;
    QPushButton* cmdBuscar;
    QPushButton* cmdOk;
    QPushButton* cmdCancelar;
    QPushButton* cmdFirst;
    QPushButton* cmdPrevious;
    QPushButton* cmdNext;
    QPushButton* cmdLast;
    QPushButton* cmdHelp;
    QPushButton* cmdSalir;

    // The rows shown; closed before the first computation and after one
    // that found no row.
    const Recordset& lista() const { return lista_; }
    bool abierta() const { return abierta_; }

public slots:
    void cmdOk_Click();
    void CmdSalir_Click();

private:
    Recordset lista_;
    bool abierta_ = true;
};
