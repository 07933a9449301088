/*
 * Runs the budget transfer over the whole month in process. Form_Load reads the active month,
 * checks the bank and chart accounts of the pending cheques, puts the month's bounds into both
 * date boxes, searches the movements and then generates the entries straight away. All of this
 * runs under one progress dialog that is handed down as an optional. BuscaMovimientos and
 * GenerarPartidas run the same steps without progress. A double-click on an empty account cell
 * opens the counterpart dialog, and Form_Activate puts its answer into the row stored in
 * filaPendiente_; when there is no answer, Retorno pastes a waiting account instead. busqueda_ is
 * both what the grid shows and what the generation writes.
 */
#include "frmImpFromPres22.h"

#include "VentanaTraslado.h"
#include "catalog/RetornoSeleccion.h"
#include "journal/Partidas.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/ProgressRun.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/MesActivo.h"
#include "shell/Utilities.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <optional>

using namespace VentanaTraslado;

namespace {
Connection& con() { return deConta().ConConta; }

const QString kRevisando = QStringLiteral("Revisando cuentas de banco");
const QString kBuscando = QStringLiteral("Buscando movimientos");
const QString kGrabando = QStringLiteral("Grabando partidas");

// With no progress dialog this returns an empty Avance, so no callback is made. The returned
// callback points into the optional and must not be used after the optional is reset.
ChequesPresupuesto::Avance avanceDe(std::optional<ProgressRun>& avance, const QString& etapa)
{
    if (!avance)
        return {};
    ProgressRun* p = &*avance;
    return [p, etapa](int paso, int total) { return p->step(etapa, paso, total); };
}
} // namespace

frmImpFromPres22::frmImpFromPres22(QWidget* parent)
    : QWidget(parent)
{
    // The client area is 4650 twips high; the two buttons lie below it.
    setupChildWindow(this, QStringLiteral("frmImpFromPres22"),
                     QStringLiteral("Transferencia de Movimiento desde Presupuesto"), 9495 + kMasMontos, 4650);

    Label1 = new QLabel(QStringLiteral("Fechas a Trasladar:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 150, 2040, 285));
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);

    auto caja = [this](const char* name, int x) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(twipsRect(x, 120, 1215, 315));
        return e;
    };
    txtFecha2 = caja("txtFecha2", 2220);
    txtFecha = caja("txtFecha", 3540);

    cmdBuscar = addButton(this, QStringLiteral("cmdBuscar"), QStringLiteral("..."), twipsRect(4860, 90, 375, 375));
    cmdBuscar->setToolTip(QStringLiteral("Busca las transacciones para la fecha especificada"));
    // The search button is created hidden, and its click handler only checks the first date.
    cmdBuscar->setVisible(false);
    connect(cmdBuscar, &QPushButton::clicked, this, &frmImpFromPres22::cmdBuscar_Click);

    Flex = agregaRejilla(this, twipsRect(120, 570, 9255 + kMasMontos, 3180));
    connect(Flex, &QTableWidget::cellDoubleClicked, this, [this] { Flex_DblClick(); });

    // The totals in a grey frame below the grid, under their columns.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(twipsRect(120, 3840, 9255 + kMasMontos, 480));
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Auto fill is needed for the palette's Window colour to actually paint the box.
    Shape1->setAutoFillBackground(true);
    QPalette gris = Shape1->palette();
    gris.setColor(QPalette::Window, bgrColor(0x00C0C0C0));
    Shape1->setPalette(gris);
    auto total = [this](const char* name, int x) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(twipsRect(x, 3945, 1210, 285));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lblTotalDebitos = total("lblTotalDebitos", 5700 + kMasMontos);
    lblTotalCreditos = total("lblTotalCreditos", 6930 + kMasMontos);
    // No box is passed, so Shape1 keeps its full designed width.
    ensanchaTotales(lblTotalDebitos, lblTotalCreditos);

    const Botones botones = agregaBotones(this, QStringLiteral("Transferir Datos"),
                                          twipsRect(6180 + kMasMontos, 5025, 1455, 435),
                                          twipsRect(7740 + kMasMontos, 5040, 1455, 435));
    cmdOk = botones.ok;
    cmdSalir = botones.salir;
    connect(cmdSalir, &QPushButton::clicked, this, &frmImpFromPres22::cmdSalir_Click);

    FormatGrid();
}

frmImpFromPres22::~frmImpFromPres22() = default;

void frmImpFromPres22::FormatGrid()
{
    Flex->clearSpans();
    // There are eight widths, the last one for the budget column. Unlike formateaRejilla, the
    // headings are not realigned and the amount columns are not refitted here.
    layoutGrid(Flex, titulosCheques(), {0, 1000, 600, 1000, 3000, 1210, 1210, 960}, 0);
}

void frmImpFromPres22::Form_Load()
{
    // The progress is application modal: it ends before any message or other
    // window comes up, which it would otherwise cover and keep from the user.
    std::optional<ProgressRun> avance(std::in_place, this);
    try {
        // The period in process, from the parameter row read afresh.
        const std::optional<ModConta::MesActivo> mes = ModConta::LeeMesActivo(con());
        // Two separate messages are possible: no parameter row at all, or a row without a valid
        // period.
        if (!mes) {
            avance.reset();
            MsgBox(Partidas::kSinParametros);
            return;
        }
        const QDate desde = mes->inicio;
        const QDate hasta = mes->fin;
        if (!desde.isValid() || !hasta.isValid()) {
            avance.reset();
            MsgBox(Partidas::kSinPeriodo);
            return;
        }

        // A pending cheque without a valid bank account, or a line mapped to
        // an account missing from the chart: the accounts are completed
        // first, and nothing is written or handed over.
        const int hallazgo = ChequesPresupuesto::RevisaCuentas(con(), desde, hasta, avanceDe(avance, kRevisando));
        // A negative result ends here with no message from this window. The progress dialog closes
        // when the optional goes out of scope.
        if (hallazgo < 0)
            return;
        // A positive count opens FrmCtaBanco and closes this window before anything is searched.
        if (hallazgo > 0) {
            avance.reset();
            WindowRegistry::instance().show(QStringLiteral("FrmCtaBanco"));
            closeChildWindow(this);
            return;
        }

        // Kept for generaPartidas, which passes it on as the start of the month.
        inicioMesActivo_ = desde;
        txtFecha->setText(desde.toString(kFormatoFecha));
        txtFecha2->setText(hasta.toString(kFormatoFecha));
        // The search and the generation happen in one pass. A search that stops leaves the grid
        // for the user, and nothing is written.
        if (!buscaMovimientos(avance))
            return;
        generaPartidas(avance);
    } catch (const DbError& e) {
        // The progress dialog is closed first, so it does not cover the error.
        avance.reset();
        MsgBox(e.description());
    }
}

bool frmImpFromPres22::BuscaMovimientos()
{
    try {
        // With an empty optional there are no progress callbacks, and the resets further down do
        // nothing.
        std::optional<ProgressRun> sinAvance;
        return buscaMovimientos(sinAvance);
    } catch (const DbError& e) {
        MsgBox(e.description());
        return false;
    }
}

bool frmImpFromPres22::buscaMovimientos(std::optional<ProgressRun>& avance)
{
    // A new list: an answer still awaited for the old one has no row to go to.
    filaPendiente_ = 0;
    nombres_.clear();
    FormatGrid();
    // The range is read from both boxes on every search, so an edited box changes it. No date
    // check is made here; the dates go to the search as LeeFecha returns them.
    busqueda_ = ChequesPresupuesto::BuscaMovimientos(con(), Utilities::LeeFecha(txtFecha->text()),
                                                    Utilities::LeeFecha(txtFecha2->text()), avanceDe(avance, kBuscando));
    // The message is shown even when the search completed, after the progress dialog has closed.
    if (!busqueda_.mensaje.isEmpty()) {
        avance.reset();
        MsgBox(busqueda_.mensaje);
    }
    // An incomplete search stops before the grid is filled or the totals are recomputed.
    if (!busqueda_.completa)
        return false;
    llenaGrid();
    CalculaTotales();
    return true;
}

void frmImpFromPres22::llenaGrid()
{
    const QVector<ChequesPresupuesto::Fila>& filas = busqueda_.filas;
    // There is no designed empty row here: an empty list gives a grid with zero rows.
    Flex->setRowCount(int(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const ChequesPresupuesto::Fila& f = filas[i];
        // The document cell joins the cheque and ordenPago with no separator. The hidden cell
        // numbers rows from 1, which filaDeNumero relies on.
        escribeFila(Flex, i,
                    {QString::number(i + 1), f.fecha.toString(kFormatoFecha), f.cheque + f.ordenPago, f.cuenta,
                     nombres_(f.cuenta), monto(f.debito), monto(f.credito), QStringLiteral("NoModify")},
                    Qt::AlignVCenter);
    }
    // Equal dates and documents in adjacent rows are merged; FormatGrid clears these spans before
    // the next fill.
    mergeEqualNeighbours(Flex, ColFecha);
    mergeEqualNeighbours(Flex, ColDocumento);
}

void frmImpFromPres22::CalculaTotales()
{
    // Totals are written even for an empty list, where they are the sums of no rows.
    const ChequesPresupuesto::Totales t = ChequesPresupuesto::SumaTotales(busqueda_.filas);
    lblTotalDebitos->setText(t.debitos.format(kFormatoMonto));
    lblTotalCreditos->setText(t.creditos.format(kFormatoMonto));
}

void frmImpFromPres22::GenerarPartidas()
{
    try {
        std::optional<ProgressRun> sinAvance;
        generaPartidas(sinAvance);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmImpFromPres22::generaPartidas(std::optional<ProgressRun>& avance)
{
    // The entry date comes from txtFecha, which holds the month start Form_Load put there unless
    // the user edited it.
    const ChequesPresupuesto::Generacion g =
        ChequesPresupuesto::GeneraPartidas(con(), busqueda_, Utilities::LeeFecha(txtFecha->text()), inicioMesActivo_,
                                           avanceDe(avance, kGrabando));
    // The progress dialog ends before the window closes or any message is shown.
    avance.reset();
    // A successful write closes the window without a message of its own.
    if (g.grabada) {
        closeChildWindow(this);
        return;
    }
    if (!g.mensaje.isEmpty())
        MsgBox(g.mensaje);
}

int frmImpFromPres22::filaDeGrid(int numero) const
{
    return filaDeNumero(Flex, numero, int(busqueda_.filas.size()));
}

void frmImpFromPres22::Flex_DblClick()
{
    const int row = Flex->currentRow();
    if (row < 0 || Flex->currentColumn() != ColCuenta)
        return;
    // Only an empty account cell opens the dialog.
    const QTableWidgetItem* cuenta = Flex->item(row, ColCuenta);
    if (cuenta && !cuenta->text().trimmed().isEmpty())
        return;
    const QTableWidgetItem* numero = Flex->item(row, ColOculta);
    // filaPendiente_ is set before the range check. A number out of range still opens the dialog,
    // with an empty cheque and an invalid date, and Form_Activate later finds no row and drops the
    // answer.
    filaPendiente_ = numero ? numero->text().toInt() : 0;
    // The dialog is told the row's own cheque number and date.
    QString cheque;
    QDate fecha;
    if (filaPendiente_ >= 1 && filaPendiente_ <= busqueda_.filas.size()) {
        cheque = busqueda_.filas[filaPendiente_ - 1].cheque;
        fecha = busqueda_.filas[filaPendiente_ - 1].fecha;
    }
    WindowRegistry& reg = WindowRegistry::instance();
    try {
        // load is called on every double-click, and this row's cheque and date are set on whatever
        // it returns.
        if (QWidget* dialogo = reg.load(QStringLiteral("frmTrPresEg"))) {
            dialogo->setProperty("sDoc", cheque);
            dialogo->setProperty("dFecha", fecha);
        }
        reg.show(QStringLiteral("frmTrPresEg"));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmImpFromPres22::Form_Activate()
{
    const std::optional<Respuesta> respuesta = tomaRespuesta();
    if (!respuesta) {
        // With no dialog answer to take, the activation lets Retorno paste a waiting account
        // instead.
        Retorno::pasteWaitingAccount(this);
        return;
    }
    // The answer belongs to the row that asked for it; without that row it
    // has nowhere to go.
    const int numero = filaPendiente_;
    // Cleared before use, so each answer is taken at most once.
    filaPendiente_ = 0;
    const int row = filaDeGrid(numero);
    if (row < 0)
        return;
    try {
        // Any row in range takes the answer, whatever account it already shows.
        escribeContrapartida(Flex, row, busqueda_.filas[numero - 1], respuesta->cuenta, nombres_(respuesta->cuenta),
                             respuesta->monto);
        CalculaTotales();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmImpFromPres22::cmdBuscar_Click()
{
    // Only the first date is checked, and no search is run.
    if (!Utilities::LeeFecha(txtFecha->text()).isValid())
        MsgBox(QStringLiteral("Debe ingresar una fecha correcta."));
}

void frmImpFromPres22::cmdSalir_Click() { closeChildWindow(this); }
