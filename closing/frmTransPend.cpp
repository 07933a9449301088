/*
 * Lists the entries still pending posting between two typed dates, with their debit and credit
 * totals under the amount columns. The window opens a connection of its own, copied from the
 * accounting connection's data source and timeouts, and closes it in closeEvent. A click reads
 * both masked boxes, queries MovPendientes::Consulta on that connection and, when rows come back,
 * muestra fills DataGrid1 field by field from kColumnas and sums them with MovPendientes::Suma.
 * FormatGrid sets headers, widths and the totals' places, in the constructor and again after each
 * fill.
 */
#include "frmTransPend.h"

#include "MovPendientes.h"
#include "platform/db/Connection.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTableWidget>

namespace {
// The amount columns hold the widest total, so do the boxes of the totals
// under them: the window is this much wider than designed (8790 twips).
const int kMas = 1800;
// Window size in twips; kAltoBarra is the status bar height, which puts the bar along the bottom.
const int kAncho = 8790 + kMas;
const int kAlto = 6060;
const int kAltoBarra = 315;
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");

// Index of "Detalle" in kColumnas: fitAmountColumns gives it the width the amounts leave.
constexpr int kColDetalle = 4;

// One grid column: the recordset field, its header, its design width in twips (0 hides it) and
// whether it is an amount.
struct Columna {
    const char* campo;
    const char* titulo;
    int ancho;
    bool dinero;
};
// Table order is grid order; PartSequencial has width 0, so it is filled but hidden.
const Columna kColumnas[] = {
    {"PartSequencial", "", 0, false},
    {"NumPartida", "# Part.", 600, false},
    {"TipoDocumento", "TD", 435, false},
    {"NumDocumento", "# Doc.", 690, false},
    {"DescripcionPartida", "Detalle", 2490, false},   // kColDetalle
    {"FechaPartida", "Fecha", 1080, false},
    {"Debitos", "Débitos", 1275, true},
    {"Creditos", "Créditos", 1275, true},
};
} // namespace

frmTransPend::frmTransPend(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmTransPend"), QStringLiteral("Movimientos Pendientes de Mayorizar"), kAncho,
                     kAlto);

    auto rotulo = [this](const QString& text, const QRect& r) {
        auto* l = new QLabel(text, this);
        l->setGeometry(r);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto caja = [this](const char* name, const QRect& r) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(r);
        // Two digits, two digits, four digits with slashes; unfilled places show as underscores.
        e->setInputMask(QStringLiteral("99/99/9999;_"));
        return e;
    };
    rotulo(QStringLiteral("Período del"), twipsRect(120, 180, 1140, 315));
    txtFecha1 = caja("txtFecha1", twipsRect(1320, 180, 1260, 315));
    rotulo(QStringLiteral("al"), twipsRect(2640, 180, 360, 315));
    txtFecha2 = caja("txtFecha2", twipsRect(3060, 180, 1260, 315));

    DataGrid1 = new QTableWidget(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    // The grid grows by kMas, as the window does.
    DataGrid1->setGeometry(twipsRect(120, 660, 8550 + kMas, 4020));
    DataGrid1->verticalHeader()->hide();
    DataGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DataGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DataGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The columns are as narrow as designed: a small font lets a date fit.
    QFont letra = DataGrid1->font();
    letra.setPointSizeF(7.5);
    DataGrid1->setFont(letra);
    DataGrid1->horizontalHeader()->setFont(letra);
    DataGrid1->verticalHeader()->setDefaultSectionSize(twipsToPixels(255));

    auto total = [this](const char* name, const QRect& r) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(r);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setAutoFillBackground(true);
        l->setStyleSheet(QStringLiteral("background-color: #404040; color: white;"));
        return l;
    };
    // Under the columns they total (placed there with the columns' widths).
    lblDebitos = total("lblDebitos", twipsRect(135 + 5295, 4740, 1275, 285));
    lblCreditos = total("lblCreditos", twipsRect(135 + 5295 + 1275, 4740, 1275, 285));

    cmdOk = addButton(this, QStringLiteral("cmdOk"), QStringLiteral("Mostrar Datos"), twipsRect(4560, 120, 1695, 435));
    cmdOk->setToolTip(QStringLiteral("Ejecuta o graba los datos en pantalla"));
    cmdSalir = addButton(this, QStringLiteral("cmdSalir"), QStringLiteral("Cancelar"), twipsRect(6420, 120, 1695, 435));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));
    connect(cmdOk, &QPushButton::clicked, this, &frmTransPend::cmdOk_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmTransPend::cmdSalir_Click);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, height() - twipsToPixels(kAltoBarra), width(), twipsToPixels(kAltoBarra));

    // Needs the total labels, created above, to place them.
    FormatGrid();

    // The list is read on a connection of the window's own, to the same
    // database as the accounting connection.
    conexion_ = std::make_unique<Connection>(QStringLiteral("frmTransPend"));
    // Same database and timeouts as the accounting connection, under the window's own name.
    conexion_->setDataSource(deConta().ConConta.dataSource());
    conexion_->setConnectionTimeout(deConta().ConConta.ConnectionTimeout());
    // A statement waits for another workstation as long as on the
    // accounting connection.
    conexion_->setCommandTimeout(deConta().ConConta.CommandTimeout());
    try {
        // On failure the message is shown and the window still opens.
        conexion_->Open();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

// Defined here, where Connection.h is included, so the unique_ptr can delete the full type.
frmTransPend::~frmTransPend() = default;

void frmTransPend::closeEvent(QCloseEvent* e)
{
    // Only the window's own connection is closed; the accounting connection stays as it is.
    if (conexion_)
        conexion_->Close();
    QWidget::closeEvent(e);
}

void frmTransPend::FormatGrid()
{
    DataGrid1->setColumnCount(int(std::size(kColumnas)));
    QStringList titulos;
    for (const Columna& c : kColumnas)
        titulos << QString::fromUtf8(c.titulo);
    DataGrid1->setHorizontalHeaderLabels(titulos);
    QVector<int> dinero;
    for (int i = 0; i < int(std::size(kColumnas)); ++i) {
        DataGrid1->setColumnWidth(i, twipsToPixels(kColumnas[i].ancho));
        // Width 0 hides the column while muestra still fills it.
        DataGrid1->setColumnHidden(i, kColumnas[i].ancho == 0);
        if (kColumnas[i].dinero)
            dinero << i;
    }
    // The amounts take the room of the widest total (the boxes under them
    // show the totals); the description what is left.
    fitAmountColumns(DataGrid1, dinero, kColDetalle, Amounts::kWidestTotal);
    // The two amount columns in table order: Débitos, then Créditos.
    placeUnderColumn(lblDebitos, DataGrid1, dinero.at(0));
    placeUnderColumn(lblCreditos, DataGrid1, dinero.at(1));
}

void frmTransPend::cmdOk_Click()
{
    // A masked box holds a date only when every digit is typed and the
    // digits make a day of the calendar ("31/02/2026" does not).
    const QDate desde = Utilities::LeeFechaDeCaja(txtFecha1);
    // Each box is read on its own; either one invalid gives the same message.
    const QDate hasta = Utilities::LeeFechaDeCaja(txtFecha2);
    if (!desde.isValid() || !hasta.isValid()) {
        MsgBox(QStringLiteral("Error 207: Debe ingresar una fecha valida."));
        return;
    }
    try {
        Recordset rs = MovPendientes::Consulta(*conexion_, desde, hasta);
        // An empty result clears the grid and totals, so an earlier list does not stand under new
        // dates.
        if (rs.RecordCount() == 0) {
            DataGrid1->setRowCount(0);
            lblDebitos->clear();
            lblCreditos->clear();
            MsgBox(QStringLiteral("Error 207: Ningun registro fue seleccionado..!"));
            return;
        }
        // The wait cursor covers only the filling of the grid.
        WaitCursor espera;
        muestra(rs);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmTransPend::muestra(Recordset& rs)
{
    // Emptying first drops the earlier items before sizing to the new count.
    DataGrid1->setRowCount(0);
    DataGrid1->setRowCount(rs.RecordCount());
    int fila = 0;
    // Starts from the first record wherever the query or the count left the recordset.
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext(), ++fila) {
        for (int c = 0; c < int(std::size(kColumnas)); ++c) {
            const QString campo = QLatin1String(kColumnas[c].campo);
            QString texto;
            // Null fields stay blank; amounts take thousands separators and two decimals,
            // FechaPartida its day-first date, the rest their text.
            if (rs.isNull(campo))
                texto.clear();
            else if (kColumnas[c].dinero)
                texto = rs.money(campo).format(QStringLiteral("#,##0.00"));
            else if (campo == QLatin1String("FechaPartida"))
                texto = rs.date(campo).toString(kFormatoFecha);
            else
                texto = rs.text(campo);
            auto* item = new QTableWidgetItem(texto);
            if (kColumnas[c].dinero)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DataGrid1->setItem(fila, c, item);
        }
    }
    // Reapplied after filling so the widths are set again and the totals follow their columns.
    FormatGrid();
    // Suma is handed the same recordset, which the loop above has moved past its last record.
    const MovPendientes::Totales t = MovPendientes::Suma(rs);
    lblDebitos->setText(t.debitos.format(QStringLiteral("##,##0.00")));
    lblCreditos->setText(t.creditos.format(QStringLiteral("##,##0.00")));
}

void frmTransPend::cmdSalir_Click() { closeChildWindow(this); }
