#include "frmImpFromTes22.h"

#include "ChequesPresupuesto.h"
#include "VentanaTraslado.h"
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
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

using namespace VentanaTraslado;

namespace {
Connection& con() { return deConta().ConConta; }

// From 12 preview rows on the grid needs a scroll bar: it and the window
// are made this much wider, once.
constexpr int kFilasParaEnsanchar = 12;
constexpr int kEnsanche = 300;
} // namespace

frmImpFromTes22::frmImpFromTes22(QWidget* parent)
    : QWidget(parent), guarda_(new ActivationGuard(this))
{
    setupChildWindow(this, QStringLiteral("frmImpFromTes22"), QStringLiteral("Transferencia de Movimiento desde Tesorería"),
                     8355 + kMasMontos, 5790);

    const SelectorDia dia = agregaSelectorDia(this);
    Label1 = dia.etiqueta;
    txtFecha = dia.fecha;
    connect(txtFecha, &QLineEdit::returnPressed, this, &frmImpFromTes22::CmdBuscar_Click);
    cmdBuscar = dia.buscar;
    connect(cmdBuscar, &QPushButton::clicked, this, &frmImpFromTes22::CmdBuscar_Click);

    Flex = agregaRejilla(this, twipsRect(135, 690, 8055 + kMasMontos, 3375));

    const Totales totales = agregaTotales(this);
    Shape1 = totales.caja;
    lblTotalDebitos = totales.debitos;
    lblTotalCreditos = totales.creditos;

    const Botones botones = agregaBotones(this, QStringLiteral("Importar Datos"), twipsRect(5265 + kMasMontos, 4965, 1425, 510),
                                          twipsRect(6885 + kMasMontos, 4950, 1305, 525));
    cmdOk = botones.ok;
    connect(cmdOk, &QPushButton::clicked, this, &frmImpFromTes22::cmdOk_Click);
    cmdSalir = botones.salir;
    connect(cmdSalir, &QPushButton::clicked, this, &frmImpFromTes22::CmdSalir_Click);

    FormatGrid();
}

frmImpFromTes22::~frmImpFromTes22() = default;

void frmImpFromTes22::FormatGrid() { formateaRejilla(Flex, titulosRecibos(), Qt::AlignVCenter); }

void frmImpFromTes22::Form_Load()
{
    // An invalid date when there is no parameter row or no date in it; the
    // writing reads the month again.
    QDate inicioMes;
    try {
        const std::optional<ModConta::MesActivo> mes = ModConta::MesVigenteAvisado(con());
        inicioMes = mes ? mes->inicio : QDate();
    } catch (const DbError& e) {
        MsgBox(e.description());
        closeChildWindow(this);
        return;
    }
    // Without the month in process no day could ever be written.
    if (!inicioMes.isValid()) {
        MsgBox(RecibosTesoreria::kSinParametros);
        closeChildWindow(this);
        return;
    }
    cargada_ = true;
    // The activation the main window made while placing the window came
    // before this opening; it is made now, in its place.
    Form_Activate();
    if (isVisible())
        txtFecha->setFocus();
}

void frmImpFromTes22::Form_Activate()
{
    if (!cargada_ || guarda_->held())
        return;
    RecibosDelDia::LecturaCaja l;
    try {
        l = RecibosDelDia::LeeCaja(con());
    } catch (const DbError& e) {
        l.mensaje = e.description();
    }
    if (l.caja) {
        caja_ = *l.caja;
        return;
    }
    // The message sends the main window to the back; its return is no new
    // activation.
    guarda_->hold();
    MsgBox(l.mensaje);
    if (l.cierra)
        closeChildWindow(this);
}

void frmImpFromTes22::vacia()
{
    busqueda_ = RecibosDelDia::Busqueda();
    FormatGrid();
    lblTotalDebitos->clear();
    lblTotalCreditos->clear();
}

void frmImpFromTes22::CmdBuscar_Click() { BuscaMovimientos(); }

bool frmImpFromTes22::BuscaMovimientos()
{
    // A search that stops or finds nothing leaves nothing of the one before:
    // the rows shown are always those the next import would write.
    vacia();
    RecibosDelDia::Busqueda b;
    try {
        const RecibosTesoreria::Cuenta caja{caja_.codigo.trimmed(), caja_.nombre};
        b = RecibosDelDia::BuscaMovimientos(con(), Utilities::LeeFechaDeCaja(txtFecha), caja);
    } catch (const DbError& e) {
        MsgBox(e.description());
        return false;
    }
    for (const QString& m : b.mensajes)
        MsgBox(m);
    if (!b.consultada)
        return false;
    busqueda_ = std::move(b);
    llenaGrid();
    return true;
}

void frmImpFromTes22::llenaGrid()
{
    const QVector<RecibosTesoreria::Movimiento>& filas = busqueda_.armado.movimientos;
    if (filas.isEmpty())
        return;
    Flex->setRowCount(int(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const RecibosTesoreria::Movimiento& m = filas[i];
        escribeFila(Flex, i,
                    {QString(), m.fecha.toString(kFormatoFecha), QString::number(m.recibo), m.cuenta.codigo,
                     m.cuenta.nombre, monto(m.debito), monto(m.credito)},
                    Qt::AlignVCenter);
    }
    mergeEqualNeighbours(Flex, ColFecha);
    mergeEqualNeighbours(Flex, ColDocumento);
    const RecibosDelDia::Totales t = RecibosDelDia::SumaTotales(busqueda_.armado);
    lblTotalDebitos->setText(t.debitos.format(kFormatoMonto));
    lblTotalCreditos->setText(t.creditos.format(kFormatoMonto));
    if (filas.size() >= kFilasParaEnsanchar)
        ensancha();
}

void frmImpFromTes22::ensancha()
{
    if (ensanchada_)
        return;
    ensanchada_ = true;
    const int mas = twipsToPixels(kEnsanche);
    Flex->resize(Flex->width() + mas, Flex->height());
    setFixedSize(width() + mas, height());
    if (auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget()))
        marco->adjustSize();
}

void frmImpFromTes22::cmdOk_Click()
{
    if (!busqueda_.consultada) {
        MsgBox(RecibosTesoreria::kSinBusqueda);
        return;
    }
    const RecibosTesoreria::Armado& armado = busqueda_.armado;
    if (armado.movimientos.isEmpty()) {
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
        MsgBox(RecibosTesoreria::kSinParametros);
        return;
    }
    // The day of the search, whatever the date box holds now.
    if (busqueda_.dia < *inicio) {
        MsgBox(LotePartidas::kPeriodoCerrado);
        return;
    }
    const RecibosDelDia::Totales t = RecibosDelDia::SumaTotales(armado);
    if (t.debitos != t.creditos) {
        MsgBox(LotePartidas::kDescuadre);
        return;
    }
    generaYCierra(this, [&](ProgressRun& avance) {
        const RecibosTesoreria::Generacion g = RecibosTesoreria::GeneraPartidas(
            con(), &armado, RecibosTesoreria::Variante::PorRecibo, busqueda_.dia, *inicio,
            [&avance](const QString& etapa, int paso, int total) { return avance.step(etapa, paso, total); });
        return Generada{g.grabada, g.mensaje};
    });
}

void frmImpFromTes22::CmdSalir_Click() { closeChildWindow(this); }
