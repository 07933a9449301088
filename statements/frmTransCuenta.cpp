/*
 * Builds the account-movements window and fills it when asked. The constructor lays out the
 * account box, the two date boxes, the grid, the total and balance labels and the buttons in
 * twips. cmdOk_Click reads the code and the dates, asks MovimientosCuenta::Calcula for the lines
 * and balances, and shows them. One column list, columnas(), drives formatting, filling and the
 * workbook export, so all three agree on fields and order. lista_ changes only on a successful
 * refresh, and cmdToExcel_Click exports whatever it holds at that moment.
 */
#include "frmTransCuenta.h"

#include "ControlesEstado.h"
#include "GridEstado.h"
#include "HojaEstado.h"
#include "MovimientosCuenta.h"
#include "catalog/RetornoSeleccion.h"
#include "platform/forms/Amounts.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/Utilities.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

namespace {
const QString kFechaInvalida = QStringLiteral("Error 207: Debe ingresar una fecha valida.");
const QString kMoney = QStringLiteral("#,##0.00");

// Built on the first call and returned by reference, so every caller shares one vector. Each entry
// gives the heading, the recordset field and its kind, a width in twips and an optional display
// format. Its order fixes the column positions that alineaTotales uses.
const QVector<Estados::ColumnaGrid>& columnas()
{
    using Estados::Dato;
    static const QVector<Estados::ColumnaGrid> c = {
        {QStringLiteral("# Part."), {QStringLiteral("NumPartida"), Dato::Entero}, 735, {}},
        {QStringLiteral("TD"), {QStringLiteral("TipoDocumento"), Dato::Texto}, 510, {}},
        {QStringLiteral("# Doc."), {QStringLiteral("NumDocumento"), Dato::Texto}, 915, {}},
        // The date takes 120 twips of the description's width, so that the
        // whole day-first date shows in the screen font.
        {QStringLiteral("Detalle"), {QStringLiteral("DescripcionPartida"), Dato::Texto}, 1880, {}, true},
        {QStringLiteral("Fecha"), {QStringLiteral("FechaPartida"), Dato::Fecha}, 1095, {}},
        {QStringLiteral("Débitos"), {QStringLiteral("Debito"), Dato::Dinero}, 1351, kMoney},
        {QStringLiteral("Créditos"), {QStringLiteral("Credito"), Dato::Dinero}, 1351, kMoney},
    };
    return c;
}

// The amount columns and the boxes of the balances hold the widest total:
// the window is that much wider than designed (8700 twips), and the
// buttons keep their places from its right edge.
constexpr int kAncho = 12100;
// 12100 - 8700 = 3400 twips, added to the grid's width and to each button's x. For example,
// Exportar a Excel sits at 3720 + 3400 = 7120.
constexpr int kMas = kAncho - 8700;
// A balance box, as wide as the widest total.
constexpr int kAnchoSaldo = 2400;
} // namespace

frmTransCuenta::frmTransCuenta(QWidget* parent)
    : QWidget(parent)
{
    // The window is kAncho (12100) by 7215 twips; the status bar at y 6825 with height 390 fills
    // its bottom edge exactly.
    setupChildWindow(this, QStringLiteral("frmTransCuenta"), QStringLiteral("Movimientos por cuenta"), kAncho, 7215);
    const QString negrita = QStringLiteral("font: bold 9.75pt 'MS Sans Serif';");
    const QString valor = QStringLiteral("background-color: #515151; color: white; padding-right: 3px;");

    // A right-aligned caption; the style sheet is set only when one is passed, so plain captions
    // keep the widget's default look.
    auto etiqueta = [this](const QString& text, QRect place, const QString& style = QString()) {
        auto* l = new QLabel(text, this);
        l->setGeometry(place);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (!style.isEmpty())
            l->setStyleSheet(style);
        return l;
    };
    etiqueta(QStringLiteral("Cuenta Contable:"), twipsRect(0, 180, 1620, 315));
    txtCuenta = new QLineEdit(this);
    txtCuenta->setObjectName(QStringLiteral("txtCuenta"));
    txtCuenta->setGeometry(twipsRect(1680, 180, 1680, 315));
    txtCuenta->setMaxLength(20);
    etiqueta(QStringLiteral("Período del"), twipsRect(3480, 180, 1020, 315));
    txtFecha1 = Estados::CajaFecha(this, QStringLiteral("txtFecha1"));
    txtFecha1->setGeometry(twipsRect(4560, 180, 1200, 315));
    etiqueta(QStringLiteral("al"), twipsRect(5760, 180, 300, 315));
    txtFecha2 = Estados::CajaFecha(this, QStringLiteral("txtFecha2"));
    txtFecha2->setGeometry(twipsRect(6120, 180, 1200, 315));

    DataGrid1 = new QTableWidget(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setGeometry(twipsRect(120, 660, 8460 + kMas, 4440));
    DataGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    // A dark, right-aligned value box found by its object name; valor is captured by reference,
    // which holds because the lambda runs only inside the constructor.
    auto valorEn = [this, &valor](const char* name, QRect place) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(place);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(valor);
        return l;
    };
    // The totals stand under the debit and credit columns of the grid
    // (placed there once the columns have their widths).
    lblTotal = etiqueta(QStringLiteral("Total:"), twipsRect(0, 5160, 1200, 285), negrita);
    // The x of 0 is only a placeholder: alineaTotales moves both totals under their columns.
    lblDebitos = valorEn("lblDebitos", twipsRect(0, 5160, 1351, 285));
    lblCreditos = valorEn("lblCreditos", twipsRect(0, 5160, 1351, 285));
    etiqueta(QStringLiteral("Saldo Anterior:"), twipsRect(120, 5580, 1800, 285), negrita);
    lblSaldoAnterior = valorEn("lblSaldoAnterior", twipsRect(2040, 5580, kAnchoSaldo, 285));
    etiqueta(QStringLiteral("Movimiento:"), twipsRect(120, 5940, 1800, 285), negrita);
    lblMovimiento = valorEn("lblMovimiento", twipsRect(2040, 5940, kAnchoSaldo, 285));
    etiqueta(QStringLiteral("Saldo:"), twipsRect(120, 6300, 1800, 285), negrita);
    lblSaldo = valorEn("lblSaldo", twipsRect(2040, 6300, kAnchoSaldo, 285));
    // Only the three balance boxes are fitted here; the two totals take their place and width from
    // the grid's columns.
    for (QLabel* l : {lblSaldoAnterior, lblMovimiento, lblSaldo})
        Amounts::fitAmountBox(l);

    cmdToExcel = addButton(this, QStringLiteral("cmdToExcel"), QStringLiteral("Exportar a Excel"),
                           twipsRect(3720 + kMas, 6000, 1620, 540));
    cmdToExcel->setToolTip(QStringLiteral("Abre MS Excel, y Exporta los datos aqui mostrados"));
    cmdOk = addButton(this, QStringLiteral("cmdOk"), QStringLiteral("Renovar Lista"), twipsRect(5460 + kMas, 6000, 1500, 540));
    cmdOk->setToolTip(QStringLiteral("Ejecuta o graba los datos en pantalla"));
    cmdSalir = addButton(this, QStringLiteral("cmdSalir"), QStringLiteral("Salir"), twipsRect(7080 + kMas, 6000, 1500, 540));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));
    connect(cmdOk, &QPushButton::clicked, this, &frmTransCuenta::cmdOk_Click);
    connect(cmdToExcel, &QPushButton::clicked, this, &frmTransCuenta::cmdToExcel_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmTransCuenta::CmdSalir_Click);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(twipsRect(0, 6825, kAncho, 390));
    setFocusHint(txtCuenta, StatusBar1, QStringLiteral("Ingrese el codigo de la cuenta contable a consultar."));
    setFocusHint(txtFecha1, StatusBar1,
                 QStringLiteral("Ingrese la fecha desde la cual desea las transacciones. Preferiblemente el 1ero del mes"));
    setFocusHint(txtFecha2, StatusBar1, QStringLiteral("Ingrese la fecha hasta la cual desea las transacciones"));
    // Only the account box is filtered, so the lookup key works there alone.
    txtCuenta->installEventFilter(this);

    // This must come last: alineaTotales moves lblDebitos, lblCreditos and lblTotal, which exist
    // only once the lines above have run.
    FormatGrid();
}

void frmTransCuenta::FormatGrid()
{
    Estados::FormateaGrid(DataGrid1, columnas());
    alineaTotales();
}

void frmTransCuenta::alineaTotales()
{
    // 5 and 6 are the positions of Débitos and Créditos in columnas(), counting from zero.
    // Reordering that vector means changing these numbers.
    placeUnderColumn(lblDebitos, DataGrid1, 5);
    placeUnderColumn(lblCreditos, DataGrid1, 6);
    // The caption's right edge stops 120 twips short of the debit total's left edge; only x
    // changes, so it keeps the row set in the constructor.
    lblTotal->move(lblDebitos->x() - lblTotal->width() - twipsToPixels(120), lblTotal->y());
}

void frmTransCuenta::Form_Activate() { Retorno::pasteWaitingAccount(this); }

bool frmTransCuenta::eventFilter(QObject* watched, QEvent* event)
{
    // When the helper reports the event as handled, it goes no further; every other event takes
    // the default path.
    if (Retorno::abreListaConF5(txtCuenta, watched, event))
        return true;
    return QWidget::eventFilter(watched, event);
}

void frmTransCuenta::cmdOk_Click()
{
    const QString code = txtCuenta->text();
    // A blank or all-space code returns silently and leaves the previous list shown. The untrimmed
    // text is what reaches Calcula.
    if (code.trimmed().isEmpty())
        return;
    const QDate desde = Utilities::LeeFechaDeCaja(txtFecha1);
    const QDate hasta = Utilities::LeeFechaDeCaja(txtFecha2);
    // An unreadable date in either box shows error 207 and changes nothing.
    if (!desde.isValid() || !hasta.isValid()) {
        MsgBox(kFechaInvalida);
        return;
    }
    MovimientosCuenta::Resultado r;
    // The wait cursor lives only inside the try block, so it is gone before any error box appears.
    // On DbError, lista_ and every label keep their last values.
    try {
        WaitCursor reloj;
        r = MovimientosCuenta::Calcula(code, desde, hasta);
    } catch (const DbError& e) {
        MsgBox(e.description());
        return;
    }
    // Results are stored and shown only after Calcula succeeded. Both balances come from the
    // result's own saldo() and movimiento().
    lista_ = r.lineas;
    lblSaldoAnterior->setText(r.saldoAnterior.format(kMoney));
    lblDebitos->setText(r.debitos.format(kMoney));
    lblCreditos->setText(r.creditos.format(kMoney));
    // The filled columns take their widths: the totals are placed after.
    Estados::FormateaGrid(DataGrid1, columnas());
    Estados::LlenaGrid(DataGrid1, columnas(), lista_);
    alineaTotales();
    lblSaldo->setText(r.saldo().format(kMoney));
    lblMovimiento->setText(r.movimiento().format(kMoney));
}

void frmTransCuenta::cmdToExcel_Click()
{
    // The export takes lista_ from the last refresh, but the account line reads the box's current
    // text.
    Estados::MarcoHoja m;
    m.nombreLibro = QStringLiteral("Transacciones por Cuenta");
    m.titulo = QStringLiteral("TRANSACCIONES POR CUENTA");
    m.lineaA4 = QStringLiteral("Cuenta: ") + txtCuenta->text();
    // Data starts on sheet row 7, below the title and the account line.
    m.primeraFila = 7;
    m.encabezados = {QStringLiteral("Partida #"), QStringLiteral("Tipo Doc."), QStringLiteral("Num. Doc"),
                     QStringLiteral("Descripcion de Partida"), QStringLiteral("Fecha"), QStringLiteral("Debitos"),
                     QStringLiteral("Creditos")};
    // Columns F:G get the money format, D the spreadsheet text format "@" so descriptions are kept
    // as typed, and E a long day-of-month date.
    m.formatos = {{QStringLiteral("F:G"), kMoney},
                  {QStringLiteral("D"), QStringLiteral("@")},
                  {QStringLiteral("E"), QStringLiteral("d \"de\" mmmm \"de\" yyyy")}};
    // Both are 7, the number of headings and of columns in columnas(); the sheet's columns A to G.
    m.ultimaColumnaAjuste = 7;
    m.ultimaColumnaUnion = 7;
    Estados::ExportaLista(m, lista_, columnas());
}

void frmTransCuenta::CmdSalir_Click() { closeChildWindow(this); }
