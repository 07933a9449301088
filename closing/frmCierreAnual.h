#pragma once
#include <QWidget>

class QLabel;
class QPushButton;
class QStatusBar;

// "Proceso de Cierre Anual": closes the year (Cierres::CierreAnual) while
// the month in process is the January after FechaCierreAnual. Each time the
// window becomes active it checks its preconditions and unloads itself on
// the first that fails.
class frmCierreAnual : public QWidget {
    Q_OBJECT
public:
    explicit frmCierreAnual(QWidget* parent = nullptr);

    QLabel* lblAviso;
    QLabel* lblCierra;
    QLabel* lblInicia;
    QPushButton* cmdOk;      // "Cierre Anual"
    QPushButton* cmdSalir;   // "Cancelar"
    QStatusBar* StatusBar1;
    QLabel* Panel1;

    Q_INVOKABLE void Form_Activate();
    void EfectuarCierreAnual();
    void Salir();

public slots:
    void cmdOk_Click();
    void CmdSalir_Click();

private:
    void Form_Load();
    bool saliendo_ = false;
};
