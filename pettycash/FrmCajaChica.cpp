#include "FrmCajaChica.h"

#include "ClArqueoCH.h"
#include "platform/forms/Amounts.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TrasGrabar.h"
#include "platform/forms/WindowRegistry.h"
#include "platform/sheet/SheetError.h"
#include "shell/DeConta.h"
#include "shell/ModConta.h"
#include "shell/Utilities.h"

#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {
Connection& con() { return deConta().ConConta; }

const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
const QString kCero = QStringLiteral("0.00");

constexpr int kColFecha = 1;
constexpr int kColFactura = 2;
constexpr int kColDescripcion = 3;
constexpr int kColValor = 4;

// The cash frame's figures hold the widest total: the frame, and so the
// window, is this much wider than designed (twips); the frames right of
// it keep their places from its right edge.
constexpr int kMasEfectivo = 1500;

// Captions: transparent, bold, dark red.
QLabel* rotulo(QWidget* parent, const QString& texto, const QRect& r, Qt::Alignment a = Qt::AlignLeft)
{
    auto* l = new QLabel(texto, parent);
    l->setGeometry(r);
    l->setAlignment(a | Qt::AlignVCenter);
    // The designed face where it exists, else a face of the same narrow cut.
    QFont f;
    f.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("Arial")});
    f.setPointSizeF(8.25);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, bgrColor(0x00000040));
    l->setPalette(p);
    return l;
}

// A figure: right-aligned, "0.00" until something is counted.
QLabel* cifra(QWidget* parent, const QString& nombre, const QRect& r, unsigned color = 0x00222222)
{
    auto* l = new QLabel(kCero, parent);
    l->setObjectName(nombre);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, bgrColor(color));
    l->setPalette(p);
    Amounts::fitAmountBox(l);
    return l;
}

// The total lines: a band of a darker grey, its text from the left.
QLabel* bandaTotal(QWidget* parent, const QString& texto, const QRect& r)
{
    return addBand(parent, texto, r, Qt::AlignLeft | Qt::AlignVCenter, 0x00424242);
}

QLineEdit* caja(QWidget* parent, const char* nombre, const QRect& r, int largo = 0)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nombre));
    e->setGeometry(r);
    if (largo > 0)
        e->setMaxLength(largo);
    return e;
}

// The print button's picture: a small printer.
QIcon iconoImpresora()
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x33, 0x33, 0x33), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10));             // the sheet going in
    p.setBrush(QColor(0x6B, 0x7B, 0x8C));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);   // the body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 19, 16, 10));            // the printed sheet
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
    return QIcon(pm);
}

// A voucher amount the totals read only in part ("75,50" counts 75) or not
// at all, or one past the limit, stays as typed, marked where it stands: a
// pale red ground and the reason as its tip, from the key that makes it so
// on.
const QColor kFondoIlegible(0xFF, 0xC8, 0xC8);

// Why the voucher amount of the grid's row (from 1) cannot be saved as
// typed; empty when it can.
QString faltaEnValor(const QString& texto, int fila)
{
    if (const std::optional<QString> excesivo = Arqueos::ImporteExcesivo(texto, Arqueos::CampoValorGasto(fila)))
        return *excesivo;
    if (!texto.trimmed().isEmpty() && !Arqueos::Dinero(texto))
        return Arqueos::ValorIlegible(texto);
    return {};
}

// The cell editor: the invoice and the description take at most what their
// columns hold; the amount is marked while it is typed.
class EditorGastos : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (index.column() == kColFactura)
                e->setMaxLength(Arqueos::kLargoFactura);
            else if (index.column() == kColDescripcion)
                e->setMaxLength(Arqueos::kLargoDescripcion);
            else if (index.column() == kColValor) {
                const QColor normal = e->palette().color(QPalette::Base);
                const int fila = index.row() + 1;
                QObject::connect(e, &QLineEdit::textChanged, e, [e, normal, fila](const QString& texto) {
                    const QString falta = faltaEnValor(texto, fila);
                    QPalette p = e->palette();
                    p.setColor(QPalette::Base, falta.isEmpty() ? normal : kFondoIlegible);
                    e->setPalette(p);
                    e->setToolTip(falta);
                });
            }
        }
        return w;
    }
};
} // namespace

FrmCajaChica::FrmCajaChica(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("FrmCajaChica"),
                     QStringLiteral(".::::: Arqueo de Caja Chica o Fondo Rotatorio :::::."), 15525 + kMasEfectivo, 9000);
    setProperty("closeBox", true);
    setProperty("minButton", true);
    // It places itself (at the top); the main window must not centre it after.
    setProperty("uncentred", true);

    lblTitulo = addTitleBand(this, QStringLiteral(".:::::  Arqueo de Caja Chica o Fondo Rotatorio ::::."),
                             twipsRect(3720, 0, 11895 + kMasEfectivo, 375));
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));

    LblId = new QLabel(this);
    LblId->setObjectName(QStringLiteral("LblId"));
    LblId->setGeometry(twipsRect(3960, 0, 735, 255));
    QFont negrita = LblId->font();
    negrita.setBold(true);
    LblId->setFont(negrita);
    QPalette ip = LblId->palette();
    ip.setColor(QPalette::WindowText, Qt::white);
    LblId->setPalette(ip);

    construyeBusqueda();
    construyeGenerales();
    construyeBilletes();
    construyeGastos();

    btnPrint = new QPushButton(this);
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setGeometry(twipsRect(2760, 8280, 855, 615));
    btnPrint->setIcon(iconoImpresora());
    btnPrint->setIconSize(QSize(32, 32));
    btnPrint->setToolTip(QStringLiteral("Imprimir el arqueo"));
    btnPrint->setStyleSheet(QStringLiteral("background-color: white;"));
    btnPrint->hide();

    // The surplus and the shortage hold the widest total.
    rotulo(this, QStringLiteral("Sobrante L."), twipsRect(7800 + kMasEfectivo, 8040, 1150, 255));
    TxtSobrante = caja(this, "TxtSobrante", twipsRect(9000 + kMasEfectivo, 7920, 2400, 285));
    rotulo(this, QStringLiteral("Faltante L."), twipsRect(11580 + kMasEfectivo, 8040, 1150, 255));
    TxtFaltante = caja(this, "TxtFaltante", twipsRect(12780 + kMasEfectivo, 7920, 2400, 285));
    for (QLineEdit* e : {TxtSobrante, TxtFaltante}) {
        e->setAlignment(Qt::AlignRight);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        Amounts::fitAmountBox(e);
    }

    CmdNuevo = addButton(this, QStringLiteral("CmdNuevo"), QStringLiteral("&Limpiar"), twipsRect(7800 + kMasEfectivo, 8400, 1095, 495));
    CmdGuardar = addButton(this, QStringLiteral("CmdGuardar"), QStringLiteral("&Guardar"), twipsRect(11760 + kMasEfectivo, 8400, 1095, 495));
    cmdCancelar = addButton(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), twipsRect(13080 + kMasEfectivo, 8400, 1095, 495));
    CmdSalir = addButton(this, QStringLiteral("CmdSalir"), QStringLiteral("&Salir"), twipsRect(14280 + kMasEfectivo, 8400, 1095, 495));
    // The buttons that discard what is typed do not first check it.
    for (QWidget* b : {static_cast<QWidget*>(CmdNuevo), static_cast<QWidget*>(cmdCancelar),
                       static_cast<QWidget*>(CmdSalir)})
        setCausesValidation(b, false);

    connect(CmdNuevo, &QPushButton::clicked, this, &FrmCajaChica::CmdNuevo_Click);
    connect(CmdGuardar, &QPushButton::clicked, this, &FrmCajaChica::CmdGuardar_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &FrmCajaChica::cmdCancelar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &FrmCajaChica::CmdSalir_Click);
    connect(btnPrint, &QPushButton::clicked, this, &FrmCajaChica::btnPrint_Click);

    // The design values: one blank in the names and the split boxes, every
    // figure "0.00", a new count that can be saved.
    TxtResponsable->setText(QStringLiteral(" "));
    TxtEmpleado->setText(QStringLiteral(" "));
    TxtSobrante->setText(QStringLiteral(" "));
    TxtFaltante->setText(QStringLiteral(" "));

    // Rules that follow the texts (connected after the design values).
    connect(SumDispo, &QLineEdit::textChanged, this, [this] { protege([this] { recalculaDiferencia(); }); });
    connect(GridCheques, &QTableWidget::cellChanged, this,
            [this](int fila, int col) { GridCheques_AfterEdit(fila, col); });
    alSalir(txtFecha, [this] { txtFecha_Leave(); });
    alSalir(TxtDe, [this] { TxtDe_Leave(); });
    alSalir(TxtHasta, [this] { TxtHasta_Leave(); });
    alSalir(SumDispo, [this] { SumDispo_Leave(); });
    for (int i = 0; i < CajaChica::kNumDenominaciones; ++i)
        alSalir(TxtCant[size_t(i)], [this, i] { Cantidad_Leave(i); });

    QList<QWidget*> orden = {txtFecha, TxtHora, TxtResponsable, TxtIdResp, TxtEmpleado, TxtIdEmp, TxtTestigos};
    for (QLineEdit* e : TxtCant)
        orden << e;
    orden << SumDispo << GridCheques << CmdNuevo << CmdGuardar << cmdCancelar << CmdSalir << btnPrint << TxtDe
          << TxtHasta << Listadescri;
    for (int i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    FormatGrid();
    CargaArqueos();
}

void FrmCajaChica::construyeBusqueda()
{
    FraBusqueda = new QGroupBox(QStringLiteral("Busqueda de Arqueos"), this);
    FraBusqueda->setObjectName(QStringLiteral("FraBusqueda"));
    FraBusqueda->setGeometry(twipsRect(0, 0, 3735, 8175));
    rotulo(FraBusqueda, QStringLiteral("Fecha desde"), twipsRect(120, 300, 1455, 255));
    TxtDe = caja(FraBusqueda, "TxtDe", twipsRect(120, 555, 1455, 285), 10);
    rotulo(FraBusqueda, QStringLiteral("Hasta"), twipsRect(1800, 300, 1455, 255));
    TxtHasta = caja(FraBusqueda, "TxtHasta", twipsRect(1800, 555, 1455, 285), 10);

    Listadescri = new QTreeWidget(FraBusqueda);
    Listadescri->setObjectName(QStringLiteral("Listadescri"));
    Listadescri->setGeometry(twipsRect(120, 960, 3495, 6615));
    Listadescri->setColumnCount(4);
    Listadescri->setHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Hora"), QStringLiteral("Responsable"),
                                  QStringLiteral("ID")});
    Listadescri->setRootIsDecorated(false);
    Listadescri->setUniformRowHeights(true);
    Listadescri->setAllColumnsShowFocus(true);
    Listadescri->setSelectionMode(QAbstractItemView::SingleSelection);
    Listadescri->setColumnWidth(0, twipsToPixels(1200));
    Listadescri->setColumnWidth(1, twipsToPixels(650));
    // Widths of fonts wider than the design's: the headings show whole.
    Listadescri->setColumnWidth(2, twipsToPixels(1200));
    Listadescri->setColumnWidth(3, twipsToPixels(400));
    Listadescri->viewport()->installEventFilter(this);

    rotulo(FraBusqueda, QStringLiteral("Total Arqueos:"), twipsRect(120, 7740, 1335, 255));
    Lbltotal = rotulo(FraBusqueda, QStringLiteral("0"), twipsRect(1500, 7740, 855, 255));
    Lbltotal->setObjectName(QStringLiteral("Lbltotal"));
}

void FrmCajaChica::construyeGenerales()
{
    auto* marco = new QGroupBox(QStringLiteral("Datos Generales"), this);
    marco->setObjectName(QStringLiteral("FraGenerales"));
    marco->setGeometry(twipsRect(7680 + kMasEfectivo, 480, 7815, 2415));
    rotulo(marco, QStringLiteral("Fecha:"), twipsRect(240, 225, 1275, 255));
    txtFecha = caja(marco, "txtFecha", twipsRect(240, 480, 1275, 285), 10);
    rotulo(marco, QStringLiteral("Hora:"), twipsRect(240, 825, 1095, 255));
    TxtHora = caja(marco, "TxtHora", twipsRect(240, 1080, 1095, 285), Arqueos::kLargoHora);
    // The identity boxes show their 14 characters whole; the names give
    // them the room.
    rotulo(marco, QStringLiteral("Nombre Responsable"), twipsRect(1680, 225, 4095, 255));
    TxtResponsable = caja(marco, "TxtResponsable", twipsRect(1680, 480, 4095, 285), Arqueos::kLargoNombre);
    rotulo(marco, QStringLiteral("Identidad:"), twipsRect(5880, 225, 1815, 255));
    TxtIdResp = caja(marco, "TxtIdResp", twipsRect(5880, 480, 1815, 285), Arqueos::kLargoIdentidad);
    rotulo(marco, QStringLiteral("Empleado Municipal que realizo arqueo"), twipsRect(1680, 825, 4095, 255));
    TxtEmpleado = caja(marco, "TxtEmpleado", twipsRect(1680, 1080, 4095, 285), Arqueos::kLargoNombre);
    rotulo(marco, QStringLiteral("Identidad:"), twipsRect(5880, 825, 1815, 255));
    TxtIdEmp = caja(marco, "TxtIdEmp", twipsRect(5880, 1080, 1815, 285), Arqueos::kLargoIdentidad);
    QLabel* testigos = rotulo(marco, QStringLiteral("Valores verificados en presencia de:"),
                              twipsRect(120, 1440, 1500, 600), Qt::AlignRight);
    testigos->setWordWrap(true);
    TxtTestigos = new QPlainTextEdit(marco);
    TxtTestigos->setObjectName(QStringLiteral("TxtTestigos"));
    TxtTestigos->setGeometry(twipsRect(1680, 1440, 6015, 765));
    TxtTestigos->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtTestigos->setTabChangesFocus(true);
}

void FrmCajaChica::construyeBilletes()
{
    auto* marco = new QGroupBox(QStringLiteral("Detalle de Billetes y Monedas"), this);
    marco->setObjectName(QStringLiteral("FraBilletes"));
    marco->setGeometry(twipsRect(3840, 480, 3735 + kMasEfectivo, 7815));
    // A count box shows the most pieces it takes whole ("999,999,999"); the
    // denomination beside it needs no more than "L. 500.00".
    rotulo(marco, QStringLiteral("Cantidad"), twipsRect(240, 360, 880, 255));
    rotulo(marco, QStringLiteral("Denominación "), twipsRect(1200, 360, 1200, 255), Qt::AlignRight);
    rotulo(marco, QStringLiteral("Valor"), twipsRect(2400, 360, 1095 + kMasEfectivo, 255), Qt::AlignHCenter);

    const auto& denominaciones = CajaChica::Denominaciones();
    for (int i = 0; i < CajaChica::kNumDenominaciones; ++i) {
        const CajaChica::Denominacion& d = denominaciones[size_t(i)];
        const int top = 720 + 360 * i;
        TxtCant[size_t(i)] = caja(marco, d.caja, twipsRect(240, top, 1320, 285));
        rotulo(marco, QString::fromUtf8(d.titulo), twipsRect(1560, top, 840, 285), Qt::AlignRight);
        Val[size_t(i)] = cifra(marco, QString::fromLatin1(d.etiqueta), twipsRect(2400, top - 45, 1095 + kMasEfectivo, 375));
    }

    auto* linea = new QFrame(marco);
    linea->setFrameShape(QFrame::HLine);
    linea->setGeometry(twipsRect(120, 5880, 3480 + kMasEfectivo, 30));

    rotulo(marco, QStringLiteral("Sumatoria Efectivo:"), twipsRect(120, 6060, 1995, 255), Qt::AlignRight);
    SumEfec = cifra(marco, QStringLiteral("SumEfec"), twipsRect(2160, 6000, 1335 + kMasEfectivo, 375));
    rotulo(marco, QStringLiteral("Sumatoria Gastos:"), twipsRect(120, 6420, 1995, 255), Qt::AlignRight);
    SumCheques = cifra(marco, QStringLiteral("SumCheques"), twipsRect(2160, 6360, 1335 + kMasEfectivo, 375));
    bandaTotal(marco, QStringLiteral("    TOTAL"), twipsRect(0, 6720, 3735 + kMasEfectivo, 255));
    SumTotal = cifra(marco, QStringLiteral("SumTotal"), twipsRect(2160, 6720, 1335 + kMasEfectivo, 255), 0x00FFE7E3);
    rotulo(marco, QStringLiteral("Fondo Asignado"), twipsRect(120, 7065, 2295, 255), Qt::AlignRight);
    SumDispo = caja(marco, "SumDispo", twipsRect(2520, 7050, 975 + kMasEfectivo, 285));
    SumDispo->setAlignment(Qt::AlignRight);
    rotulo(marco, QStringLiteral("Diferencia"), twipsRect(120, 7500, 1995, 255), Qt::AlignRight);
    SumDif = cifra(marco, QStringLiteral("SumDif"), twipsRect(2160, 7440, 1335 + kMasEfectivo, 375));
}

void FrmCajaChica::construyeGastos()
{
    auto* marco = new QGroupBox(QStringLiteral("Relación de Gastos Segun Comprobantes"), this);
    marco->setObjectName(QStringLiteral("FraGastos"));
    marco->setGeometry(twipsRect(7680 + kMasEfectivo, 3000, 7815, 4695));

    GridCheques = new QTableWidget(marco);
    GridCheques->setObjectName(QStringLiteral("GridCheques"));
    GridCheques->setGeometry(twipsRect(120, 240, 7575, 3975));
    GridCheques->setItemDelegate(new EditorGastos(GridCheques));
    GridCheques->verticalHeader()->hide();
    GridCheques->verticalHeader()->setDefaultSectionSize(twipsToPixels(255));
    GridCheques->setSelectionMode(QAbstractItemView::SingleSelection);
    GridCheques->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                                 | QAbstractItemView::DoubleClicked);
    // A click on the current cell opens it too, keeping what is typed at once.
    editOnClickOfCurrentCell(GridCheques);

    bandaTotal(marco, QStringLiteral("                    TOTAL  "), twipsRect(120, 4320, 7575, 255));
    // The vouchers' total ends under the amount column.
    SumChk = cifra(marco, QStringLiteral("SumChk"), twipsRect(7695 - 2550, 4320, 2550, 255), 0x00FFE7E3);
}

void FrmCajaChica::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Centred across the main window's client area, at its top.
    if (!placed_) {
        placed_ = true;
        Utilities::CentraForm(this);
        QWidget* marco = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        marco->move(marco->x(), twipsToPixels(6));
    }
}

bool FrmCajaChica::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == Listadescri->viewport() && e->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        Listadescri_Click();
    return QWidget::eventFilter(watched, e);
}

// ------------------------------------------------------------------ helpers

void FrmCajaChica::alSalir(QWidget* campo, std::function<void()> regla)
{
    onLeave(campo, [this, regla = std::move(regla)] {
        if (!retornando_)
            regla();
    });
}

void FrmCajaChica::devuelveFoco(QWidget* campo)
{
    rechazado_ = true;
    const QScopedValueRollback<bool> quieto(retornando_, true);
    campo->setFocus(Qt::OtherFocusReason);
}

bool FrmCajaChica::completaFecha(QLineEdit* caja)
{
    const QString completa = Utilities::FormateaFecha(caja->text());
    if (!completa.isEmpty() && completa != caja->text())
        caja->setText(completa);
    if (Utilities::LeeFecha(caja->text()).isValid())
        return true;
    MsgBox(Arqueos::kFechaInvalida);
    devuelveFoco(caja);
    return false;
}

void FrmCajaChica::protege(const std::function<void()>& regla)
{
    try {
        regla();
    } catch (const CajaChica::Desbordamiento& e) {
        MsgBox(e.description());
    }
}

QString FrmCajaChica::celda(int fila, int col) const
{
    const QTableWidgetItem* it = GridCheques->item(fila, col);
    return it ? it->text() : QString();
}

void FrmCajaChica::marcaValor(int fila)
{
    QTableWidgetItem* it = GridCheques->item(fila, kColValor);
    if (!it)
        return;
    // Typed or loaded, an amount stands at the right of its column.
    it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (const QString falta = faltaEnValor(it->text(), fila + 1); !falta.isEmpty()) {
        it->setBackground(kFondoIlegible);
        it->setToolTip(falta);
    } else {
        it->setData(Qt::BackgroundRole, QVariant());
        it->setToolTip(QString());
    }
}

void FrmCajaChica::ponCelda(int fila, int col, const QString& texto)
{
    QTableWidgetItem* it = GridCheques->item(fila, col);
    if (!it) {
        it = new QTableWidgetItem;
        GridCheques->setItem(fila, col, it);
    }
    it->setText(texto);
}

// ------------------------------------------------------------ totals chain

QString FrmCajaChica::sumaEfectivo() const
{
    QList<QString> textos;
    for (const QLabel* l : Val)
        textos << l->text();
    return CajaChica::SumaCifras(textos);
}

void FrmCajaChica::ponSumChk(const QString& t)
{
    SumChk->setText(t);
    ponSumCheques(SumChk->text());
}

void FrmCajaChica::ponSumCheques(const QString& t)
{
    SumCheques->setText(t);
    ponSumTotal(CajaChica::Suma(SumEfec->text(), SumCheques->text()));
}

void FrmCajaChica::ponSumEfec(const QString& t)
{
    SumEfec->setText(t);
    ponSumTotal(CajaChica::Suma(SumEfec->text(), SumCheques->text()));
}

void FrmCajaChica::ponSumTotal(const QString& t)
{
    SumTotal->setText(t);
    recalculaDiferencia();
}

void FrmCajaChica::recalculaDiferencia()
{
    ponSumDif(CajaChica::Diferencia(SumTotal->text(), SumDispo->text()));
}

void FrmCajaChica::ponSumDif(const QString& t)
{
    SumDif->setText(t);
    const CajaChica::Reparto r = CajaChica::Reparte(t);
    TxtSobrante->setText(r.sobrante);
    TxtFaltante->setText(r.faltante);
}

void FrmCajaChica::sueltaArqueo()
{
    corrige_.reset();
    ponLblId(QString());
}

void FrmCajaChica::ponLblId(const QString& t)
{
    // The rule follows a change of the key only: emptying an empty key (a
    // click in an empty list) leaves "&Guardar" as the clearing left it.
    if (LblId->text() == t)
        return;
    LblId->setText(t);
    // A count being corrected is saved, not printed: the sheet would show
    // the count as stored, not as typed.
    const bool guardable = t.isEmpty() || corrige_;
    btnPrint->setVisible(!guardable);
    CmdGuardar->setEnabled(guardable);
}

// -------------------------------------------------------------- leave rules

void FrmCajaChica::txtFecha_Leave()
{
    if (txtFecha->text().isEmpty())
        return;
    if (!completaFecha(txtFecha))
        return;
    try {
        // The month as it stands now: another workstation may have closed
        // one since the window opened, which the user hears first.
        const std::optional<Arqueos::Periodo> periodo = ModConta::MesVigenteAvisado(con());
        if (!periodo) {
            MsgBox(Arqueos::kSinParametros);
            devuelveFoco(txtFecha);
            return;
        }
        if (const std::optional<QString> fuera =
                Arqueos::FueraDelPeriodo(Utilities::LeeFecha(txtFecha->text()), *periodo)) {
            MsgBox(*fuera);
            devuelveFoco(txtFecha);
        }
    } catch (const DbError& e) {
        MsgBox(e.description());
        devuelveFoco(txtFecha);
    }
}

void FrmCajaChica::TxtDe_Leave()
{
    if (!TxtDe->text().isEmpty())
        completaFecha(TxtDe);
}

void FrmCajaChica::TxtHasta_Leave()
{
    if (TxtHasta->text().isEmpty())
        return;
    if (!completaFecha(TxtHasta))
        return;
    if (!TxtDe->text().isEmpty())
        BuscaArqueos();
}

void FrmCajaChica::Cantidad_Leave(int fila)
{
    protege([&] {
        Val[size_t(fila)]->setText(CajaChica::ValorDenominacion(TxtCant[size_t(fila)]->text(), fila));
        ponSumEfec(sumaEfectivo());
    });
}

void FrmCajaChica::SumDispo_Leave()
{
    protege([this] {
        const QString patron = CajaChica::PatronFondo(SumDispo->text());
        if (patron != SumDispo->text())
            SumDispo->setText(patron);
    });
    // A fund past the limit is refused here, as the save would refuse it.
    if (const std::optional<QString> excesivo = Arqueos::ImporteExcesivo(SumDispo->text(), Arqueos::kCampoFondo)) {
        MsgBox(*excesivo);
        devuelveFoco(SumDispo);
    }
}

void FrmCajaChica::GridCheques_AfterEdit(int fila, int col)
{
    sumaGastos();
    // A voucher amount past the limit is refused in its cell, as the save
    // would refuse it. The grid ends the edit (and a Tab moves on) after
    // this: the cell takes the focus back once it has.
    if (col != kColValor)
        return;
    if (const std::optional<QString> excesivo =
            Arqueos::ImporteExcesivo(celda(fila, col), Arqueos::CampoValorGasto(fila + 1))) {
        rechazado_ = true;
        MsgBox(*excesivo);
        QTimer::singleShot(0, this, [this, fila, col] {
            GridCheques->setCurrentCell(fila, col);
            devuelveFoco(GridCheques);
        });
    }
}

void FrmCajaChica::sumaGastos()
{
    // The pass's own writes into the grid do not start it again.
    const QSignalBlocker quieto(GridCheques);
    protege([this] {
        ponSumChk(kCero);
        for (int f = 0; f < GridCheques->rowCount(); ++f) {
            marcaValor(f);
            if (!celda(f, kColValor).isEmpty())
                ponSumChk(CajaChica::Suma(SumChk->text(), celda(f, kColValor)));
            // A date is completed only into a day of the calendar; anything
            // else stays as typed, for the save to name its row, instead of
            // showing as a date (31/02/2026) or being emptied unseen.
            if (!celda(f, kColFecha).isEmpty()) {
                const QString completa = Utilities::FormateaFecha(celda(f, kColFecha));
                if (completa != celda(f, kColFecha) && Utilities::LeeFecha(completa).isValid())
                    ponCelda(f, kColFecha, completa);
            }
        }
        // A description longer than its column shows on more lines.
        growRowsForLongTexts(GridCheques);
    });
}

// ------------------------------------------------------------------ states

void FrmCajaChica::FormatGrid()
{
    const QSignalBlocker quieto(GridCheques);
    GridCheques->setColumnCount(5);
    GridCheques->clearContents();
    GridCheques->setRowCount(0);
    GridCheques->setHorizontalHeaderLabels({QString(), QStringLiteral("Fecha"), QStringLiteral("Factura o Recibo"),
                                            QStringLiteral("Descripcion del Gasto"), QStringLiteral("Valor")});
    // "Factura o Recibo" whole at today's fonts; the description gives the room.
    const int anchos[] = {0, 1220, 1600, 2940, 1420};
    for (int c = 0; c < 5; ++c)
        GridCheques->setColumnWidth(c, twipsToPixels(anchos[c]));
    GridCheques->setColumnHidden(0, true);
    // The amounts take the room of the widest line; the description what is
    // left.
    fitAmountColumns(GridCheques, {kColValor}, kColDescripcion);
    GridCheques->setRowCount(kFilasGastos);
    GridCheques->setCurrentCell(0, kColFecha);
}

void FrmCajaChica::LimpiaCampos()
{
    // What was on screen goes, and with it any save of it still to be
    // looked for.
    incierta_.olvida();
    corrige_.reset();
    txtFecha->clear();
    for (QLineEdit* e : TxtCant)
        e->clear();
    for (QLineEdit* e : {TxtHora, TxtResponsable, TxtIdResp, TxtEmpleado, TxtIdEmp})
        e->clear();
    TxtTestigos->clear();
    ponLblId(QString());
    TxtSobrante->clear();
    TxtFaltante->clear();
    for (QLabel* l : Val)
        l->setText(kCero);
    // The fund goes before the sums, so that no step of the clearing works
    // with the old fund.
    {
        const QSignalBlocker quieto(SumDispo);
        SumDispo->clear();
    }
    for (QLabel* l : {SumChk, SumCheques, SumEfec})
        l->setText(kCero);
    ponSumTotal(kCero);
    FormatGrid();
    CmdGuardar->setEnabled(false);
}

// The buttons that clear or close the window ask first when a count typed
// and not saved would go with it, as closing the module does; "No" leaves
// everything as it was.
void FrmCajaChica::CmdNuevo_Click()
{
    if (!confirmDropWork(this, QStringLiteral("limpia la ventana"), QStringLiteral("limpiarla")))
        return;
    LimpiaCampos();
    CmdGuardar->setEnabled(true);
}

void FrmCajaChica::cmdCancelar_Click()
{
    if (!confirmDropWork(this, QStringLiteral("limpia la ventana"), QStringLiteral("limpiarla")))
        return;
    LimpiaCampos();
}

void FrmCajaChica::CmdSalir_Click()
{
    if (!confirmCloseWindow(this))
        return;
    closeChildWindow(this);
}

// -------------------------------------------------------------------- save

Arqueos::Textos FrmCajaChica::textos() const
{
    Arqueos::Textos t;
    t.fecha = txtFecha->text();
    t.hora = TxtHora->text();
    t.responsable = TxtResponsable->text();
    t.idResponsable = TxtIdResp->text();
    t.empleado = TxtEmpleado->text();
    t.idEmpleado = TxtIdEmp->text();
    t.testigos = TxtTestigos->toPlainText();
    t.fondo = SumDispo->text();
    for (int i = 0; i < CajaChica::kNumDenominaciones; ++i)
        t.cantidades[size_t(i)] = TxtCant[size_t(i)]->text();
    for (int f = 0; f < GridCheques->rowCount(); ++f)
        t.filas.append({celda(f, kColFecha), celda(f, kColFactura), celda(f, kColDescripcion), celda(f, kColValor)});
    return t;
}

bool FrmCajaChica::hasUnsavedWork() const
{
    // A stored count is shown for reading only: nothing of it can be saved;
    // one being corrected, while it differs from what its save stored.
    if (!LblId->text().isEmpty())
        return corrige_ && (cellBeingTyped(GridCheques) || textos() != corrige_->enviados);
    if (cellBeingTyped(GridCheques))
        return true;
    const Arqueos::Textos t = textos();
    QStringList escritos = {t.fecha, t.hora, t.responsable, t.idResponsable, t.empleado, t.idEmpleado, t.testigos,
                            t.fondo};
    for (const QString& c : t.cantidades)
        escritos << c;
    for (const Arqueos::Textos::Fila& f : t.filas)
        escritos << f.fecha << f.factura << f.descripcion << f.valor;
    for (const QString& e : escritos)
        if (!e.trimmed().isEmpty())
            return true;
    return false;
}

void FrmCajaChica::enfoca(const Arqueos::Rechazo& r)
{
    QWidget* campo = txtFecha;
    switch (r.campo) {
    case Arqueos::Campo::Fecha: campo = txtFecha; break;
    case Arqueos::Campo::Hora: campo = TxtHora; break;
    case Arqueos::Campo::Responsable: campo = TxtResponsable; break;
    case Arqueos::Campo::IdResponsable: campo = TxtIdResp; break;
    case Arqueos::Campo::Empleado: campo = TxtEmpleado; break;
    case Arqueos::Campo::IdEmpleado: campo = TxtIdEmp; break;
    case Arqueos::Campo::Fondo: campo = SumDispo; break;
    case Arqueos::Campo::Cantidad: campo = TxtCant.at(size_t(r.indice)); break;
    case Arqueos::Campo::GastoFecha:
    case Arqueos::Campo::GastoValor:
        GridCheques->setCurrentCell(r.indice - 1, r.campo == Arqueos::Campo::GastoFecha ? kColFecha : kColValor);
        campo = GridCheques;
        break;
    }
    devuelveFoco(campo);
}

void FrmCajaChica::CmdGuardar_Click()
{
    // The button takes the focus first, as a click gives it: the field being
    // left runs its rule (a count typed just before is valued, a cell being
    // typed is committed); a field that refuses keeps the focus and the save
    // stops there.
    rechazado_ = false;
    CmdGuardar->setFocus(Qt::OtherFocusReason);
    if (rechazado_ || !CmdGuardar->isEnabled())
        return;

    // A save of this count whose answer was lost is looked for first:
    // stored, it is not stored again, and what was typed since stays to be
    // saved.
    UnaVez<Arqueos::Textos> v;
    v.registro = Arqueos::kRegistro;
    v.genero = Genero::Masculino;
    v.boton = QStringLiteral("Guardar");
    v.pantalla = [this] { return textos(); };
    v.diferencias = [this](const Arqueos::Textos& enviados) {
        const Arqueos::Partes ahora = Arqueos::PartesDe(textos());
        const Arqueos::Partes antes = Arqueos::PartesDe(enviados);
        return Distintos(ahora.nombres.size() >= antes.nombres.size() ? ahora.nombres : antes.nombres, antes.textos,
                         ahora.textos);
    };
    v.graba = [this] { guarda(); };
    v.desdeGrabado = [this] {
        const Arqueos::Grabado* g = incierta_.grabado<Arqueos::Grabado>();
        return DesdeGrabado{g ? Arqueos::EstadoDesdeGrabado(con(), *g) : EstadoFila::SinCambios, {}};
    };
    // The saved state: the window cleared, as after a save.
    v.muestra = [this] { LimpiaCampos(); };
    v.muestraElRegistro = false;
    v.sigueEditando = [this] { sigueEditando(); };
    // Nothing stored is left to correct.
    v.comoNoGrabado = [this] { sueltaArqueo(); };
    GrabaUnaVez(incierta_, con(), v);
}

void FrmCajaChica::guarda()
{
    const Arqueos::Textos t = textos();
    try {
        // A month another workstation closed meanwhile is said before the
        // count's date is tested against the month now in process.
        ModConta::MesVigenteAvisado(con());
        Arqueos::Arqueo arqueo;
        if (const std::optional<Arqueos::Rechazo> r = Arqueos::Revisa(con(), t, arqueo)) {
            MsgBox(r->mensaje);
            enfoca(*r);
            return;
        }
        WaitCursor espera;
        if (corrige_)
            Arqueos::Reescribe(con(), corrige_->grabado, arqueo, &incierta_);
        else
            Arqueos::Guarda(con(), arqueo, &incierta_);
    } catch (const DbRowGone& e) {
        // The count being corrected is no longer stored.
        MsgBox(e.description());
        sueltaArqueo();
        return;
    } catch (const DbError& e) {
        // Nothing was stored, or (the answer lost) it is not known: the
        // count stays on screen to be saved again.
        MsgBox(e.description());
        return;
    }
    MsgBox(Arqueos::kGuardado);
    LimpiaCampos();
}

void FrmCajaChica::sigueEditando()
{
    const Arqueos::Grabado* grabado = incierta_.grabado<Arqueos::Grabado>();
    const Arqueos::Textos* enviados = incierta_.enviado<Arqueos::Textos>();
    if (!grabado || !enviados)
        return;
    // The screen keeps what was typed; the count it corrects is the one that
    // save stored, as it stored it: a change made to it elsewhere since is
    // refused at the next "&Guardar".
    corrige_ = Correccion{*grabado, *enviados};
    ponLblId(QString::number(grabado->id));
}

// ------------------------------------------------------------- list, reopen

void FrmCajaChica::muestraLista(const QVector<Arqueos::Resumen>& filas)
{
    Listadescri->clear();
    for (const Arqueos::Resumen& r : filas) {
        auto* it = new QTreeWidgetItem(Listadescri);
        it->setText(0, r.fecha.isValid() ? r.fecha.toString(kFormatoFecha) : QString());
        it->setText(1, r.hora);
        it->setText(2, r.responsable);
        it->setText(3, QString::number(r.id));
    }
    Lbltotal->setText(QString::number(filas.size()));
}

void FrmCajaChica::CargaArqueos()
{
    try {
        const std::optional<Arqueos::Periodo> periodo = ModConta::MesVigenteAvisado(con());
        if (!periodo) {
            muestraLista({});
            MsgBox(Arqueos::kSinParametros);
            return;
        }
        muestraLista(Arqueos::Lista(con(), periodo->inicio, periodo->fin));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void FrmCajaChica::BuscaArqueos()
{
    const QDate desde = Utilities::LeeFecha(TxtDe->text());
    const QDate hasta = Utilities::LeeFecha(TxtHasta->text());
    for (auto [fecha, caja] : {std::pair{desde, TxtDe}, std::pair{hasta, TxtHasta}}) {
        if (!fecha.isValid()) {
            // The list shown stays.
            MsgBox(Arqueos::kFechaInvalida);
            devuelveFoco(caja);
            return;
        }
    }
    try {
        muestraLista(Arqueos::Lista(con(), desde, hasta));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void FrmCajaChica::Listadescri_Click()
{
    if (Listadescri->topLevelItemCount() == 0) {
        LimpiaCampos();
        ponSumEfec(QStringLiteral("0"));
        return;
    }
    CargaDatos();
}

void FrmCajaChica::CargaDatos()
{
    const QTreeWidgetItem* item = Listadescri->currentItem();
    // The count is read before the screen changes: when the database cannot
    // answer, what the window shows (and what was typed into it) stays.
    std::optional<Arqueos::Guardado> leido;
    if (item) {
        try {
            leido = Arqueos::Lee(con(), item->text(3).toLongLong());
        } catch (const DbError& e) {
            MsgBox(e.description());
            return;
        }
    }
    LimpiaCampos();
    ponSumEfec(QStringLiteral("0"));
    if (!leido)
        return;
    try {
        Arqueos::Guardado& g = *leido;
        if (g.generales.isEOF())
            return;
        const Recordset& h = g.generales;
        const QDate fecha = h.date(QStringLiteral("Fecha"));
        txtFecha->setText(fecha.isValid() ? fecha.toString(kFormatoFecha) : QString());
        TxtHora->setText(h.text(QStringLiteral("Hora")));
        TxtResponsable->setText(h.text(QStringLiteral("Responsable")));
        TxtIdResp->setText(h.text(QStringLiteral("IdResponsable")));
        TxtEmpleado->setText(h.text(QStringLiteral("NombreEmpleado")));
        TxtIdEmp->setText(h.text(QStringLiteral("IdEmpleado")));
        TxtTestigos->setPlainText(h.text(QStringLiteral("Testigos")));
        // Each box shows the start of what it holds.
        for (QLineEdit* e : {txtFecha, TxtHora, TxtResponsable, TxtIdResp, TxtEmpleado, TxtIdEmp})
            e->setCursorPosition(0);
        protege([&] {
            SumDispo->setText(h.isNull(QStringLiteral("Disponibilidad"))
                                  ? QString()
                                  : h.money(QStringLiteral("Disponibilidad")).formatFull());
        });
        ponLblId(QString::number(h.integer(QStringLiteral("IdGenerales"))));

        protege([&] {
            for (Recordset& b = g.billetes; !b.isEOF(); b.MoveNext()) {
                const int i = CajaChica::FilaDeDenominacion(b.money(QStringLiteral("denominacion")));
                if (i < 0)
                    continue;
                TxtCant[size_t(i)]->setText(b.isNull(QStringLiteral("Cantidad"))
                                                ? QString()
                                                : QString::number(b.integer(QStringLiteral("Cantidad"))));
                Val[size_t(i)]->setText(CajaChica::ValorDenominacion(TxtCant[size_t(i)]->text(), i));
            }

            const QSignalBlocker quieto(GridCheques);
            int f = 0;
            for (Recordset& v = g.gastos; !v.isEOF(); v.MoveNext(), ++f) {
                // A count stored by other means may hold more vouchers than the grid's rows.
                if (f >= GridCheques->rowCount())
                    GridCheques->insertRow(GridCheques->rowCount());
                const QDate dia = v.date(QStringLiteral("Fecha"));
                ponCelda(f, kColFecha, dia.isValid() ? dia.toString(kFormatoFecha) : QString());
                ponCelda(f, kColFactura, v.text(QStringLiteral("Factura")));
                ponCelda(f, kColDescripcion, v.text(QStringLiteral("DescGasto")));
                ponCelda(f, kColValor,
                         v.isNull(QStringLiteral("valor")) ? QString() : v.money(QStringLiteral("valor")).formatFull());
                marcaValor(f);
                if (!celda(f, kColValor).isEmpty())
                    ponSumChk(CajaChica::Suma(SumChk->text(), celda(f, kColValor)));
            }
            fitAmountColumns(GridCheques, {kColValor}, kColDescripcion);
            growRowsForLongTexts(GridCheques);
            ponSumEfec(sumaEfectivo());
        });
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void FrmCajaChica::btnPrint_Click()
{
    try {
        WaitCursor espera;
        ClArqueoCH reporte;
        reporte.CrearReporte(LblId->text().toLongLong());
        reporte.SendToExcel();
    } catch (const sheet::SheetError& e) {
        MsgBox(e.description());
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}
