/*
 * Shows the income statement of the month in process. The constructor lays out a level box, the
 * grid, the result and a row of picture buttons, writes the month into the caption, and closes the
 * window when the month cannot be read. Nothing is computed until cmdOk_Click, which checks the
 * typed level and runs the shared DeConta query rsEstResultadoMes for it. When rows come back, it
 * keeps them in lista_, fills the grid and shows the month's result taken from those rows. An
 * empty answer or a database error only shows a message.
 */
#include "frmEstResMes.h"

#include "EstadoResultado.h"
#include "GridEstado.h"
#include "MesEnProceso.h"
#include "platform/forms/Amounts.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>

namespace {
const QString kMoney = QStringLiteral("#,##0.00");

const QVector<Estados::ColumnaGrid>& columnas()
{
    using Estados::Dato;
    // Only the Saldo column uses the two-part mask, which writes negative balances in parentheses.
    static const QVector<Estados::ColumnaGrid> c = {
        {QStringLiteral("Cuenta"), {QStringLiteral("CtaContable"), Dato::Texto}, 1200, {}},
        {QStringLiteral("Descripcion de la Cuenta"), {QStringLiteral("NombreCta"), Dato::Texto}, 3150, {}, true},
        {QStringLiteral("Debitos"), {QStringLiteral("DebitoMensual"), Dato::Dinero}, 1260, kMoney},
        {QStringLiteral("Creditos"), {QStringLiteral("CreditoMensual"), Dato::Dinero}, 1260, kMoney},
        {QStringLiteral("Saldo"), {QStringLiteral("Saldo"), Dato::Dinero}, 1260, QStringLiteral("#,##0.00;(#,##0.00)")},
    };
    return c;
}

// The amount columns and the result hold the widest total: the window is
// that much wider than designed (8835 twips).
constexpr int kAncho = 11900;
// Adds 3065 twips to the grid's width and to the left edges of the result and its caption; the
// caption band spans the whole kAncho instead.
constexpr int kMas = kAncho - 8835;
} // namespace

frmEstResMes::frmEstResMes(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmEstResMes"), QStringLiteral("Estado de Resultado"), kAncho, 6615);
    const QString banda = QStringLiteral("background-color: #424242; color: white;");
    const QString negrita = QStringLiteral("font: bold 8.25pt 'MS Sans Serif'; background: transparent;");

    lblPeriodo = new QLabel(this);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    lblPeriodo->setGeometry(twipsRect(0, 0, kAncho, 375));
    lblPeriodo->setAlignment(Qt::AlignCenter);
    lblPeriodo->setStyleSheet(banda + QStringLiteral("font: bold 13.5pt 'MS Sans Serif';"));

    Label1 = new QLabel(QStringLiteral("Nivel:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(135, 480, 600, 285));
    Label1->setStyleSheet(negrita);
    txtNivel = new QLineEdit(this);
    txtNivel->setObjectName(QStringLiteral("txtNivel"));
    txtNivel->setGeometry(twipsRect(780, 480, 375, 285));
    // One character, empty at first: the window opens with no list, and a level must be typed
    // before cmdOk computes anything.
    txtNivel->setMaxLength(1);
    txtNivel->setAlignment(Qt::AlignCenter);

    dg = new QTableWidget(this);
    dg->setObjectName(QStringLiteral("dg"));
    dg->setGeometry(twipsRect(135, 870, 8565 + kMas, 4200));

    Label2 = new QLabel(QStringLiteral("Resultado del periodo:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(twipsRect(2400 + kMas, 5130, 3000, 285));
    Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2->setStyleSheet(negrita);
    lblSaldo = new QLabel(this);
    lblSaldo->setObjectName(QStringLiteral("lblSaldo"));
    lblSaldo->setGeometry(twipsRect(5490 + kMas, 5130, 1400, 285));
    lblSaldo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSaldo->setStyleSheet(banda + QStringLiteral("padding-right: 3px;"));
    // The result grows to the left, into the caption's free room.
    Amounts::fitAmountBox(lblSaldo);
    // Placed again after fitAmountBox so its right edge stays 90 twips before lblSaldo, the
    // designed gap (2400 + 3000 = 5400 against 5490).
    Label2->move(lblSaldo->x() - Label2->width() - twipsToPixels(90), Label2->y());

    // A row of picture buttons, as the record windows have; only cmdOk and
    // cmdSalir do anything.
    int columna = 0;
    auto boton = [&](const char* name, QStyle::StandardPixmap icono) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(style()->standardIcon(icono));
        // columna counts the calls, so the nth button from zero sits at 135 + n·720 twips: cmdOk,
        // the fifth, at 3015 and cmdSalir, the twelfth, at 8055. The row ignores kMas.
        b->setGeometry(twipsRect(135 + columna++ * 720, 5580, 660, 495));
        return b;
    };
    cmdNuevo = boton("cmdNuevo", QStyle::SP_FileIcon);
    cmdModificar = boton("cmdModificar", QStyle::SP_FileDialogDetailedView);
    cmdBorrar = boton("cmdBorrar", QStyle::SP_TrashIcon);
    cmdBuscar = boton("cmdBuscar", QStyle::SP_FileDialogContentsView);
    cmdOk = boton("cmdOk", QStyle::SP_DialogApplyButton);
    cmdCancelar = boton("cmdCancelar", QStyle::SP_DialogCancelButton);
    cmdFirst = boton("cmdFirst", QStyle::SP_MediaSkipBackward);
    cmdPrevious = boton("cmdPrevious", QStyle::SP_ArrowLeft);
    cmdNext = boton("cmdNext", QStyle::SP_ArrowRight);
    cmdLast = boton("cmdLast", QStyle::SP_MediaSkipForward);
    cmdHelp = boton("cmdHelp", QStyle::SP_DialogHelpButton);
    cmdSalir = boton("cmdSalir", QStyle::SP_DialogCloseButton);
    cmdOk->setToolTip(QStringLiteral("Ejecuta o graba los datos en pantalla"));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));
    for (QPushButton* b : {cmdNuevo, cmdModificar, cmdBorrar, cmdBuscar, cmdCancelar, cmdFirst, cmdPrevious, cmdNext,
                           cmdLast})
        b->setEnabled(false);

    connect(cmdOk, &QPushButton::clicked, this, &frmEstResMes::cmdOk_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmEstResMes::CmdSalir_Click);

    Estados::FormateaGrid(dg, columnas());
    bool abre = false;
    try {
        // The month is read only here, for the caption; cmdOk_Click passes nothing but the level
        // to the query.
        if (const auto mes = Estados::MesEnProceso(deConta().ConConta)) {
            lblPeriodo->setText(QStringLiteral("Datos para el período:  ") + Utilities::MesDelAnioEncabezado(mes->inicio));
            abre = true;
        } else {
            MsgBox(EstadoResultado::kSinParametros);
        }
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    if (!abre) {
        abierta_ = false;
        // Deferred so the constructor finishes and abierta() already reads false when the close
        // runs.
        QTimer::singleShot(0, this, [this] { closeChildWindow(this); });
    }
}

void frmEstResMes::cmdOk_Click()
{
    const std::optional<qint64> nivel = EstadoResultado::NivelTecleado(txtNivel->text());
    // A level that NivelTecleado rejects stops before any database access, and the grid stays as
    // it was.
    if (!nivel) {
        MsgBox(EstadoResultado::kNivelNoValido);
        return;
    }
    QString mensaje;
    try {
        DeConta& de = deConta();
        Recordset& rs = de.rsEstResultadoMes();
        // The recordset belongs to DeConta and is shared; it is closed first when open, so each
        // query starts from a closed recordset.
        if (rs.State())
            rs.Close();
        de.EstResultadoMes({*nivel});
        // On no rows, the recordset is closed again and lista_ is reset to a closed one, so no
        // earlier list is kept.
        if (rs.RecordCount() == 0) {
            // The grid and the result stay as they were.
            rs.Close();
            lista_ = Recordset();
            mensaje = EstadoResultado::kSinCuentas;
        } else {
            lista_ = rs;
            // The result is derived from the rows just kept, not from the grid.
            lblSaldo->setText(EstadoResultado::ResultadoDelMes(lista_).format(QStringLiteral("##,##0.00")));
            // The grid is laid out again before each fill.
            Estados::FormateaGrid(dg, columnas());
            Estados::LlenaGrid(dg, columnas(), lista_);
        }
    } catch (const DbError& e) {
        mensaje = e.description();
    }
    // Messages wait until the recordset work is done. A DbError thrown by the query leaves lista_
    // and the result unchanged, because both are assigned only after it returns.
    if (!mensaje.isEmpty())
        MsgBox(mensaje);
}

// The shared recordset stays as the last query left it.
void frmEstResMes::CmdSalir_Click() { closeChildWindow(this); }
