#pragma once
#include "ChequesSinBanco.h"
#include "platform/forms/UnsavedWork.h"

#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;
class QTableWidget;

// ".::: Ingrese las cuentas de Banco :::.": the unsent cheque payments of
// the month in process that keep the automatic budget transfer from running
// (a blank, missing or unknown bank account; below them, the lines whose
// expense code maps to an account missing from the chart). The user types
// the bank or cash account of each cheque in the last column; "Guardar"
// writes them into the cheques' own movements and closes, "Salir" and the
// close box close without writing. The transfer runs again at the next
// pending-work check.
class FrmCtaBanco : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit FrmCtaBanco(QWidget* parent = nullptr);
    ~FrmCtaBanco() override;

    QLabel* Label1;
    QTableWidget* GridBanco;   // "# Orden", "Fecha", "# Cheque", "Total", "Cta Banco/Caja"
    QPushButton* CmdGuardar;
    QPushButton* CmdSalir;

    // Sets the grid up and lists the month's cheques.
    Q_INVOKABLE void Form_Load();

    void FormatGrid();
    void CargaEjecuciones();

    // The cheque a grid row stands for; none for the heading, expense and
    // empty rows.
    const ChequesSinBanco::Cheque* chequeDeFila(int row) const;

    // A bank or cash account typed for a cheque and not saved.
    bool hasUnsavedWork() const override;

public slots:
    void CmdGuardar_Click();
    void CmdSalir_Click();

private:
    void fila(int row, const QStringList& textos);

    QVector<ChequesSinBanco::Cheque> cheques_;
};
