/*
 * Builds a confirmation window with two notices and two buttons. "Reversar" asks first, then runs
 * Mayorizacion::Desmayorizar on the accounting connection under a wait cursor. An empty answer
 * means it went through and the window closes; any reason given, or a database error, is shown and
 * the window stays open for another try or for "Cancelar".
 */
#include "frmDesmayoriza.h"

#include "ControlesCierre.h"
#include "Mayorizacion.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"

#include <QPushButton>

frmDesmayoriza::frmDesmayoriza(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmDesmayoriza"), QStringLiteral("Reversar Mayorización"), 5895, 2850);

    Cierres::Aviso(this,
                   QStringLiteral("Este proceso, desmayoriza los valores de los movimientos contables que han sido ya "
                                  "trasladados a los mayores. "),
                   twipsRect(240, 180, 5415, 660), Qt::AlignCenter);
    Cierres::Aviso(this, QStringLiteral("Posteriormente podrá efectuar el proceso de mayorización nuevamente."),
                   twipsRect(240, 960, 5415, 480), Qt::AlignCenter);

    cmdOk = addButton(this, QStringLiteral("cmdOk"), QStringLiteral("Reversar"), twipsRect(1080, 1800, 1695, 495));
    cmdOk->setToolTip(QStringLiteral("Ejecuta el proceso de reversion de mayorización"));
    cmdSalir = addButton(this, QStringLiteral("cmdSalir"), QStringLiteral("Cancelar"), twipsRect(3120, 1800, 1695, 495));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));
    connect(cmdOk, &QPushButton::clicked, this, &frmDesmayoriza::cmdOk_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmDesmayoriza::cmdSalir_Click);
}

void frmDesmayoriza::cmdOk_Click()
{
    // The second button, No, is the default, so pressing Enter alone reverses nothing.
    if (MsgBox(QStringLiteral("Realmente desea reversar la mayorización...?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Cuidado..!"), MsgDefault::Second)
        != MsgResult::Yes)
        return;
    QString motivo;
    try {
        WaitCursor espera;
        // Desmayorizar answers with a reason when it does not go through and with an empty string
        // when it does.
        motivo = Mayorizacion::Desmayorizar(deConta().ConConta);
    } catch (const DbError& e) {
        // A database error takes the same path as a refusal: its description becomes the reason
        // shown.
        motivo = e.description();
    }
    // Nothing was written when it did not go through: the window stays.
    if (!motivo.isEmpty()) {
        MsgBox(motivo);
        return;
    }
    closeChildWindow(this);
}

void frmDesmayoriza::cmdSalir_Click() { closeChildWindow(this); }
