#include "frmCierreMes.h"

#include "Cierres.h"
#include "ControlesCierre.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowAtWork.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/ModConta.h"
#include "shell/Utilities.h"
#include "shell/frmMDI.h"
#include "shell/MesActivo.h"

#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>

namespace {
Recordset& reabreParametros()
{
    // Every pending-work check starts from the current parameter row, and
    // the recordset is left open on it for whoever reads it next.
    Recordset& par = deConta().rsTablaParametroCont();
    if (par.State())
        par.Close();
    par.Open(QStringLiteral("SELECT * FROM ParametroCont"));
    return par;
}
} // namespace

frmCierreMes::frmCierreMes(QWidget* parent)
    : Cierres::VentanaPeriodo(
          parent, QStringLiteral("frmCierreMes"), QStringLiteral("Proceso de Cierre Mensual"),
          QStringLiteral("Este proceso, de cierre mensual, es irreversible. Asegurese que ha  realizado "
                         "la mayorización."),
          twipsRect(240, 180, 5835, 660), QStringLiteral("Efectuar Cierre"))
{
    connect(cmdOk, &QPushButton::clicked, this, &frmCierreMes::cmdOk_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmCierreMes::CmdSalir_Click);

    Form_Load();
}

void frmCierreMes::Form_Load()
{
    try {
        const std::optional<ModConta::MesActivo> mes = ModConta::LeeMesActivo(deConta().ConConta);
        if (!mes || !mes->inicio.isValid())
            return;
        dMesEnProceso = mes->inicio;
        lblCierra->setText(Utilities::MesDelAnioEncabezado(dMesEnProceso));
        lblInicia->setText(Utilities::MesDelAnioEncabezado(dMesEnProceso.addMonths(1)));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

bool frmCierreMes::VerificarPendientes()
{
    // Once a transfer window has opened, the click must go on whatever the
    // later checks meet.
    bool abierta = false;
    auto falla = [&](const QString& descripcion) {
        if (abierta)
            return false;
        MsgBox(descripcion);
        return true;
    };
    try {
        QString fallo;
        Recordset* par = &reabreParametros();
        if (par->isEOF())
            throw DbError(Cierres::kSinParametros);
        PeriodoActivo.iAnioActivo = qint16(par->date(QStringLiteral("MesActivoInicio")).year());
        abierta = frmMDI::RevisaRecibosPendientes(*par, &fallo);
        if (!fallo.isEmpty() && falla(fallo))
            return false;
        fallo.clear();
        par = &reabreParametros();
        abierta = frmMDI::RevisaChequesPendientes(*par, &fallo) || abierta;
        if (!fallo.isEmpty() && falla(fallo))
            return false;
        fallo.clear();
        frmMDI::RevisaPartidasDescuadradas(&fallo);
        if (!fallo.isEmpty() && falla(fallo))
            return false;
    } catch (const DbError& e) {
        if (falla(e.description()))
            return false;
    }
    return true;
}

void frmCierreMes::cmdOk_Click()
{
    try {
        const Recordset p = deConta().ConConta.Execute(
            QStringLiteral("select MesActivoInicio, MesActivoFin, FechaCierreAnual from ParametroCont"));
        if (p.isEOF()) {
            MsgBox(Cierres::kSinParametros);
            return;
        }
        if (!p.date(QStringLiteral("MesActivoInicio")).isValid() || !p.date(QStringLiteral("MesActivoFin")).isValid()) {
            MsgBox(Cierres::kSinPeriodo);
            return;
        }
        if (!VerificarPendientes())
            return;
        if (!p.date(QStringLiteral("FechaCierreAnual")).isValid()) {
            MsgBox(QStringLiteral("Fecha de cierre anual es inválida. Revise la ventana de parametros..!"));
            return;
        }
    } catch (const DbError& e) {
        MsgBox(e.description());
        return;
    }
    EfectuarCierreMensual();
}

void frmCierreMes::EfectuarCierreMensual()
{
    if (MsgBox(QStringLiteral("Realmente desea realizar el cierre mensual...?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Cuidado..!"), MsgDefault::Second)
        != MsgResult::Yes)
        return;
    Panel1->setText(QStringLiteral("Procesando...."));

    QProgressDialog progreso(this);
    progreso.setObjectName(QStringLiteral("dlgProgreso"));
    progreso.setWindowTitle(QStringLiteral("Proceso de Cierre Mensual"));
    progreso.setCancelButtonText(QStringLiteral("Cancelar"));
    // Once up, the dialog alone takes the user's input: nothing else may
    // reach the connection the closing writes on.
    progreso.setWindowModality(Qt::ApplicationModal);
    progreso.setMinimumDuration(0);
    // The cancel flag must survive the last step, which comes just before
    // the commit.
    progreso.setAutoReset(false);
    progreso.setAutoClose(false);
    Cierres::CierreMensualHecho r;
    {
        // The window stays, and the user's input waits until the dialog is
        // up, for as long as the closing runs.
        WindowAtWork ocupada(this, &progreso);
        const auto avance = [&progreso, &ocupada](const QString& paso, int hecho, int total) {
            progreso.setMaximum(std::max(total, 1));
            progreso.setLabelText(paso);
            progreso.setValue(hecho);
            // The cancel button is heard at every step, as soon as the
            // dialog is up.
            ocupada.letEventsIn();
            return !progreso.wasCanceled();
        };
        r = Cierres::CierreMensual(deConta().ConConta, dMesEnProceso, avance);
    }
    progreso.hide();

    using Fin = Cierres::CierreMensualHecho::Fin;
    switch (r.fin) {
    case Fin::Cancelado:
        // Nothing was written: the user may try again or leave.
        Panel1->setText(QStringLiteral("Cierre cancelado."));
        return;
    // The status says how the closing ended before the message is read.
    case Fin::MesCambiado:
        Panel1->setText(QStringLiteral("Cierre cancelado."));
        MsgBox(Cierres::kMesCambiado);
        break;
    case Fin::Fallo:
        Panel1->setText(QStringLiteral("Cierre cancelado."));
        MsgBox(Cierres::kError207);
        break;
    case Fin::Cerrado:
        break;
    }
    Termina();
}

void frmCierreMes::Termina()
{
    Panel1->setText(QStringLiteral("Proceso finalizado..."));
    try {
        ModConta::MuestraMesEnProceso();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    VerificarPendientes();
    Salir();
}

void frmCierreMes::CmdSalir_Click() { Salir(); }

void frmCierreMes::Salir() { closeChildWindow(this); }
