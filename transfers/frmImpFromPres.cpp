#include "frmImpFromPres.h"

#include "catalog/RetornoSeleccion.h"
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

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

namespace {
Connection& con() { return deConta().ConConta; }

const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
const QString kFormatoMonto = QStringLiteral("#,##0.00");
const QString kGrabando = QStringLiteral("Grabando partidas");

enum Columna { ColSeq, ColFecha, ColDocumento, ColCuenta, ColDescripcion, ColDebitos, ColCreditos, ColMarca, Columnas };

QString monto(const std::optional<Money>& m) { return m ? m->format(kFormatoMonto) : QString(); }
} // namespace

frmImpFromPres::frmImpFromPres(QWidget* parent)
    : QWidget(parent), guarda_(new ActivationGuard(this))
{
    setupChildWindow(this, QStringLiteral("frmImpFromPres"),
                     QStringLiteral("Transferencia de Movimiento desde Presupuesto"), 8325, 5805);

    Label1 = new QLabel(QStringLiteral("Fecha a Trasladar:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(465, 240, 2175, 255));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont negrita = Label1->font();
    negrita.setBold(true);
    Label1->setFont(negrita);

    txtFecha = new QLineEdit(this);
    txtFecha->setObjectName(QStringLiteral("txtFecha"));
    txtFecha->setGeometry(twipsRect(2745, 240, 1215, 285));
    txtFecha->setInputMask(QStringLiteral("99/99/9999"));
    connect(txtFecha, &QLineEdit::returnPressed, this, &frmImpFromPres::CmdBuscar_Click);

    cmdBuscar = addButton(this, QStringLiteral("cmdBuscar"), QString(), twipsRect(4050, 225, 495, 330));
    cmdBuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    cmdBuscar->setToolTip(QStringLiteral("Busca las transacciones para la fecha especificada"));
    connect(cmdBuscar, &QPushButton::clicked, this, &frmImpFromPres::CmdBuscar_Click);

    Flex = new QTableWidget(this);
    Flex->setObjectName(QStringLiteral("Flex"));
    Flex->setGeometry(twipsRect(135, 690, 8055, 3375));
    Flex->verticalHeader()->hide();
    Flex->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Flex->setSelectionMode(QAbstractItemView::SingleSelection);
    // The column widths were designed for a small font.
    Flex->setFont(QFont(QStringLiteral("Arial"), 8));
    Flex->verticalHeader()->setDefaultSectionSize(twipsToPixels(255));
    Flex->setWordWrap(false);
    connect(Flex, &QTableWidget::cellDoubleClicked, this, [this] { Flex_DblClick(); });

    // The totals, in a grey box under the amount columns.
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(twipsRect(5655, 4050, 2535, 495));
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette borde = Shape1->palette();
    borde.setColor(QPalette::WindowText, bgrColor(0x00808080));
    Shape1->setPalette(borde);
    auto total = [this](const char* name, int x) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(twipsRect(x, 4170, 1095, 255));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    lblTotalDebitos = total("lblTotalDebitos", 5775);
    lblTotalCreditos = total("lblTotalCreditos", 6975);

    cmdOk = addButton(this, QStringLiteral("cmdOk"), QStringLiteral("Transferir Datos"), twipsRect(5265, 4830, 1425, 510));
    cmdOk->setToolTip(QStringLiteral("Ejecuta o graba los datos en partidas"));
    connect(cmdOk, &QPushButton::clicked, this, &frmImpFromPres::cmdOk_Click);
    cmdSalir = addButton(this, QStringLiteral("cmdSalir"), QStringLiteral("Cancelar"), twipsRect(6885, 4822, 1305, 525));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));
    connect(cmdSalir, &QPushButton::clicked, this, &frmImpFromPres::CmdSalir_Click);
    setCancelButton(this, cmdSalir);

    FormatGrid();
    vacia();
}

frmImpFromPres::~frmImpFromPres() = default;

void frmImpFromPres::Form_Load()
{
    try {
        const Recordset rs = con().Execute(QStringLiteral("select MesActivoInicio from ParametroCont"));
        if (!rs.isEOF())
            inicioMesActivo_ = rs.date(QStringLiteral("MesActivoInicio"));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    txtFecha->setFocus();
}

void frmImpFromPres::FormatGrid()
{
    Flex->clearSpans();
    Flex->clear();
    Flex->setColumnCount(Columnas);
    Flex->setHorizontalHeaderLabels({QString(), QStringLiteral("Fecha"), QStringLiteral("# Doc."), QStringLiteral("Cuenta"),
                                     QStringLiteral("Descripcion"), QStringLiteral("Debitos"), QStringLiteral("Creditos"),
                                     QString()});
    const int anchos[ColMarca] = {0, 1000, 600, 1000, 3000, 1210, 1210};
    for (int c = 0; c < ColMarca; ++c)
        Flex->setColumnWidth(c, twipsToPixels(anchos[c]));
    Flex->setColumnHidden(ColSeq, true);
    for (int c = ColFecha; c < Columnas; ++c) {
        const bool derecha = c == ColDebitos || c == ColCreditos;
        Flex->horizontalHeaderItem(c)->setTextAlignment((derecha ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    }
    // The designed empty row, until a search lists rows.
    Flex->setRowCount(1);
}

void frmImpFromPres::vacia()
{
    busqueda_ = ChequesDelDia::Busqueda();
    buscado_ = false;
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
        buscado_ = true;
        llenaGrid();
    } catch (const DbError& e) {
        vacia();
        MsgBox(e.description());
        return false;
    }
    CalculaTotales();
    return true;
}

QString frmImpFromPres::nombreCuenta(const QString& cuenta)
{
    const auto it = nombres_.constFind(cuenta);
    if (it != nombres_.constEnd())
        return *it;
    const QString nombre = ModConta::NombreCuenta(cuenta);
    nombres_.insert(cuenta, nombre);
    return nombre;
}

void frmImpFromPres::llenaGrid()
{
    const QVector<ChequesPresupuesto::Fila>& filas = busqueda_.movimientos.filas;
    if (filas.isEmpty())
        return;
    Flex->setRowCount(int(filas.size()));
    for (int i = 0; i < filas.size(); ++i) {
        const ChequesPresupuesto::Fila& f = filas[i];
        const QString celdas[Columnas] = {QString::number(i + 1),
                                          f.fecha.toString(kFormatoFecha),
                                          f.cheque,
                                          f.cuenta,
                                          nombreCuenta(f.cuenta),
                                          monto(f.debito),
                                          monto(f.credito),
                                          QStringLiteral("NoModify")};
        for (int c = 0; c < Columnas; ++c) {
            auto* item = new QTableWidgetItem(celdas[c]);
            const bool derecha = c == ColDebitos || c == ColCreditos;
            item->setTextAlignment((derecha ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
            Flex->setItem(i, c, item);
        }
    }
    mergeEqualNeighbours(Flex, ColFecha);
    mergeEqualNeighbours(Flex, ColDocumento);
}

void frmImpFromPres::CalculaTotales()
{
    if (!buscado_ || busqueda_.movimientos.filas.isEmpty()) {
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
    if (!buscado_ || numero < 1 || numero > busqueda_.movimientos.filas.size())
        return -1;
    for (int r = 0; r < Flex->rowCount(); ++r) {
        const QTableWidgetItem* item = Flex->item(r, ColSeq);
        if (item && item->text().toInt() == numero)
            return r;
    }
    return -1;
}

void frmImpFromPres::Flex_DblClick()
{
    const int row = Flex->currentRow();
    if (row < 0 || Flex->currentColumn() != ColCuenta)
        return;
    const QTableWidgetItem* numero = Flex->item(row, ColSeq);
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
    if (guarda_->held() || RetornoSeleccion.sRetorno != QLatin1String("Data"))
        return;
    const QString cuenta = RetornoSeleccion.sCtaRetorno;
    const Money montoRetorno = RetornoSeleccion.cMontoRetorno;
    RetornoSeleccion.sCtaRetorno.clear();
    RetornoSeleccion.sRetorno.clear();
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
        const QString nombre = nombreCuenta(cuenta);
        f.cuenta = cuenta;
        f.credito = montoRetorno;
        Flex->item(row, ColCuenta)->setText(cuenta);
        Flex->item(row, ColDescripcion)->setText(nombre);
        Flex->item(row, ColCreditos)->setText(montoRetorno.format(kFormatoMonto));
        CalculaTotales();
    } catch (const DbError& e) {
        guarda_->hold();
        MsgBox(e.description());
    }
}

void frmImpFromPres::cmdOk_Click()
{
    if (!buscado_) {
        MsgBox(ChequesPresupuesto::kSinBusqueda);
        return;
    }
    const ChequesPresupuesto::Busqueda& b = busqueda_.movimientos;
    if (b.filas.isEmpty()) {
        MsgBox(ChequesPresupuesto::kSinRegistros);
        return;
    }
    if (MsgBox(ChequesDelDia::kConfirmacion, MsgButtons::YesNo, MsgIcon::Question, ChequesDelDia::kTituloConfirmacion)
        != MsgResult::Yes)
        return;
    // The day of the search, whatever the date box holds now.
    if (!inicioMesActivo_.isValid()) {
        MsgBox(Partidas::kSinPeriodo);
        return;
    }
    if (busqueda_.dia < inicioMesActivo_) {
        MsgBox(LotePartidas::kPeriodoCerrado);
        return;
    }
    const ChequesPresupuesto::Totales t = ChequesPresupuesto::SumaTotales(b.filas);
    if (t.debitos != t.creditos) {
        MsgBox(LotePartidas::kDescuadre);
        return;
    }
    ChequesPresupuesto::Generacion g;
    {
        ProgressRun avance(this);
        try {
            g = ChequesPresupuesto::GeneraPartidas(con(), b, busqueda_.dia, inicioMesActivo_,
                                                   [&avance](int paso, int total) {
                                                       return avance.step(kGrabando, paso, total);
                                                   });
        } catch (const DbError& e) {
            g.mensaje = e.description();
        }
    }
    if (g.grabada) {
        MsgBox(ChequesDelDia::kGenerados);
        closeChildWindow(this);
        return;
    }
    if (!g.mensaje.isEmpty())
        MsgBox(g.mensaje);
}

void frmImpFromPres::CmdSalir_Click() { closeChildWindow(this); }
