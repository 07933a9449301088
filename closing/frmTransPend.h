#pragma once
#include <QWidget>
#include <memory>

class Connection;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
class Recordset;

// "Movimientos Pendientes de Mayorizar": the unposted entries of a date
// range with the sums of their lines and the totals (MovPendientes), read on
// a connection of the window's own.
class frmTransPend : public QWidget {
    Q_OBJECT
public:
    explicit frmTransPend(QWidget* parent = nullptr);
    ~frmTransPend() override;

    QLineEdit* txtFecha1;
    QLineEdit* txtFecha2;
    QTableWidget* DataGrid1;
    QLabel* lblDebitos;
    QLabel* lblCreditos;
    QPushButton* cmdOk;      // "Mostrar Datos"
    QPushButton* cmdSalir;   // "Cancelar"
    QStatusBar* StatusBar1;

    void FormatGrid();
    // The window's own connection to the accounting database.
    Connection& conexion() { return *conexion_; }

public slots:
    void cmdOk_Click();
    void cmdSalir_Click();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void muestra(Recordset& rs);
    std::unique_ptr<Connection> conexion_;
};
