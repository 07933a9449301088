/*
 * Runs the treasury transfer as the window opens, and shrinks the window to its caption band so it
 * shows only as a notice. Form_Load fits the widget into its frame and reads the month in process
 * into the date boxes. It then hands the whole run to RecibosTesoreria::Traslada with a progress
 * callback, keeps the parameters and search it returns, shows its messages one by one, and closes
 * when the run asks for it. The hidden buttons reach busca and genera, which reuse those kept
 * parameters: busca takes the cash account from them, and genera passes a list only when a search
 * finished.
 */
#include "frmImpFromTes.h"

#include "VentanaTraslado.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/ProgressRun.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/MesActivo.h"
#include "shell/Utilities.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>

namespace {
// Every query of this window goes through the company connection of deConta.
Connection& con() { return deConta().ConConta; }

// The window as designed: its outer size shows only the caption band.
constexpr int kAnchoExterior = 8355;
// These are outer sizes in twips, frame included; ajustaAlMarco subtracts the frame's share to get
// the widget's own size.
constexpr int kAltoExterior = 540;

// Each message gets its own box, in list order; an empty list shows nothing.
void muestra(const QStringList& mensajes)
{
    for (const QString& m : mensajes)
        MsgBox(m);
}
} // namespace

frmImpFromTes::frmImpFromTes(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmImpFromTes"),
                     QStringLiteral("Transfiriendo Movimientos de Tesorería espere un momento ........."),
                     kAnchoExterior, kAltoExterior);

    auto etiqueta = [this](const char* name, const QString& text, int x) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(twipsRect(x, 240, 1575, 255));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto caja = [this](const char* name, int x) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(twipsRect(x, 240, 1215, 285));
        e->setInputMask(QStringLiteral("99/99/9999"));
        return e;
    };
    Label1 = etiqueta("Label1", QStringLiteral("Inicio Mes Activo:"), 360);
    txtFecha = caja("txtFecha", 2040);
    Label2 = etiqueta("Label2", QStringLiteral("Fin Mes Activo:"), 3360);
    TxtFecha2 = caja("TxtFecha2", 5040);

    cmdBuscar = addButton(this, QStringLiteral("cmdBuscar"), QStringLiteral("..."), twipsRect(6840, 120, 495, 330));
    cmdBuscar->setToolTip(QStringLiteral("Busca las transacciones para la fecha especificada"));
    // It is hidden but still connected, so a click made from code still runs the receipt search.
    cmdBuscar->setVisible(false);
    connect(cmdBuscar, &QPushButton::clicked, this, &frmImpFromTes::cmdBuscar_Click);

    Flex = VentanaTraslado::agregaRejilla(this, twipsRect(120, 600, 8055, 5055));
    FlexViejo = new QTableWidget(this);
    FlexViejo->setObjectName(QStringLiteral("FlexViejo"));
    FlexViejo->setGeometry(twipsRect(135, 690, 8055, 3375));
    FlexViejo->verticalHeader()->hide();
    FlexViejo->setEditTriggers(QAbstractItemView::NoEditTriggers);

    const VentanaTraslado::Totales totales = VentanaTraslado::agregaTotales(this);
    Shape1 = totales.caja;
    lblTotalDebitos = totales.debitos;
    lblTotalCreditos = totales.creditos;

    const VentanaTraslado::Botones botones = VentanaTraslado::agregaBotones(
        this, QStringLiteral("Importar Datos"), twipsRect(3840, 4560, 1425, 510), twipsRect(6765, 6990, 1305, 525));
    cmdOk = botones.ok;
    // It is hidden but still connected, so a click made from code still reaches
    // GenerarPartidasPorRecibo.
    cmdOk->setVisible(false);
    connect(cmdOk, &QPushButton::clicked, this, &frmImpFromTes::cmdOk_Click);
    cmdSalir = botones.salir;
    connect(cmdSalir, &QPushButton::clicked, this, &frmImpFromTes::cmdSalir_Click);

    FormatGrid();
}

frmImpFromTes::~frmImpFromTes() = default;

void frmImpFromTes::ajustaAlMarco()
{
    // Outside an MDI frame there is no frame share to take off, and the size stays as set up.
    auto* marco = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!marco)
        return;
    // The frame's title bar and borders take their share of the outer size.
    const int extraAncho = marco->width() - width();
    const int extraAlto = marco->height() - height();
    // Say the outer size converts to 557 by 36 pixels and the frame adds 10 wide and 30 tall: the
    // widget becomes 547 by 6. With a taller frame the height floors at 0, leaving only the
    // caption band, while the width keeps at least 1.
    setFixedSize(std::max(1, twipsToPixels(kAnchoExterior) - extraAncho),
                 std::max(0, twipsToPixels(kAltoExterior) - extraAlto));
    // The frame wraps the new fixed size before centring, so the centring uses the final size.
    marco->adjustSize();
    Utilities::CentraForm(this);
}

void frmImpFromTes::FormatGrid()
{
    VentanaTraslado::formateaRejilla(Flex, VentanaTraslado::titulosRecibos(), Qt::AlignVCenter);
}

void frmImpFromTes::CargaMesActivo()
{
    const std::optional<ModConta::MesActivo> mes = ModConta::LeeMesActivo(con());
    // With no month row the boxes keep whatever they held.
    if (!mes)
        return;
    txtFecha->setText(mes->inicio.toString(VentanaTraslado::kFormatoFecha));
    TxtFecha2->setText(mes->fin.toString(VentanaTraslado::kFormatoFecha));
}

void frmImpFromTes::Form_Load()
{
    // This needs the frame's final size, so it has to come after the window is placed in its
    // frame.
    ajustaAlMarco();
    FormatGrid();
    RecibosTesoreria::Corrida corrida;
    {
        // The progress lives only inside this block, so it is gone before the run's messages are
        // shown below.
        ProgressRun avance(this);
        try {
            CargaMesActivo();
        } catch (const DbError& e) {
            MsgBox(e.description());
            return;
        }
        // The company's municipality code picks the variant; the callback forwards each stage to
        // the progress dialog and returns its answer to the run.
        corrida = RecibosTesoreria::Traslada(
            con(), RecibosTesoreria::VarianteDe(DatosEmpresa.sCodMuni),
            [&avance](const QString& etapa, int paso, int total) { return avance.step(etapa, paso, total); });
    }
    // These are kept for the hidden buttons: busca uses the cash account, and genera uses the
    // period start.
    parametros_ = corrida.parametros;
    busqueda_ = std::move(corrida.busqueda);
    muestra(corrida.mensajes);
    if (corrida.cierraVentana)
        closeChildWindow(this);
}

void frmImpFromTes::busca(RecibosTesoreria::Variante variante)
{
    FormatGrid();
    try {
        // The range comes from the date boxes as they stand now; CargaMesActivo filled them at the
        // opening.
        busqueda_ = RecibosTesoreria::BuscaMovimientos(con(), variante, Utilities::LeeFecha(txtFecha->text()),
                                                       Utilities::LeeFecha(TxtFecha2->text()), parametros_.caja);
    } catch (const DbError& e) {
        // A failed search leaves no earlier result behind, so a later genera passes no list.
        busqueda_ = RecibosTesoreria::Busqueda();
        MsgBox(e.description());
        return;
    }
    muestra(busqueda_.mensajes);
    // Excluded receipts get one more message, built by RecibosTesoreria from the list.
    if (!busqueda_.excluidos.isEmpty())
        MsgBox(RecibosTesoreria::MensajeNoTrasladados(busqueda_.excluidos));
    // Nothing pending: there is nothing for this window to do.
    if (busqueda_.hecha && busqueda_.armado.movimientos.isEmpty())
        closeChildWindow(this);
}

void frmImpFromTes::genera(RecibosTesoreria::Variante variante)
{
    // A search that did not finish passes nullptr instead of its list; the date handed down is the
    // first day in txtFecha.
    const RecibosTesoreria::Generacion g = RecibosTesoreria::GeneraPartidas(
        con(), busqueda_.hecha ? &busqueda_.armado : nullptr, variante, Utilities::LeeFecha(txtFecha->text()),
        parametros_.inicioMes);
    // The written search is dropped before the window closes.
    if (g.grabada) {
        busqueda_ = RecibosTesoreria::Busqueda();
        closeChildWindow(this);
        return;
    }
    // A failure that comes without text shows nothing.
    if (!g.mensaje.isEmpty())
        MsgBox(g.mensaje);
}

// The two variants differ only in the value handed down; cmdBuscar and cmdOk use PorRecibo.
void frmImpFromTes::BuscaMovimientosPorRecibo() { busca(RecibosTesoreria::Variante::PorRecibo); }
void frmImpFromTes::BuscaMovimientosPorDia() { busca(RecibosTesoreria::Variante::PorDia); }
void frmImpFromTes::GenerarPartidasPorRecibo() { genera(RecibosTesoreria::Variante::PorRecibo); }
void frmImpFromTes::GenerarPartidasPorDia() { genera(RecibosTesoreria::Variante::PorDia); }

void frmImpFromTes::cmdBuscar_Click() { BuscaMovimientosPorRecibo(); }
void frmImpFromTes::cmdOk_Click() { GenerarPartidasPorRecibo(); }
void frmImpFromTes::cmdSalir_Click() { closeChildWindow(this); }
