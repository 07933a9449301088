/*
 * Shows one account's balance for the month in process. The constructor builds the labels, reads
 * the active month once for the caption, and closes the window when it cannot. cmdOk_Click reads
 * the month again and asks ConsultaSaldo::Calcula for the prior balance, debits, credits and name
 * of the typed code. The code box gets F5 through eventFilter and a waiting pick through
 * Form_Activate. A failed read only shows a message and leaves the figures on screen as they were.
 */
#include "frmConsultaSaldo.h"

#include "ConsultaSaldo.h"
#include "MesEnProceso.h"
#include "catalog/RetornoSeleccion.h"
#include "platform/forms/Amounts.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {
const QString kSinCuenta = QStringLiteral("Error: No existe cuenta contable, con ese codigo.");
const QString kMoney = QStringLiteral("#,##0.00");
// An account name of 50 characters and the widest total show whole: the
// window is that much wider than designed (7590 twips); the buttons keep
// their places from its right edge.
constexpr int kAncho = 9600;
// 2010 twips, added to the name and caption widths and to both buttons' left edges, so cmdOk sits
// at 5970 and cmdSalir at 7770.
constexpr int kMas = kAncho - 7590;
} // namespace

frmConsultaSaldo::frmConsultaSaldo(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmConsultaSaldo"), QStringLiteral("Consulta de Saldos"), kAncho, 4425);
    const QString caption = QStringLiteral("font: bold 8.25pt 'MS Sans Serif'; color: #400000;");
    const QString value = QStringLiteral("background-color: #515151; color: white; padding-right: 3px;");

    // Captions are right-aligned so each one ends beside the box it names.
    auto etiqueta = [this, &caption](const QString& text, QRect place) {
        auto* l = new QLabel(text, this);
        l->setGeometry(place);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(caption);
        return l;
    };
    etiqueta(QStringLiteral("Cuenta Contable:"), twipsRect(120, 330, 1680, 315));
    txtCuenta = new QLineEdit(this);
    txtCuenta->setObjectName(QStringLiteral("txtCuenta"));
    txtCuenta->setGeometry(twipsRect(1920, 330, 1800, 315));
    lblNombre = new QLabel(this);
    lblNombre->setObjectName(QStringLiteral("lblNombre"));
    lblNombre->setGeometry(twipsRect(3840, 330, 3600 + kMas, 315));

    lblPeriodo = new QLabel(QStringLiteral("Estado al"), this);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    lblPeriodo->setGeometry(twipsRect(1920, 870, 5520 + kMas, 285));
    lblPeriodo->setStyleSheet(caption);

    // All four amount boxes start at left edge 3000 and width 2400 before fitAmountBox adjusts
    // them.
    auto valor = [this, &value](const char* name, int top) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(twipsRect(3000, top, 2400, 285));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(value);
        Amounts::fitAmountBox(l);
        return l;
    };
    etiqueta(QStringLiteral("Saldo Mes Anterior:"), twipsRect(600, 1380, 2280, 285));
    lblSaldoAnterior = valor("lblSaldoAnterior", 1380);
    etiqueta(QStringLiteral("Débitos:"), twipsRect(600, 1800, 2280, 285));
    lblDebitos = valor("lblDebitos", 1800);
    etiqueta(QStringLiteral("Créditos:"), twipsRect(600, 2220, 2280, 285));
    lblCreditos = valor("lblCreditos", 2220);
    etiqueta(QStringLiteral("Saldo Actual:"), twipsRect(600, 2640, 2280, 285));
    lblSaldoActual = valor("lblSaldoActual", 2640);

    const QString boton = QStringLiteral("background-color: #7BB5DB;");
    cmdOk = addButton(this, QStringLiteral("cmdOk"), QStringLiteral("Mostrar Datos"), twipsRect(3960 + kMas, 3240, 1620, 495));
    cmdOk->setStyleSheet(boton);
    cmdSalir = addButton(this, QStringLiteral("cmdSalir"), QStringLiteral("Salir"), twipsRect(5760 + kMas, 3240, 1620, 495));
    cmdSalir->setStyleSheet(boton);
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));
    connect(cmdOk, &QPushButton::clicked, this, &frmConsultaSaldo::cmdOk_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmConsultaSaldo::CmdSalir_Click);
    setCancelButton(this, cmdSalir);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(twipsRect(0, 4035, kAncho, 390));
    setFocusHint(txtCuenta, StatusBar1, QStringLiteral("Ingrese el código de la cuenta contable."));
    // The window watches the code box's events so eventFilter can catch F5 there.
    txtCuenta->installEventFilter(this);

    // The caption keeps the month in process of the opening; each inquiry
    // reads the month again for its sums.
    try {
        // The caption's month comes from ModConta::LeeMesActivo, while each inquiry uses
        // Estados::MesEnProceso; an empty answer counts as no parameter row.
        const std::optional<Estados::Mes> mes = ModConta::LeeMesActivo(deConta().ConConta);
        if (!mes)
            MsgBox(Estados::kSinParametros);
        else
            periodo_ = QStringLiteral("Estado de cuenta al ") + mes->fin.toString(QStringLiteral("dd/MM/yyyy"));
        // Set only here and in the catch; a DbError leaves periodo_ empty and the window closing.
        abierta_ = mes.has_value();
    } catch (const DbError& e) {
        MsgBox(e.description());
        abierta_ = false;
    }
    // A zero timer defers the close until the constructor has returned, so the caller can still
    // read abierta().
    if (!abierta_)
        QTimer::singleShot(0, this, [this] { closeChildWindow(this); });
}

void frmConsultaSaldo::Form_Activate() { Retorno::pasteWaitingAccount(this); }

bool frmConsultaSaldo::eventFilter(QObject* watched, QEvent* event)
{
    // F5 in the code box is consumed here; every other event goes on to the base filter.
    if (Retorno::abreListaConF5(txtCuenta, watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void frmConsultaSaldo::cmdOk_Click()
{
    const QString code = txtCuenta->text();
    // A blank code only beeps. A code with surrounding blanks is passed to Calcula as typed.
    if (code.trimmed().isEmpty()) {
        QApplication::beep();
        return;
    }
    try {
        const std::optional<Estados::Mes> mes = Estados::MesEnProceso(deConta().ConConta);
        if (!mes) {
            MsgBox(Estados::kSinParametros);
            return;
        }
        const std::optional<ConsultaSaldo::Resultado> r =
            ConsultaSaldo::Calcula(deConta().ConConta, code, mes->inicio, mes->fin);
        // With no account for the code, the figures and caption of the previous inquiry stay
        // unchanged.
        if (!r) {
            MsgBox(kSinCuenta);
            return;
        }
        lblSaldoAnterior->setText(r->saldoAnterior.format(kMoney));
        lblDebitos->setText(r->debitos.format(kMoney));
        lblCreditos->setText(r->creditos.format(kMoney));
        lblSaldoActual->setText(r->saldoActual().format(kMoney));
        lblNombre->setText(r->nombre);
        // The caption changes only after a successful inquiry, so a first failed one leaves
        // "Estado al" in place.
        lblPeriodo->setText(periodo_);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

// This is the same close as the constructor's failure path.
void frmConsultaSaldo::CmdSalir_Click() { closeChildWindow(this); }
