#pragma once
#include "ControlesCierre.h"

#include <QDate>

// "Proceso de Cierre Mensual": closes the month in process (Cierres::
// CierreMensual) after the pending-work checks, with a progress dialog that
// can cancel it until the commit; afterwards the checks run again for the
// new month and the window unloads.
class frmCierreMes : public Cierres::VentanaPeriodo {
    Q_OBJECT
public:
    explicit frmCierreMes(QWidget* parent = nullptr);

    // cmdOk: "Efectuar Cierre"; Panel1 shows the progress.

    // First day of the month shown; read when the window opens.
    QDate dMesEnProceso;

    // The pending-work checks for the month in process: the treasury and
    // budget transfers and the review of unbalanced entries are opened when
    // they have work, and nothing waits for them. Answers false when a
    // query failed before any transfer window opened (its description has
    // been shown); once one has opened, later failures are passed over.
    bool VerificarPendientes();
    void EfectuarCierreMensual();
    void Salir();

public slots:
    void cmdOk_Click();
    void CmdSalir_Click();

private:
    void Form_Load();
    // What follows a closing that ended, committed or rolled back.
    void Termina();
};
