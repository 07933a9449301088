/*
 * Shows one budget expense transaction, read for sDoc and dFecha, and lets the user name the
 * journal account to go with it. Form_Load reads the transaction, and CargaDetalle fills the
 * disabled header boxes and the grid and computes total_. The account box is checked on leaving it
 * and again by Aceptar, which hands back the account, the "Data" marker and the total through
 * RetornoSeleccion; Cancelar empties all three. RetornoSeleccion also carries a pick into this
 * dialog: Form_Activate registers the dialog as the return target and takes a "Data" answer, and
 * both cierra and the destructor drop that registration.
 */
#include "frmTrPresEg.h"

#include "VentanaTraslado.h"
#include "catalog/RetornoSeleccion.h"
#include "platform/forms/Amounts.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/ModConta.h"

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {
// This is shown when the typed code has no name in the chart; the box is then cleared.
const QString kNoEncontrada = QStringLiteral("Cuenta Contable no encontrada..!");
const QString kFormatoTotal = QStringLiteral("#,##0.00");

// The grid as designed, 7440 twips wide; 300 more when the lines need a
// scroll bar.
constexpr int kAnchoGrid = 7440;
// This width is used when lineasDelUltimo exceeds kLineasSinBarra: 7 gives 7740 twips, while 6
// keeps 7440.
constexpr int kAnchoGridAncho = 7740;
constexpr int kLineasSinBarra = 6;

// The grid's columns in display order; Columnas is their count, four.
enum Columna { ColCodigo, ColDescripcion, ColValor, ColTasa, Columnas };
} // namespace

frmTrPresEg::frmTrPresEg(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmTrPresEg"),
                     QStringLiteral("Detalle de Transaccion Presupuestaria (Egresos)"), 8430, 6990);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 60, 8175, 5880));
    Frame1->setFrameStyle(QFrame::Box | QFrame::Sunken);

    auto etiqueta = [this](const char* name, const QString& text, int top) {
        auto* l = new QLabel(text, Frame1);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(twipsRect(60, top, 2340, 285));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // The header boxes are disabled: they only show the transaction and take neither input nor
    // focus.
    auto caja = [this](const char* name, int top, int width) {
        auto* e = new QLineEdit(Frame1);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(twipsRect(2520, top, width, 315));
        e->setEnabled(false);
        return e;
    };
    Label1 = etiqueta("Label1", QStringLiteral("Fecha:"), 270);
    txtFecha = caja("txtFecha", 255, 1335);
    Label2 = etiqueta("Label2", QStringLiteral("Detalle del Movimiento:"), 660);
    txtDetalle = caja("txtDetalle", 645, 5415);
    Label5 = etiqueta("Label5", QStringLiteral("Tipo de Documento:"), 1050);
    txtTipo = caja("txtTipo", 1035, 615);
    Label3 = etiqueta("Label3", QStringLiteral("Documento #:"), 1440);
    txtNumDoc = caja("txtNumDoc", 1425, 1935);
    Label4 = etiqueta("Label4", QStringLiteral("Referencia #:"), 1830);
    txtReferencia = caja("txtReferencia", 1815, 1935);

    Frame2 = new QFrame(Frame1);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(120, 2250, 7935, 2970));
    Frame2->setFrameStyle(QFrame::Box | QFrame::Sunken);
    flex = new QTableWidget(Frame2);
    flex->setObjectName(QStringLiteral("flex"));
    flex->setGeometry(twipsRect(120, 150, kAnchoGrid, 2175));
    VentanaTraslado::preparaRejilla(flex);

    Label6 = new QLabel(QStringLiteral("TOTAL"), Frame2);
    Label6->setObjectName(QStringLiteral("Label6"));
    Label6->setGeometry(twipsRect(4440, 2460, 1215, 315));
    Label6->setAlignment(Qt::AlignCenter);
    Label6->setStyleSheet(QStringLiteral("background-color: palette(highlight); color: white; font-weight: bold;"));
    lblTotal = new QLabel(Frame2);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    lblTotal->setGeometry(twipsRect(5760, 2460, 1800, 315));
    lblTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblTotal->setStyleSheet(QStringLiteral(
        "background-color: black; color: white; font-weight: bold; border: 1px solid gray; padding-right: 3px;"));
    // The total holds the widest total, reaching left; its caption before it.
    Amounts::fitAmountBox(lblTotal);
    // fitAmountBox has already sized lblTotal, so the caption is moved to end 105 twips before it,
    // whatever width the total took.
    Label6->move(lblTotal->x() - twipsToPixels(105) - Label6->width(), Label6->y());

    Label7 = etiqueta("Label7", QStringLiteral("Cuenta Contable:"), 5370);
    txtCtaContable = new QLineEdit(Frame1);
    txtCtaContable->setObjectName(QStringLiteral("txtCtaContable"));
    txtCtaContable->setGeometry(twipsRect(2520, 5355, 1935, 315));
    // The filter passes this box's events to Retorno::abreListaConF5.
    txtCtaContable->installEventFilter(this);
    // Leaving the box runs the check, where an unknown code is reported and cleared.
    onLeave(txtCtaContable, [this] { ValidaCuenta(); });

    btn_Aceptar = addButton(this, QStringLiteral("btn_Aceptar"), QStringLiteral("Aceptar"),
                            twipsRect(5220, 6060, 1455, 435));
    btn_Cancelar = addButton(this, QStringLiteral("btn_Cancelar"), QStringLiteral("Cancelar"),
                             twipsRect(6780, 6060, 1455, 435));
    // Leaving the account for "Cancelar" checks nothing: it hands nothing back.
    setCausesValidation(btn_Cancelar, false);
    connect(btn_Aceptar, &QPushButton::clicked, this, &frmTrPresEg::btn_Aceptar_Click);
    connect(btn_Cancelar, &QPushButton::clicked, this, &frmTrPresEg::btn_Cancelar_Click);
    setCancelButton(this, btn_Cancelar);

    FormatGrid();
    // Only the account and the two buttons are in the tab chain, because the header boxes are
    // disabled.
    setTabOrder(txtCtaContable, btn_Aceptar);
    setTabOrder(btn_Aceptar, btn_Cancelar);
    txtCtaContable->setFocus();
}

// A dialog destroyed without going through cierra still drops its return-target registration.
frmTrPresEg::~frmTrPresEg() { Retorno::clearTarget(this); }

void frmTrPresEg::FormatGrid()
{
    // clear also drops the header items, so the headings are set again below.
    flex->clear();
    flex->setColumnCount(Columnas);
    flex->setRowCount(1);
    const QStringList titulos{QStringLiteral("Cuenta Egreso"), QStringLiteral("Descripción"), QStringLiteral("Valor"),
                              QString()};
    flex->setHorizontalHeaderLabels(titulos);
    flex->horizontalHeaderItem(ColCodigo)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    flex->horizontalHeaderItem(ColValor)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Each heading padded with blanks to the width of its column's content.
    const QFontMetrics fm(flex->font());
    // leftJustified pads each heading with blanks to this many characters: "Valor" becomes 22
    // characters wide, and the column gets that width plus 8 pixels. The fourth column keeps its
    // default width.
    const int relleno[] = {25, 91, 22};
    for (int c = 0; c < 3; ++c)
        flex->setColumnWidth(c, fm.horizontalAdvance(titulos[c].leftJustified(relleno[c])) + 8);
    fitAmountColumns(flex, {ColValor});
}

void frmTrPresEg::Form_Load()
{
    try {
        const TransaccionPresupuestaria::Movimiento m = TransaccionPresupuestaria::Lee(deConta().ConConta, sDoc, dFecha);
        // When nothing is found, the boxes, the grid and the total stay as FormatGrid and the
        // constructor left them.
        if (m.encontrado)
            CargaDetalle(m);
    } catch (const DbError& e) {
        // A failed read is only reported; the dialog stays open with nothing loaded.
        MsgBox(e.description());
    }
}

void frmTrPresEg::CargaDetalle(const TransaccionPresupuestaria::Movimiento& m)
{
    // An invalid date shows as an empty box.
    txtFecha->setText(m.fecha.isValid() ? m.fecha.toString(QStringLiteral("dd/MM/yyyy")) : QString());
    txtDetalle->setText(m.detalle);
    txtTipo->setText(m.tipo);
    txtNumDoc->setText(m.numero);
    txtReferencia->setText(m.referencia);

    // The lines are kept so that CalculaTotal sums them rather than the grid text.
    lineas_ = m.lineas;
    // One row per line, and the empty row the grid always ends with.
    flex->setRowCount(int(lineas_.size()) + 1);
    for (int r = 0; r < lineas_.size(); ++r) {
        const TransaccionPresupuestaria::Linea& l = lineas_[r];
        // TransaccionPresupuestaria formats the value and the rate; both columns are right-aligned
        // below.
        const QString celdas[Columnas] = {l.cuentaEgreso, l.descripcion, TransaccionPresupuestaria::Valor(l),
                                          TransaccionPresupuestaria::Tasa(l)};
        for (int c = 0; c < Columnas; ++c) {
            auto* item = new QTableWidgetItem(celdas[c]);
            if (c == ColValor || c == ColTasa)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            flex->setItem(r, c, item);
        }
    }
    fitAmountColumns(flex, {ColValor});
    const QRect g = flex->geometry();
    // The width follows lineasDelUltimo, not the number of rows just written.
    flex->setGeometry(g.x(), g.y(), twipsToPixels(m.lineasDelUltimo > kLineasSinBarra ? kAnchoGridAncho : kAnchoGrid),
                      g.height());
    CalculaTotal();
}

void frmTrPresEg::CalculaTotal()
{
    // This total is the amount Aceptar hands back with the account.
    total_ = TransaccionPresupuestaria::Total(lineas_);
    lblTotal->setText(total_.format(kFormatoTotal));
}

QString frmTrPresEg::DescripcionCuentaEgreso(const QString& codigo)
{
    return TransaccionPresupuestaria::DescripcionCuentaEgreso(deConta().ConConta, codigo);
}

// A database failure counts as invalid here, the same as an unknown code.
bool frmTrPresEg::ValidaCuenta() { return revisaCuenta().value_or(false); }

std::optional<bool> frmTrPresEg::revisaCuenta()
{
    const QString cuenta = txtCtaContable->text();
    // A blank code passes, and Aceptar then hands back the text as typed.
    if (cuenta.trimmed().isEmpty())
        return true;
    try {
        // Only the answer "Error" counts as a missing code; any other answer accepts the code.
        if (ModConta::NombreCuenta(cuenta) != QLatin1String("Error"))
            return true;
    } catch (const DbError& e) {
        // The database could not say: the code stays as typed, to be
        // checked again.
        MsgBox(e.description());
        return std::nullopt;
    }
    // Once the box is cleared, the next leave finds it blank and passes.
    MsgBox(kNoEncontrada);
    txtCtaContable->clear();
    return false;
}

void frmTrPresEg::Form_Activate()
{
    // Registering on every activation keeps RetornoSeleccion answers aimed at this dialog.
    Retorno::registerTarget(this);
    // Only a "Data" answer is taken; any other value is left as it is.
    if (RetornoSeleccion.sRetorno != QLatin1String("Data"))
        return;
    // The pick goes into the account box only when Retorno reports that box as the active control,
    // yet the answer is cleared either way.
    if (Retorno::activeControl(this) == txtCtaContable)
        txtCtaContable->setText(RetornoSeleccion.sCtaRetorno);
    RetornoSeleccion.sRetorno.clear();
}

void frmTrPresEg::btn_Aceptar_Click()
{
    // The check of leaving the field, when the click did not move the focus.
    // A code the database could not check is not handed back: the dialog
    // stays with it.
    if (!revisaCuenta())
        return;
    // By now the box holds a known code, a blank, or nothing after an unknown code was cleared;
    // that text goes back as it is.
    RetornoSeleccion.sCtaRetorno = txtCtaContable->text();
    RetornoSeleccion.sRetorno = QStringLiteral("Data");
    // The caller gets the lines' total together with the account.
    RetornoSeleccion.cMontoRetorno = total_;
    cierra();
}

void frmTrPresEg::btn_Cancelar_Click()
{
    // All three are emptied, so the caller sees no "Data" answer and no earlier account or amount.
    RetornoSeleccion.sCtaRetorno.clear();
    RetornoSeleccion.sRetorno.clear();
    RetornoSeleccion.cMontoRetorno = Money();
    cierra();
}

void frmTrPresEg::cierra()
{
    // The registration is dropped before closing, so no later answer is aimed at a closing dialog.
    Retorno::clearTarget(this);
    closeChildWindow(this);
}

bool frmTrPresEg::eventFilter(QObject* watched, QEvent* event)
{
    // When the helper takes an event for the account box it returns true, and the event goes no
    // further.
    if (Retorno::abreListaConF5(txtCtaContable, watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}
