#include "frmEstResAcum.h"

#include "ControlesEstado.h"
#include "EstadoResultado.h"
#include "GridEstado.h"
#include "HojaEstado.h"
#include "MesEnProceso.h"
#include "platform/forms/Amounts.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "platform/sheet/HandOver.h"
#include "platform/sheet/SheetError.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QValidator>

namespace {
const QString kMoney = QStringLiteral("#,##0.00");
const QString kMoneyParentesis = QStringLiteral("#,##0.00;(#,##0.00)");
const QString kMascaraResultado = QStringLiteral("##,##0.00");

const QVector<Estados::ColumnaGrid>& columnas()
{
    using Estados::Dato;
    static const QVector<Estados::ColumnaGrid> c = {
        {QStringLiteral("Cuenta"), {QStringLiteral("CtaContable"), Dato::Texto}, 1200, {}},
        {QStringLiteral("Descripcion de la Cuenta"), {QStringLiteral("NombreCta"), Dato::Texto}, 3060, {}, true},
        {QStringLiteral("Debitos"), {QStringLiteral("DebitoMensual"), Dato::Dinero}, 1260, kMoney},
        {QStringLiteral("Creditos"), {QStringLiteral("CreditoMensual"), Dato::Dinero}, 1260, kMoney},
        {QStringLiteral("Valor"), {QStringLiteral("Saldo"), Dato::Dinero}, 1260, kMoneyParentesis},
    };
    return c;
}

// The amount columns and the result hold the widest total: the window is
// that much wider than designed (8610 twips); the buttons keep their places
// from its right edge.
constexpr int kAncho = 11700;
constexpr int kMas = kAncho - 8610;

// The month in process with both its days; nullopt otherwise.
std::optional<Estados::Mes> mesEnProceso()
{
    std::optional<Estados::Mes> mes = Estados::MesEnProceso(deConta().ConConta);
    if (mes && !mes->fin.isValid())
        return std::nullopt;
    return mes;
}

// The level box takes one typed character; the arrows may write more
// ("10"), which typing can then only shorten.
class UnCaracter : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override { return input.size() <= 1 ? Acceptable : Invalid; }
};
} // namespace

frmEstResAcum::frmEstResAcum(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmEstResAcum"), QStringLiteral("Estado de Resultado"), kAncho, 7170);
    const QString banda = QStringLiteral("background-color: #424242; color: white;");

    lblPeriodo = new QLabel(this);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    lblPeriodo->setGeometry(twipsRect(0, 0, 8685 + kMas, 375));
    lblPeriodo->setAlignment(Qt::AlignCenter);
    lblPeriodo->setStyleSheet(banda + QStringLiteral("font: bold 13.5pt 'MS Sans Serif';"));

    dg = new QTableWidget(this);
    dg->setObjectName(QStringLiteral("dg"));
    dg->setGeometry(twipsRect(135, 375, 8415 + kMas, 5535));

    Label2 = new QLabel(QStringLiteral("Resultado del período:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(1365, 5925, 3000, 300));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setStyleSheet(QStringLiteral("font: bold 8.25pt 'MS Sans Serif'; background: transparent;"));
    lblSaldo = new QLabel(this);
    lblSaldo->setObjectName(QStringLiteral("lblSaldo"));
    lblSaldo->setGeometry(twipsRect(4455, 5925, 2400, 255));
    lblSaldo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSaldo->setStyleSheet(banda + QStringLiteral("padding-right: 3px;"));
    Amounts::fitAmountBox(lblSaldo);

    Frame1 = new QGroupBox(QStringLiteral("Nivel de Cuenta"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 6090, 2055, 780));
    // Arrows stacked as in the other statement windows, tall enough to hit.
    UpDown1 = new Estados::UpDown(Frame1);
    UpDown1->setGeometry(twipsRect(300, 300, 480, 390));
    txtNivel = new QLineEdit(QStringLiteral("3"), Frame1);
    txtNivel->setObjectName(QStringLiteral("txtNivel"));
    txtNivel->setGeometry(twipsRect(1485, 330, 375, 285));
    txtNivel->setAlignment(Qt::AlignCenter);
    txtNivel->setValidator(new UnCaracter(txtNivel));

    cmdToExcel = addButton(this, QStringLiteral("cmdToExcel"), QStringLiteral("Exportar a Excel"),
                           twipsRect(4155 + kMas, 6390, 1440, 540));
    cmdToExcel->setToolTip(QStringLiteral("Abre MS Excel con los datos mostrados aqui."));
    cmdOk = addButton(this, QStringLiteral("cmdOk"), QStringLiteral("Renovar Lista"), twipsRect(5640 + kMas, 6390, 1365, 540));
    cmdOk->setToolTip(QStringLiteral("Vuelve a consultar la base de datos, y llena la lista."));
    cmdSalir = addButton(this, QStringLiteral("cmdSalir"), QStringLiteral("Cerrar"), twipsRect(7065 + kMas, 6375, 1365, 555));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));

    // The captions fit the buttons' designed width in a small face.
    for (QPushButton* b : {cmdToExcel, cmdOk, cmdSalir})
        b->setStyleSheet(QStringLiteral("font-size: 8pt;"));

    connect(cmdOk, &QPushButton::clicked, this, &frmEstResAcum::cmdOk_Click);
    connect(cmdToExcel, &QPushButton::clicked, this, &frmEstResAcum::cmdToExcel_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmEstResAcum::CmdSalir_Click);
    connect(UpDown1, &Estados::UpDown::UpClick, this, &frmEstResAcum::UpDown1_UpClick);
    connect(UpDown1, &Estados::UpDown::DownClick, this, &frmEstResAcum::UpDown1_DownClick);

    Estados::FormateaGrid(dg, columnas());
    // The caption keeps the month in process of the opening; each refresh
    // reads the month again. A window that cannot read its parameters or
    // compute its first list says why and does not open.
    bool abre = false;
    try {
        if (const auto mes = mesEnProceso()) {
            lblPeriodo->setText(QStringLiteral("Datos a  ") + Utilities::MesDelAnioEncabezado(mes->inicio));
            abre = true;
        } else {
            MsgBox(EstadoResultado::kSinParametros);
        }
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    if (abre)
        abre = renueva();
    if (!abre) {
        abierta_ = false;
        QTimer::singleShot(0, this, [this] { closeChildWindow(this); });
    }
}

void frmEstResAcum::muestraLista()
{
    Estados::FormateaGrid(dg, columnas());
    Estados::LlenaGrid(dg, columnas(), lista_);
}

void frmEstResAcum::cmdOk_Click() { renueva(); }

bool frmEstResAcum::renueva()
{
    if (calculando_)
        return true;
    calculando_ = true;
    QString mensaje;
    bool ok = true;
    try {
        const auto mes = mesEnProceso();
        const std::optional<qint64> nivel = EstadoResultado::NivelTecleado(txtNivel->text());
        if (!mes) {
            mensaje = EstadoResultado::kSinParametros;
        } else if (!nivel) {
            mensaje = EstadoResultado::kNivelNoValido;
        } else {
            std::optional<EstadoResultado::Estado> estado;
            {
                Estados::PasosLargos pasos(this, EstadoResultado::kPasos);
                estado = EstadoResultado::Calcula(deConta().ConConta, mes->inicio, mes->fin, *nivel,
                                                  [&pasos](int p, const QString& t) { return pasos.paso(p, t); });
            }
            if (estado && estado->cuentas == 0) {
                // The grid and the result stay as they were; the list is
                // gone, so there is nothing to export until a new list.
                mensaje = EstadoResultado::kSinCuentas;
                lista_ = Recordset();
            } else if (estado) {
                lista_ = EstadoResultado::ComoLista(*estado);
                resultado_ = estado->resultadoAnio();
                lblSaldo->setText(resultado_.format(kMascaraResultado));
                muestraLista();
            }
        }
    } catch (const DbCancelado&) {
        // Stopped by the user while it waited for the server.
    } catch (const DbError& e) {
        mensaje = e.description();
        ok = false;
    }
    calculando_ = false;
    if (!mensaje.isEmpty())
        MsgBox(mensaje);
    return ok;
}

void frmEstResAcum::cmdToExcel_Click()
{
    // The export leaves the mouse pointer as it is.
    if (!lista_.State()) {
        MsgBox(Estados::kSinLista);
        return;
    }
    Estados::MarcoHoja m;
    m.nombreLibro = QStringLiteral("Estado de Resultado");
    m.titulo = QStringLiteral("ESTADO DE RESULTADO");
    m.lineaA4 = lblPeriodo->text();
    m.primeraFila = 6;
    m.formatos = {{QStringLiteral("C:E"), kMoney}};
    m.ultimaColumnaAjuste = 5;
    m.ultimaColumnaUnion = 5;
    const Money resultado = resultado_;
    // Three empty rows below the list, then the result.
    m.agregaAlFinal = [resultado](sheet::Worksheet& hoja, int siguiente) {
        const int fila = siguiente + 3;
        hoja.cell(fila, 2).setText(QStringLiteral("Resultado del Período ")).setBold();
        hoja.cell(fila, 3).setMoney(resultado).setNumberFormat(kMoney).setBold();
    };
    QString error;
    try {
        sheet::handOver(Estados::ArmaLibro(m, Estados::FilasDe(lista_, Estados::CamposDe(columnas()))), m.nombreLibro);
    } catch (const sheet::SheetError& e) {
        error = e.description();
    } catch (const DbError& e) {
        error = e.description();
    }
    if (!error.isEmpty())
        MsgBox(error);
}

void frmEstResAcum::CmdSalir_Click() { closeChildWindow(this); }

void frmEstResAcum::UpDown1_UpClick() { Estados::SubeNivel(txtNivel); }

void frmEstResAcum::UpDown1_DownClick()
{
    // Down stops only at 1: from 0 (or no number) it goes on to -1.
    const long long v = Estados::ValorInicial(txtNivel->text());
    if (v != 1)
        txtNivel->setText(QString::number(v - 1));
}
