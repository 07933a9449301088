#pragma once
#include "TransaccionPresupuestaria.h"

#include <QDate>
#include <QWidget>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Detalle de Transaccion Presupuestaria (Egresos)": one budget cheque
// payment (the 'CK' movements of the cheque number sDoc dated dFecha, set by
// the opener between load and show) with its expense lines and their total,
// and the ledger account the user types for its counterpart. "Aceptar"
// hands the account and the total back through RetornoSeleccion (sRetorno
// "Data"); "Cancelar" or Esc hands back nothing. Nothing is written to the
// database. Shown again while open it only comes to the front and keeps its
// movement.
class frmTrPresEg : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString sDoc MEMBER sDoc)
    Q_PROPERTY(QDate dFecha MEMBER dFecha)
public:
    explicit frmTrPresEg(QWidget* parent = nullptr);
    ~frmTrPresEg() override;

    QString sDoc;   // cheque number of the movement
    QDate dFecha;   // its date

    QFrame* Frame1;
    QLabel* Label1;
    QLineEdit* txtFecha;
    QLabel* Label2;
    QLineEdit* txtDetalle;
    QLabel* Label5;
    QLineEdit* txtTipo;
    QLabel* Label3;
    QLineEdit* txtNumDoc;
    QLabel* Label4;
    QLineEdit* txtReferencia;
    QFrame* Frame2;
    QTableWidget* flex;
    QLabel* Label6;
    QLabel* lblTotal;   // lblTotal(0)
    QLabel* Label7;
    QLineEdit* txtCtaContable;
    QPushButton* btn_Aceptar;
    QPushButton* btn_Cancelar;

    // Looks the movement up (sDoc, dFecha) and shows it; none: the dialog
    // stays empty, without a message.
    Q_INVOKABLE void Form_Load();
    // Registers the dialog as the account list's target; takes an account
    // waiting with "Data" into the account field when that field is active.
    Q_INVOKABLE void Form_Activate();

    void CargaDetalle(const TransaccionPresupuestaria::Movimiento& m);
    void CalculaTotal();
    QString DescripcionCuentaEgreso(const QString& codigo);
    // The account field's check when it is left: a code not in the chart is
    // told and emptied. False when it was emptied, or when the database
    // could not be asked (the failure is told and the code stays).
    bool ValidaCuenta();

    Money total() const { return total_; }

public slots:
    void btn_Aceptar_Click();
    void btn_Cancelar_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormatGrid();
    void cierra();
    // The account check: true or false as ValidaCuenta(), nothing when the
    // database could not be asked (the code then stays as typed).
    std::optional<bool> revisaCuenta();

    QVector<TransaccionPresupuestaria::Linea> lineas_;
    Money total_;
};
