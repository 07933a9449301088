#pragma once
#include "ControlesCierre.h"

// "Proceso de Cierre Anual": closes the year (Cierres::CierreAnual) while
// the month in process is the January after FechaCierreAnual. Each time the
// window becomes active it checks its preconditions and unloads itself on
// the first that fails.
class frmCierreAnual : public Cierres::VentanaPeriodo {
    Q_OBJECT
public:
    explicit frmCierreAnual(QWidget* parent = nullptr);

    // cmdOk: "Cierre Anual".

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
