#pragma once
#include "Cierres.h"
#include "ControlesCierre.h"

#include <optional>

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
    // What the last check of the preconditions read: the closing names a
    // parameter row changed since by another workstation.
    std::optional<Cierres::CierreAnualVisto> visto_;
};
