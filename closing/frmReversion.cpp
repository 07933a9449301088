/*
 * Builds the reversal window: the month in process, read when it opens, is shown in a frame and
 * kept in mesVisto_, and two boxes take the month and year to go back to. A click checks the typed
 * numbers, asks for confirmation and runs ReversarCierres, which passes the user's level, the
 * first day typed and mesVisto_ to Cierres::ReversaCierres, refreshes the main window's month when
 * the reversal is done, and shows its message. The window closes after any confirmed attempt; if
 * the month could not be read, Reversar stays disabled.
 */
#include "frmReversion.h"

#include "Cierres.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"
#include "shell/frmMDI.h"
#include "shell/MesActivo.h"
#include "shell/ModConta.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

frmReversion::frmReversion(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmReversion"), QStringLiteral("Reversion de Cierres"), 5160, 3690);

    auto* marco1 = new QGroupBox(QStringLiteral(" Período en Proceso "), this);
    marco1->setGeometry(twipsRect(240, 120, 4680, 840));
    lblMesEnProceso = new QLabel(marco1);
    lblMesEnProceso->setObjectName(QStringLiteral("lblMesEnProceso"));
    lblMesEnProceso->setGeometry(twipsRect(120, 300, 4440, 420));
    lblMesEnProceso->setAlignment(Qt::AlignCenter);
    lblMesEnProceso->setStyleSheet(QStringLiteral("font: bold 12pt;"));

    auto* marco2 = new QGroupBox(QStringLiteral("Reversar a:"), this);
    marco2->setGeometry(twipsRect(240, 1080, 4680, 1440));
    marco2->setStyleSheet(QStringLiteral("QGroupBox { font: 12pt; }"));
    auto* lMes = new QLabel(QStringLiteral("Mes:"), marco2);
    lMes->setGeometry(twipsRect(240, 600, 600, 315));
    lMes->setStyleSheet(QStringLiteral("font: 8pt;"));
    txtMes = new QLineEdit(marco2);
    txtMes->setObjectName(QStringLiteral("txtMes"));
    txtMes->setGeometry(twipsRect(900, 570, 615, 375));
    // Lengths of 2 and 4 only limit the digits; what was typed is checked on the click.
    txtMes->setMaxLength(2);
    auto* lAno = new QLabel(QStringLiteral("Año:"), marco2);
    lAno->setGeometry(twipsRect(1920, 600, 600, 315));
    lAno->setStyleSheet(QStringLiteral("font: 8pt;"));
    txtAno = new QLineEdit(marco2);
    txtAno->setObjectName(QStringLiteral("txtAno"));
    txtAno->setGeometry(twipsRect(2580, 570, 1035, 375));
    txtAno->setMaxLength(4);

    cmdOK = addButton(this, QStringLiteral("cmdOK"), QStringLiteral("Reversar"), twipsRect(840, 2760, 1695, 495));
    cmdOK->setToolTip(QStringLiteral("Ejecuta la reversion"));
    cmdSalir = addButton(this, QStringLiteral("cmdSalir"), QStringLiteral("Cancelar"), twipsRect(2640, 2760, 1695, 495));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));
    connect(cmdOK, &QPushButton::clicked, this, &frmReversion::cmdOk_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmReversion::CmdSalir_Click);

    Form_Load();
}

void frmReversion::Form_Load()
{
    try {
        const std::optional<ModConta::MesActivo> mes = ModConta::LeeMesActivo(deConta().ConConta);
        // With no month in process read, Reversar stays disabled for the window's life.
        if (!mes) {
            cmdOK->setEnabled(false);
            return;
        }
        // Stored even when the date is invalid, so a read row always reaches the reversal; the
        // label then stays empty.
        mesVisto_ = mes->inicio;
        if (mes->inicio.isValid())
            lblMesEnProceso->setText(Utilities::MesDelAnioEncabezado(mes->inicio));
    } catch (const DbError& e) {
        cmdOK->setEnabled(false);
        MsgBox(e.description());
    }
}

void frmReversion::cmdOk_Click()
{
    // A month outside 1 to 12 or a year below 2000 returns silently, with no message and the
    // window left open.
    const int mes = Cierres::NumeroInicial(txtMes->text());
    if (mes < 1 || mes > 12)
        return;
    if (Cierres::NumeroInicial(txtAno->text()) < 2000)
        return;
    if (MsgBox(QStringLiteral("Realmente desea reversar los cierres...?"), MsgButtons::YesNo, MsgIcon::Question,
               QStringLiteral("Cuidado..!"), MsgDefault::Second)
        != MsgResult::Yes)
        return;
    // The window closes whatever the outcome, since ReversarCierres has already shown it.
    ReversarCierres();
    closeChildWindow(this);
}

void frmReversion::ReversarCierres()
{
    const frmMDI* mdi = frmMDI::instance();
    // With no main window, -1 is passed on as the level.
    const int nivel = mdi ? mdi->level() : -1;
    // The month and year as typed, day first: "3a" or a blank inside is no
    // date.
    const QDate primerDia = Utilities::LeeFecha(QStringLiteral("01/") + txtMes->text() + QLatin1Char('/') + txtAno->text());
    Cierres::ReversionHecha r;
    try {
        WaitCursor espera;
        // mesVisto_ goes along so the reversal can name a month changed since the window opened.
        r = Cierres::ReversaCierres(deConta().ConConta, nivel, primerDia, mesVisto_);
    } catch (const DbError& e) {
        MsgBox(e.description());
        return;
    }
    // The main window's status bar names the month the reversal has just
    // made the month in process, before the user reads that it is done.
    QString sinMes;
    // Only a finished reversal refreshes the status bar; a failure there is shown after the result
    // message, so the result is read first.
    if (r.hecho) {
        try {
            ModConta::MuestraMesEnProceso();
        } catch (const DbError& e) {
            sinMes = e.description();
        }
    }
    MsgBox(r.mensaje);
    if (!sinMes.isEmpty())
        MsgBox(sinMes);
}

void frmReversion::CmdSalir_Click() { closeChildWindow(this); }
