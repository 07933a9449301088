/*
 * Builds the posting window and reads the parameter row once, in the constructor, into members
 * that every later step uses; the day list is filled from the period's end date. Each activation
 * (Form_Activate) checks what was read and closes the window through Cierres::AvisaYSale on the
 * first problem. A click posts from the period's start to its end, or to the chosen day, with a
 * callback that shows the entry key in Label3 and the percentage in ProgressBar1. saliendo_ keeps
 * activations from checking again once the window is closing.
 */
#include "frmMayorizar.h"

#include "Cierres.h"
#include "ControlesCierre.h"
#include "Mayorizacion.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>

namespace {
// Sizes in twips; kAltoBarra is the status bar's height, used to put the bar along the window's
// bottom.
const int kAncho = 6690;
const int kAlto = 4710;
const int kAltoBarra = 315;

// The label is a child of parent, so Qt deletes it with the window; it is returned for the few
// that change later.
QLabel* rotulo(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}
} // namespace

frmMayorizar::frmMayorizar(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmMayorizar"), QStringLiteral("Mayorizar movimientos  pendientes"), kAncho,
                     kAlto);

    const Qt::Alignment izquierda = Qt::AlignLeft | Qt::AlignVCenter;
    Cierres::Aviso(this,
                   QStringLiteral("Este proceso toma las transacciones realizadas durante el mes en proceso y actualiza "
                                  "los mayores correspondientes."),
                   twipsRect(240, 120, 6210, 480), izquierda);
    Cierres::Aviso(this, QStringLiteral("Una vez iniciado este proceso, por favor no lo interrumpa."),
                   twipsRect(240, 660, 6210, 285), izquierda);

    CheckTodoElMes = new QCheckBox(QStringLiteral("Mayorizar todo el mes"), this);
    CheckTodoElMes->setObjectName(QStringLiteral("CheckTodoElMes"));
    CheckTodoElMes->setGeometry(twipsRect(240, 1080, 3000, 285));
    // Checked by default: the whole month is posted and the day combo stays disabled until the box
    // is cleared.
    CheckTodoElMes->setChecked(true);
    rotulo(this, QStringLiteral("Mayorizar del 01 al "), twipsRect(240, 1500, 1800, 315));
    ComboDias = new QComboBox(this);
    ComboDias->setObjectName(QStringLiteral("ComboDias"));
    ComboDias->setGeometry(twipsRect(2040, 1470, 735, 315));
    ComboDias->setEnabled(false);
    // Placeholder until LlenaDias names the month and year of the period's end.
    lblMes = rotulo(this, QStringLiteral("de _______"), twipsRect(2880, 1500, 3600, 315));
    lblMes->setObjectName(QStringLiteral("lblMes"));

    rotulo(this, QStringLiteral("Procesando Transacción No."), twipsRect(240, 1980, 2700, 285));
    Label3 = rotulo(this, QString(), twipsRect(3000, 1980, 3450, 285));
    Label3->setObjectName(QStringLiteral("Label3"));
    QPalette rojo = Label3->palette();
    rojo.setColor(QPalette::WindowText, Qt::red);
    Label3->setPalette(rojo);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setGeometry(twipsRect(240, 2400, 6210, 300));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    rotulo(this, QStringLiteral("0%"), twipsRect(240, 2730, 600, 240));
    auto* medio = rotulo(this, QStringLiteral("50%"), twipsRect(3045, 2730, 600, 240));
    medio->setAlignment(Qt::AlignHCenter);
    auto* fin = rotulo(this, QStringLiteral("100%"), twipsRect(5850, 2730, 600, 240));
    fin->setAlignment(Qt::AlignRight);

    cmdOk = addButton(this, QStringLiteral("cmdOk"), QStringLiteral("Mayorizar"), twipsRect(1440, 3240, 1695, 495));
    cmdOk->setToolTip(QStringLiteral("Ejecuta la mayorización Mensual"));
    cmdSalir = addButton(this, QStringLiteral("cmdSalir"), QStringLiteral("Cerrar"), twipsRect(3540, 3240, 1695, 495));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));
    connect(cmdOk, &QPushButton::clicked, this, &frmMayorizar::cmdOk_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmMayorizar::cmdSalir_Click);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    StatusBar->setGeometry(0, height() - twipsToPixels(kAltoBarra), width(), twipsToPixels(kAltoBarra));

    // Clearing the box enables the combo; checking it again disables it and selects the last day,
    // the end of the period. The count guard covers a combo left empty when no valid end date was
    // read.
    connect(CheckTodoElMes, &QCheckBox::stateChanged, this, [this](int estado) {
        const bool todo = estado != Qt::Unchecked;
        ComboDias->setEnabled(!todo);
        if (todo && ComboDias->count() > 0)
            ComboDias->setCurrentIndex(ComboDias->count() - 1);
    });

    // Order matters: LlenaDias reads hayParametros_ and fin_, which ReabreParametros sets.
    ReabreParametros();
    LlenaDias();
}

void frmMayorizar::ReabreParametros()
{
    // Reset first, so an empty or failed read leaves no parameters marked as present and no
    // earlier error.
    hayParametros_ = false;
    falloLectura_.clear();
    try {
        const Recordset p = deConta().ConConta.Execute(QStringLiteral(
            "select MesActivoInicio, MesActivoFin, CtaResultadoNeto, CtaResultadoPeriodo from ParametroCont"));
        if (p.isEOF())
            return;
        hayParametros_ = true;
        inicio_ = p.date(QStringLiteral("MesActivoInicio"));
        fin_ = p.date(QStringLiteral("MesActivoFin"));
        // Trimmed, so an account of blanks only counts as missing in Form_Activate.
        ctaNeto_ = p.text(QStringLiteral("CtaResultadoNeto")).trimmed();
        ctaPeriodo_ = p.text(QStringLiteral("CtaResultadoPeriodo")).trimmed();
    } catch (const DbError& e) {
        // Told by the activation check, which closes the window: the
        // parameters could not be read, which is not that they are missing.
        falloLectura_ = e.description();
    }
}

void frmMayorizar::LlenaDias()
{
    if (!hayParametros_ || !fin_.isValid())
        return;
    ComboDias->clear();
    // One entry per day up to the end date's day: with fin_ on 30/04/2025 the combo holds 1 to 30
    // and selects 30.
    for (int dia = 1; dia <= fin_.day(); ++dia)
        ComboDias->addItem(QString::number(dia));
    ComboDias->setCurrentIndex(ComboDias->count() - 1);
    lblMes->setText(QStringLiteral("de ") + Utilities::NombreMes(fin_) + QStringLiteral(" del ")
                    + QString::number(fin_.year()));
}

void frmMayorizar::Form_Activate()
{
    if (saliendo_)
        return;
    QString falla;
    // Checked in this order and only the first problem is shown: a read error, then no row, then
    // each result account.
    if (!falloLectura_.isEmpty())
        falla = falloLectura_;
    else if (!hayParametros_)
        falla = Cierres::kSinParametros;
    else if (ctaNeto_.isEmpty())
        falla = Cierres::kSinUtilidadAcumulada;
    else if (ctaPeriodo_.isEmpty())
        falla = Cierres::kSinUtilidadPeriodo;
    if (falla.isEmpty())
        return;
    // Set before the message, so activations while it is up do not run the checks again.
    saliendo_ = true;
    Cierres::AvisaYSale(this, falla, [this] { CerrarForma(); });
}

void frmMayorizar::cmdOk_Click() { Mayorizar(); }

void frmMayorizar::Mayorizar()
{
    if (!hayParametros_ || !inicio_.isValid() || !fin_.isValid()) {
        // The message tells a missing row apart from a row without a valid period.
        MsgBox(hayParametros_ ? Cierres::kSinPeriodo : Cierres::kSinParametros);
        return;
    }
    const bool todoElMes = CheckTodoElMes->checkState() != Qt::Unchecked;
    // A partial run takes the chosen day in the end date's month: with fin_ 31/03/2025 and "15" it
    // posts to 15/03/2025. An empty combo gives day 0, an invalid date, and the click does
    // nothing.
    const QDate hasta = todoElMes ? fin_ : QDate(fin_.year(), fin_.month(), ComboDias->currentText().toInt());
    if (!hasta.isValid())
        return;
    StatusBar->showMessage(QStringLiteral("Mayorizando al ") + hasta.toString(QStringLiteral("dd/MM/yyyy")));
    ProgressBar1->setValue(0);

    Mayorizacion::Hecho r;
    try {
        WaitCursor espera;
        r = Mayorizacion::Mayorizar(deConta().ConConta, inicio_, hasta, todoElMes, ctaPeriodo_,
                                    [this](qint64 llave, int progreso) {
                                        Label3->setText(QString::number(llave));
                                        // Forces the key to be drawn at once, since the posting
                                        // runs in this call and gives the event loop no turn
                                        // between entries.
                                        Label3->repaint();
                                        ProgressBar1->setValue(progreso);
                                    });
    } catch (const DbError& e) {
        // Nothing of the run stayed: the window is ready for another.
        ProgressBar1->setValue(0);
        MsgBox(e.description());
        return;
    }
    if (!r.hecho) {
        ProgressBar1->setValue(0);
        // Each error comes in its own box; the button stays enabled.
        for (const QString& m : r.errores)
            MsgBox(m);
        return;
    }
    // Nothing was selected: no concluded mark, and the window stays ready.
    if (r.seleccionadas == 0)
        return;
    Label3->setText(Label3->text() + QStringLiteral("   *** proceso concluido ***"));
    StatusBar->clearMessage();
    // Disabled so this window cannot post a second time.
    cmdOk->setEnabled(false);
}

void frmMayorizar::cmdSalir_Click() { CerrarForma(); }

void frmMayorizar::CerrarForma()
{
    // Set before closing, so an activation during the close skips the checks.
    saliendo_ = true;
    closeChildWindow(this);
}
