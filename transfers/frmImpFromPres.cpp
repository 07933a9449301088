#include "frmImpFromPres.h"

#include "VentanaTraslado.h"
#include "journal/Partidas.h"
#include "platform/forms/ActivationGuard.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/ProgressRun.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/ModConta.h"
#include "shell/Utilities.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace VentanaTraslado;

namespace {
Connection& con() { return deConta().ConConta; }

const QString kGrabando = QStringLiteral("Grabando partidas");

// The cells are aligned to the top of their rows, as designed.
constexpr Qt::Alignment kVertical = Qt::AlignTop;
} // namespace

frmImpFromPres::frmImpFromPres(QWidget* parent)
    : QWidget(parent), guarda_(new ActivationGuard(this))
{
    setupChildWindow(this, QStringLiteral("frmImpFromPres"),
                     QStringLiteral("Transferencia de Movimiento desde Presupuesto"), 8325 + kMasMontos, 5805);

    const SelectorDia dia = agregaSelectorDia(this);
    Label1 = dia.etiqueta;
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);
    txtFecha = dia.fecha;
    connect(txtFecha, &QLineEdit::returnPressed, this, &frmImpFromPres::CmdBuscar_Click);
    cmdBuscar = dia.buscar;
    connect(cmdBuscar, &QPushButton::clicked, this, &frmImpFromPres::CmdBuscar_Click);

    Flex = agregaRejilla(this, twipsRect(135, 690, 8055 + kMasMontos, 3375));
    connect(Flex, &QTableWidget::cellDoubleClicked, this, [this] { Flex_DblClick(); });

    const Totales totales = agregaTotales(this);
    Shape1 = totales.caja;
    lblTotalDebitos = totales.debitos;
    lblTotalCreditos = totales.creditos;

    const Botones botones = agregaBotones(this, QStringLiteral("Transferir Datos"), twipsRect(5205 + kMasMontos, 4830, 1560, 510),
                                          twipsRect(6885 + kMasMontos, 4822, 1305, 525));
    cmdOk = botones.ok;
    connect(cmdOk, &QPushButton::clicked, this, &frmImpFromPres::cmdOk_Click);
    cmdSalir = botones.salir;
    connect(cmdSalir, &QPushButton::clicked, this, &frmImpFromPres::CmdSalir_Click);

    FormatGrid();
    vacia();
}

frmImpFromPres::~frmImpFromPres() = default;

void frmImpFromPres::Form_Load()
{
    try {
        // The month the window opens on, which the writing reads again.
        ModConta::MesVigenteAvisado(con());
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    txtFecha->setFocus();
}

void frmImpFromPres::FormatGrid()
{
    formateaRejilla(Flex, titulosCheques(), kVertical);
    // The designed empty row, until a search lists rows.
    Flex->setRowCount(1);
}

void frmImpFromPres::vacia()
{
    busqueda_ = ChequesDelDia::Busqueda();
    filaPendiente_ = 0;
    nombres_.clear();
    FormatGrid();
    CalculaTotales();
}

void frmImpFromPres::CmdBuscar_Click() { BuscaMovimientos(); }

bool frmImpFromPres::BuscaMovimientos()
{
    // A search that stops or finds nothing leaves nothing of the one before:
    // the rows shown are always those the next transfer would write.
    vacia();
    const QDate dia = Utilities::LeeFechaDeCaja(txtFecha);
    if (!dia.isValid()) {
        MsgBox(ChequesDelDia::kFechaIncorrecta);
        return false;
    }
    try {
        ChequesDelDia::Busqueda b = ChequesDelDia::BuscaMovimientos(con(), dia);
        if (!b.mensaje.isEmpty())
            MsgBox(b.mensaje);
        if (!b.completa)
            return false;
        busqueda_ = std::move(b);
        llenaGrid();
    } catch (const DbError& e) {
        vacia();
        MsgBox(e.description());
        return false;
    }
    CalculaTotales();
    return true;
}

void frmImpFromPres::llenaGrid()
{
    const QVector<ChequesPresupuesto::Fila>& filas = busqueda_.movimientos.filas;
    if (filas.isEmpty())
        return;
    Flex->setRowCount(int(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const ChequesPresupuesto::Fila& f = filas[i];
        escribeFila(Flex, i,
                    {QString::number(i + 1), f.fecha.toString(kFormatoFecha), f.cheque, f.cuenta, nombres_(f.cuenta),
                     monto(f.debito), monto(f.credito), QStringLiteral("NoModify")},
                    kVertical);
    }
    mergeEqualNeighbours(Flex, ColFecha);
    mergeEqualNeighbours(Flex, ColDocumento);
}

void frmImpFromPres::CalculaTotales()
{
    if (busqueda_.movimientos.filas.isEmpty()) {
        lblTotalDebitos->clear();
        lblTotalCreditos->clear();
        return;
    }
    const ChequesPresupuesto::Totales t = ChequesPresupuesto::SumaTotales(busqueda_.movimientos.filas);
    lblTotalDebitos->setText(t.debitos.format(kFormatoMonto));
    lblTotalCreditos->setText(t.creditos.format(kFormatoMonto));
}

int frmImpFromPres::filaDeGrid(int numero) const
{
    return filaDeNumero(Flex, numero, int(busqueda_.movimientos.filas.size()));
}

void frmImpFromPres::Flex_DblClick()
{
    const int row = Flex->currentRow();
    if (row < 0 || Flex->currentColumn() != ColCuenta)
        return;
    const QTableWidgetItem* numero = Flex->item(row, ColOculta);
    const int seq = numero ? numero->text().toInt() : 0;
    // Only a row of the last search: the designed empty row has none.
    if (filaDeGrid(seq) != row)
        return;
    const QTableWidgetItem* cuenta = Flex->item(row, ColCuenta);
    if (cuenta && !cuenta->text().trimmed().isEmpty())
        return;
    WindowRegistry& reg = WindowRegistry::instance();
    try {
        // An open dialog only comes to the front: it keeps its movement, and
        // its answer goes to the row that opened it.
        if (!reg.find(QStringLiteral("frmTrPresEg"))) {
            if (QWidget* dialogo = reg.load(QStringLiteral("frmTrPresEg"))) {
                dialogo->setProperty("sDoc", busqueda_.movimientos.filas[seq - 1].cheque);
                dialogo->setProperty("dFecha", busqueda_.dia);
                filaPendiente_ = seq;
            }
        }
        reg.show(QStringLiteral("frmTrPresEg"));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmImpFromPres::Form_Activate()
{
    if (guarda_->held())
        return;
    const std::optional<Respuesta> respuesta = tomaRespuesta();
    if (!respuesta)
        return;
    // The answer belongs to the row that asked for it; a row a new search
    // has replaced, or one that has its account already, takes nothing.
    const int numero = filaPendiente_;
    filaPendiente_ = 0;
    const int row = filaDeGrid(numero);
    if (row < 0)
        return;
    ChequesPresupuesto::Fila& f = busqueda_.movimientos.filas[numero - 1];
    if (!f.banco || !f.cuenta.trimmed().isEmpty())
        return;
    try {
        escribeContrapartida(Flex, row, f, respuesta->cuenta, nombres_(respuesta->cuenta), respuesta->monto);
        CalculaTotales();
    } catch (const DbError& e) {
        guarda_->hold();
        MsgBox(e.description());
    }
}

void frmImpFromPres::cmdOk_Click()
{
    if (!busqueda_.completa) {
        MsgBox(ChequesPresupuesto::kSinBusqueda);
        return;
    }
    const ChequesPresupuesto::Busqueda& b = busqueda_.movimientos;
    if (b.filas.isEmpty()) {
        MsgBox(ChequesPresupuesto::kSinRegistros);
        return;
    }
    if (!confirmaGeneracion())
        return;
    // The month as it stands now, not as it stood when the window opened.
    const std::optional<QDate> inicio = inicioDelMesVigente();
    if (!inicio)
        return;
    if (!inicio->isValid()) {
        MsgBox(Partidas::kSinPeriodo);
        return;
    }
    // The generation refuses a closed period and unequal totals itself; it
    // writes the day of the search, whatever the date box holds now.
    generaYCierra(this, [&](ProgressRun& avance) {
        const ChequesPresupuesto::Generacion g = ChequesPresupuesto::GeneraPartidas(
            con(), b, busqueda_.dia, *inicio,
            [&avance](int paso, int total) { return avance.step(kGrabando, paso, total); });
        return Generada{g.grabada, g.mensaje};
    });
}

void frmImpFromPres::CmdSalir_Click() { closeChildWindow(this); }
