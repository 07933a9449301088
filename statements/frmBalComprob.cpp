/*
 * Builds the trial-balance window in twips, shows the month in process read at opening and
 * computes at once through cmdOk_Click. Each refresh reads the month again, checks the level and
 * runs BalanceComprobacion::Calcula under a progress display. It keeps the moved rows in lista_,
 * which the grid and the export read, and fills the two totals. The level arrows only rewrite
 * txtNivel. Without a month at opening, the window marks itself as not open and closes.
 */
#include "frmBalComprob.h"

#include "BalanceComprobacion.h"
#include "ControlesEstado.h"
#include "GridEstado.h"
#include "HojaEstado.h"
#include "MesEnProceso.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

namespace {
const QString kNivelFueraDeRango = QStringLiteral("Error 207: Debe ingresar un nivel entre 1 y 7");
const QString kSinCuentas = QStringLiteral("Error 207: Ningun registro fue seleccionado..!");
// The accepted levels, both included: NivelEntero answers nullopt for anything outside 1 to 7, and
// the refresh then shows kNivelFueraDeRango.
constexpr int kNivelMinimo = 1;
constexpr int kNivelMaximo = 7;

// One static table lays out the grid, fills it and drives the export, so the sheet's columns A to
// F are the grid's columns in the same order; widths are in twips.
const QVector<Estados::ColumnaGrid>& columnas()
{
    using Estados::Dato;
    static const QVector<Estados::ColumnaGrid> c = {
        {QStringLiteral("Cuenta"), {QStringLiteral("CtaContable"), Dato::Texto}, 1125, {}},
        {QStringLiteral("Nombre de cuenta"), {QStringLiteral("NombreCta"), Dato::Texto}, 2490, {}, true},
        {QStringLiteral("Saldo Anterior"), {QStringLiteral("SaldoAnterior"), Dato::Dinero}, 1515, QStringLiteral("#,##0.00")},
        {QStringLiteral("Debitos"), {QStringLiteral("DebitoMensual"), Dato::Dinero}, 1350, QStringLiteral("#,##0.00")},
        {QStringLiteral("Creditos"), {QStringLiteral("CreditoMensual"), Dato::Dinero}, 1350, QStringLiteral("#,##0.00")},
        {QStringLiteral("Saldo Actual"), {QStringLiteral("Saldo"), Dato::Dinero}, 1350,
         QStringLiteral("#,##0.00;(#,##0.00)")},
    };
    return c;
}

// The four amount columns hold the widest total: the window is that much
// wider than designed (9885 twips), and its controls keep their places
// from its right edge.
constexpr int kAncho = 13500;
// 13500 - 9885 = 3615 twips, added to the grid's width (9645 + 3615 = 13260) and to each button's
// left edge.
constexpr int kMas = kAncho - 9885;
} // namespace

frmBalComprob::frmBalComprob(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmBalComprob"), QStringLiteral("Balance de Comprobación"), kAncho, 6810);

    lblPeriodo = new QLabel(this);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    lblPeriodo->setGeometry(twipsRect(0, 0, kAncho, 495));
    lblPeriodo->setAlignment(Qt::AlignCenter);
    lblPeriodo->setStyleSheet(QStringLiteral("background-color: #515151; color: white; font: bold 14.25pt 'Arial';"));

    DataGrid1 = new QTableWidget(this);
    DataGrid1->setObjectName(QStringLiteral("DataGrid1"));
    DataGrid1->setGeometry(twipsRect(120, 600, 9645 + kMas, 4800));

    // The totals stand under the debit and credit columns of the grid
    // (placed there once the columns have their widths).
    auto total = [this](const char* name, int left) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(twipsRect(left, 5460, 1350, 315));
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setStyleSheet(QStringLiteral("background-color: #515151; color: white;"));
        return e;
    };
    // Starts at 120 + 1125 + 2490 + 1515 = 5250, where Debitos starts by design, with Creditos
    // 1350 further on; alineaTotales then sets where they really go.
    txtDebitos = total("txtDebitos", 120 + 1125 + 2490 + 1515);
    txtCreditos = total("txtCreditos", 120 + 1125 + 2490 + 1515 + 1350);

    Frame1 = new QGroupBox(QStringLiteral(" Nivel de Cuenta "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 5880, 2055, 780));
    txtNivel = new QLineEdit(QStringLiteral("3"), Frame1);
    txtNivel->setObjectName(QStringLiteral("txtNivel"));
    txtNivel->setGeometry(twipsRect(1485, 330, 375, 285));
    txtNivel->setAlignment(Qt::AlignCenter);
    UpDown1 = new Estados::UpDown(Frame1);
    UpDown1->setGeometry(twipsRect(300, 300, 480, 390));

    cmdToExcel = addButton(this, QStringLiteral("cmdToExcel"), QStringLiteral("Exportar a Excel"),
                           twipsRect(4800 + kMas, 6000, 1575, 540));
    cmdToExcel->setToolTip(QStringLiteral("Abre MS Excel, y Exporta los datos aqui mostrados"));
    cmdOk = addButton(this, QStringLiteral("cmdOk"), QStringLiteral("Renovar Lista"), twipsRect(6480 + kMas, 6000, 1575, 540));
    cmdOk->setToolTip(QStringLiteral("Vuelve a consultar la base de datos, y llena la lista."));
    cmdSalir = addButton(this, QStringLiteral("cmdSalir"), QStringLiteral("Salir"), twipsRect(8160 + kMas, 6000, 1575, 540));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));

    connect(cmdOk, &QPushButton::clicked, this, &frmBalComprob::cmdOk_Click);
    connect(cmdToExcel, &QPushButton::clicked, this, &frmBalComprob::cmdToExcel_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmBalComprob::CmdSalir_Click);
    connect(UpDown1, &Estados::UpDown::UpClick, this, &frmBalComprob::UpDown1_UpClick);
    connect(UpDown1, &Estados::UpDown::DownClick, this, &frmBalComprob::UpDown1_DownClick);

    // The grid gets its headings before the month is read, so it is laid out even when the window
    // then closes.
    FormatGrid();
    // The caption keeps the month in process of the opening; each refresh
    // reads the month again.
    std::optional<Estados::Mes> mes;
    try {
        mes = Estados::MesEnProceso(deConta().ConConta);
        if (!mes)
            MsgBox(Estados::kSinParametros);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    if (!mes) {
        abierta_ = false;
        // The close waits for the event loop, so the constructor finishes and its caller can read
        // abierta() as false first.
        QTimer::singleShot(0, this, [this] { closeChildWindow(this); });
        return;
    }
    lblPeriodo->setText(QStringLiteral("Datos para el período:  ") + Utilities::MesDelAnioEncabezado(mes->inicio));
    cmdOk_Click();
}

void frmBalComprob::FormatGrid()
{
    Estados::FormateaGrid(DataGrid1, columnas());
    alineaTotales();
}

void frmBalComprob::muestraLista()
{
    // The filled columns take their widths: the totals are placed after.
    Estados::FormateaGrid(DataGrid1, columnas());
    Estados::LlenaGrid(DataGrid1, columnas(), lista_);
    alineaTotales();
}

void frmBalComprob::alineaTotales()
{
    placeUnderColumn(txtDebitos, DataGrid1, 3);
    placeUnderColumn(txtCreditos, DataGrid1, 4);
}

void frmBalComprob::cmdOk_Click()
{
    // A refresh asked for while one runs returns at once.
    if (calculando_)
        return;
    calculando_ = true;
    QString mensaje;
    try {
        const auto mes = Estados::MesEnProceso(deConta().ConConta);
        const std::optional<int> nivel = Estados::NivelEntero(txtNivel->text(), kNivelMinimo, kNivelMaximo);
        // The month is checked before the level, so without a parameter row kSinParametros is
        // shown whatever the level box holds.
        if (!mes) {
            mensaje = Estados::kSinParametros;
        } else if (!nivel) {
            mensaje = kNivelFueraDeRango;
        } else {
            std::optional<QVector<BalanceComprobacion::Fila>> filas;
            {
                // The progress display, with its 3 steps, lives only inside this block, so it is
                // gone before the grid is filled or any message box opens.
                Estados::PasosLargos pasos(this, 3);
                filas = BalanceComprobacion::Calcula(deConta().ConConta, mes->inicio, *nivel,
                                                     [&pasos](int p, const QString& t) { return pasos.paso(p, t); });
            }
            // No account found: a closed lista_ and an empty grid, so a later export reports that
            // there is no list. A nullopt from Calcula leaves the list, grid and totals as they
            // were, with no message.
            if (filas && filas->isEmpty()) {
                mensaje = kSinCuentas;
                lista_ = Recordset();
                muestraLista();
            } else if (filas) {
                const BalanceComprobacion::Vista v = BalanceComprobacion::VistaDeVentana(*filas);
                lista_ = BalanceComprobacion::ComoRecordset(v.movidas);
                txtDebitos->setText(v.debitos.format(QStringLiteral("##,##0.00")));
                txtCreditos->setText(v.creditos.format(QStringLiteral("##,##0.00")));
                muestraLista();
            }
        }
    } catch (const DbCancelado&) {
        // Stopped by the user while it waited for the server.
    } catch (const DbError& e) {
        mensaje = e.description();
    }
    calculando_ = false;
    // The message box opens after calculando_ is cleared, so a refresh asked for while it is open
    // is not refused.
    if (!mensaje.isEmpty())
        MsgBox(mensaje);
}

// The money columns C to F are "#,##0.00" in the sheet, so Saldo Actual shows negatives with a
// minus sign instead of the grid's parentheses; A is text, so the codes keep their written form.
void frmBalComprob::cmdToExcel_Click()
{
    Estados::MarcoHoja m;
    m.nombreLibro = QStringLiteral("Balance de Comprobacion");
    m.titulo = QStringLiteral("BALANCE DE COMPROBACION");
    // A4 repeats the caption, which names the month read at opening.
    m.lineaA4 = lblPeriodo->text();
    m.primeraFila = 6;
    m.formatos = {{QStringLiteral("C:F"), QStringLiteral("#,##0.00")}, {QStringLiteral("A"), QStringLiteral("@")}};
    m.ultimaColumnaAjuste = 6;
    m.ultimaColumnaUnion = 6;
    // A closed lista_ (never filled, or the last refresh found nothing) counts as no list.
    Estados::ExportaLista(m, lista_, columnas());
}

void frmBalComprob::CmdSalir_Click() { closeChildWindow(this); }

// The arrows change the level text only; the grid changes at the next Renovar Lista.
void frmBalComprob::UpDown1_UpClick() { Estados::SubeNivel(txtNivel); }

void frmBalComprob::UpDown1_DownClick() { Estados::BajaNivel(txtNivel); }
