#include "frmCierreAnual.h"

#include "Cierres.h"
#include "ControlesCierre.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"

#include <QLabel>
#include <QPushButton>

frmCierreAnual::frmCierreAnual(QWidget* parent)
    : Cierres::VentanaPeriodo(
          parent, QStringLiteral("frmCierreAnual"), QStringLiteral("Proceso de Cierre Anual"),
          QStringLiteral("Este proceso efectuará el cierre anual para el período en proceso. Es irreversible. "
                         "Asegurese que ha  realizado todos los pasos previos a un cierre."),
          twipsRect(240, 120, 5835, 780), QStringLiteral("Cierre Anual"))
{
    connect(cmdOk, &QPushButton::clicked, this, &frmCierreAnual::cmdOk_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmCierreAnual::CmdSalir_Click);

    Form_Load();
}

void frmCierreAnual::Form_Load()
{
    // The labels only inform; a row that cannot be read leaves them empty
    // and the activation check then says what is wrong.
    try {
        const Recordset p = deConta().ConConta.Execute(
            QStringLiteral("select FechaCierreAnual, MesActivoInicio from ParametroCont"));
        if (p.isEOF())
            return;
        if (const QDate d = p.date(QStringLiteral("FechaCierreAnual")); d.isValid())
            lblCierra->setText(QString::number(d.year()));
        if (const QDate d = p.date(QStringLiteral("MesActivoInicio")); d.isValid())
            lblInicia->setText(QString::number(d.addMonths(1).year()));
    } catch (const DbError&) {
    }
}

void frmCierreAnual::Form_Activate()
{
    if (saliendo_)
        return;
    QString falla;
    Cierres::CierreAnualVisto visto;
    try {
        falla = Cierres::RevisaCierreAnual(deConta().ConConta, &visto);
    } catch (const DbError& e) {
        falla = e.description();
    }
    if (falla.isEmpty()) {
        visto_ = visto;
        return;
    }
    saliendo_ = true;
    Cierres::AvisaYSale(this, falla, [this] { Salir(); });
}

void frmCierreAnual::cmdOk_Click()
{
    EfectuarCierreAnual();
}

void frmCierreAnual::EfectuarCierreAnual()
{
    // The window becomes active again once the question's box goes: that
    // activation checks nothing, the closing checks behind its lock what the
    // user decided on (visto_). After "No" the next activation checks again.
    saliendo_ = true;
    if (MsgBox(QStringLiteral("Realmente desea realizar el cierre anual...?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Cuidado..!"), MsgDefault::Second)
        != MsgResult::Yes) {
        saliendo_ = false;
        return;
    }
    Panel1->setText(QStringLiteral("Procesando...."));
    const Cierres::CierreAnualHecho r = [&] {
        WaitCursor espera;
        return Cierres::CierreAnual(deConta().ConConta, visto_);
    }();
    // The status says how the closing ended before any message is read.
    if (!r.hecho) {
        Panel1->setText(QStringLiteral("Cierre cancelado."));
        MsgBox(r.mensaje);
    } else {
        Panel1->setText(QStringLiteral("Proceso finalizado..."));
    }
    Salir();
}

void frmCierreAnual::CmdSalir_Click() { Salir(); }

void frmCierreAnual::Salir()
{
    saliendo_ = true;
    closeChildWindow(this);
}
