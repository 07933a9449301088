#include "frmCierreAnual.h"

#include "Cierres.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"

#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {
const int kAncho = 6315;
const int kAlto = 3390;
const int kAltoBarra = 315;

QLabel* rotulo(QWidget* parent, const QString& text, const QRect& r, bool negrita)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    if (negrita) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}
} // namespace

frmCierreAnual::frmCierreAnual(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmCierreAnual"), QStringLiteral("Proceso de Cierre Anual"), kAncho, kAlto);

    lblAviso = rotulo(this,
                      QStringLiteral("Este proceso efectuará el cierre anual para el período en proceso. Es irreversible. "
                                     "Asegurese que ha  realizado todos los pasos previos a un cierre."),
                      twipsRect(240, 120, 5835, 780), true);
    lblAviso->setObjectName(QStringLiteral("lblAviso"));
    lblAviso->setWordWrap(true);
    lblAviso->setAlignment(Qt::AlignCenter);
    QPalette pal = lblAviso->palette();
    pal.setColor(QPalette::WindowText, bgrColor(0x000000C0));
    lblAviso->setPalette(pal);

    auto* l1 = rotulo(this, QStringLiteral("Período a Cerrar:"), twipsRect(480, 1020, 1905, 285), false);
    l1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCierra = rotulo(this, QString(), twipsRect(2505, 1020, 3300, 285), true);
    lblCierra->setObjectName(QStringLiteral("lblCierra"));
    auto* l2 = rotulo(this, QStringLiteral("Período a Iniciar:"), twipsRect(480, 1425, 1905, 285), false);
    l2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblInicia = rotulo(this, QString(), twipsRect(2505, 1425, 3300, 285), true);
    lblInicia->setObjectName(QStringLiteral("lblInicia"));

    cmdOk = addButton(this, QStringLiteral("cmdOk"), QStringLiteral("Cierre Anual"), twipsRect(1320, 2100, 1695, 495));
    cmdOk->setToolTip(QStringLiteral("Ejecuta o graba los datos en pantalla"));
    cmdSalir = addButton(this, QStringLiteral("cmdSalir"), QStringLiteral("Cancelar"), twipsRect(3180, 2100, 1695, 495));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));
    connect(cmdOk, &QPushButton::clicked, this, &frmCierreAnual::cmdOk_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmCierreAnual::CmdSalir_Click);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, height() - twipsToPixels(kAltoBarra), width(), twipsToPixels(kAltoBarra));
    Panel1 = new QLabel(StatusBar1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    StatusBar1->addWidget(Panel1, 1);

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
    try {
        falla = Cierres::RevisaCierreAnual(deConta().ConConta);
    } catch (const DbError& e) {
        falla = e.description();
    }
    if (falla.isEmpty())
        return;
    // Told and unloaded once the activation has run its course: the main
    // window may still be placing this window when it becomes active.
    saliendo_ = true;
    QTimer::singleShot(0, this, [this, falla] {
        MsgBox(falla);
        Salir();
    });
}

void frmCierreAnual::cmdOk_Click()
{
    EfectuarCierreAnual();
}

void frmCierreAnual::EfectuarCierreAnual()
{
    if (MsgBox(QStringLiteral("Realmente desea realizar el cierre anual...?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Cuidado..!"))
        != MsgResult::Yes)
        return;
    Panel1->setText(QStringLiteral("Procesando...."));
    saliendo_ = true;
    const Cierres::CierreAnualHecho r = [&] {
        WaitCursor espera;
        return Cierres::CierreAnual(deConta().ConConta);
    }();
    if (!r.hecho)
        MsgBox(r.mensaje);
    Panel1->setText(QStringLiteral("Proceso finalizado..."));
    Salir();
}

void frmCierreAnual::CmdSalir_Click() { Salir(); }

void frmCierreAnual::Salir()
{
    saliendo_ = true;
    closeChildWindow(this);
}
