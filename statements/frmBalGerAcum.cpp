/*
 * Builds the balance-sheet window, names the month in process and computes once while opening. It
 * closes itself when the month is missing or that first computation fails. Each refresh reads the
 * level with NivelDeTexto and runs BalanceGeneral::Calcula under a progress display. It then drops
 * the accounts without a balance, indents the names and takes the totals before keeping the table
 * in lista_. The arrows rewrite the level from its leading number. The export puts level-1
 * balances in a column of their own.
 */
#include "frmBalGerAcum.h"

#include "BalanceGeneral.h"
#include "ControlesEstado.h"
#include "GridEstado.h"
#include "HojaEstado.h"
#include "MesEnProceso.h"
#include "platform/forms/Amounts.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/ModConta.h"
#include "shell/Utilities.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTimer>
#include <cmath>

namespace {
const QString kNivelNoValido = QStringLiteral("Error 207: Debe ingresar un nivel válido.");
const QString kFormatoTotal = QStringLiteral("###,##0.00");
// The value column and the totals hold the widest total and a name of 50
// characters shows on one line: the window is that much wider than designed
// (8655 twips); the totals and buttons keep their places from its right
// edge.
constexpr int kAncho = 9600;
// 9600 - 8655 = 945 twips, added to the caption's and the grid's widths and to the buttons' left
// edges.
constexpr int kMas = kAncho - 8655;
// A total's box, as wide as the widest total.
constexpr int kAnchoTotal = 2400;

const QVector<Estados::ColumnaGrid>& columnas()
{
    using Estados::Dato;
    static const QVector<Estados::ColumnaGrid> c = {
        {QStringLiteral("Cuenta"), {QStringLiteral("CtaContable"), Dato::Texto}, 1500, {}},
        {QStringLiteral("Descripcion de la Cuenta"), {QStringLiteral("NombreCta"), Dato::Texto}, 4650, {}, true},
        {QStringLiteral("Valor"), {QStringLiteral("DebitoMensual"), Dato::Dinero}, 1800, QStringLiteral("#,##0.00")},
    };
    return c;
}

// The number a text begins with, as the old forms read a level box: blanks,
// an optional sign, digits and decimals ("3.5" 3.5, "12x" 12, "x" 0, "" 0).
double valorInicial(const QString& texto)
{
    // Group 1 is the sign and group 2 the digits with at most one point; no exponent is read, so
    // "1e3" gives 1.
    static const QRegularExpression numero(QStringLiteral("^\\s*([+-]?)(\\d*(?:\\.\\d*)?)"));
    const QRegularExpressionMatch m = numero.match(texto);
    const QString cifras = m.captured(2);
    // A lone sign or a lone point reads as 0: "-" gives 0 and "." gives 0, while ".5" gives 0.5.
    if (!m.hasMatch() || cifras.isEmpty() || cifras == QLatin1String("."))
        return 0;
    const double v = cifras.toDouble();
    return m.captured(1) == QLatin1String("-") ? -v : v;
}

// A level written back into the box: plain decimal text.
QString textoDeValor(double v)
{
    // Whole values print without a point ("4"), others with up to 15 significant digits ("2.5").
    if (v == std::trunc(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}
} // namespace

std::optional<int> frmBalGerAcum::NivelDeTexto(const QString& texto)
{
    const double v = valorInicial(texto);
    // To the nearest whole number, a half to the even neighbour.
    double r = std::floor(v);
    const double resto = v - r;
    // 2.5: floor 2, remainder 0.5, 2 is even, so it stays 2; 3.5 becomes 4; -0.5: floor -1, which
    // is odd, so it becomes 0; 2.6 becomes 3.
    if (resto > 0.5 || (resto == 0.5 && std::fmod(r, 2.0) != 0))
        r += 1;
    // Only values that fit a 16-bit integer pass: "40000" is refused and the refresh shows
    // kNivelNoValido, while 0 and negative values pass here.
    if (r < -32768 || r > 32767)
        return std::nullopt;
    return int(r);
}

// Level 2 gets three spaces, any level above 2 gets six, and level 1 and below get none: "Caja" at
// level 3 becomes six spaces followed by "Caja".
QString frmBalGerAcum::NombreIndentado(int nivel, const QString& nombre)
{
    // The whole name after its indent: nothing is cut to keep a width.
    if (nivel == 2)
        return QStringLiteral("   ") + nombre;
    if (nivel > 2)
        return QStringLiteral("      ") + nombre;
    return nombre;
}

frmBalGerAcum::frmBalGerAcum(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmBalGerAcum"), QStringLiteral("Balance General"), kAncho, 7215);
    const QString banda = QStringLiteral("background-color: #515151; color: white;");

    lblPeriodo = new QLabel(this);
    lblPeriodo->setObjectName(QStringLiteral("lblPeriodo"));
    lblPeriodo->setGeometry(twipsRect(15, 0, 8580 + kMas, 435));
    lblPeriodo->setAlignment(Qt::AlignCenter);
    lblPeriodo->setStyleSheet(banda + QStringLiteral("font: bold 14.25pt 'Arial';"));

    dg = new QTableWidget(this);
    dg->setObjectName(QStringLiteral("dg"));
    dg->setGeometry(twipsRect(105, 480, 8415 + kMas, 4950));

    Frame1 = new QGroupBox(QStringLiteral("Nivel de Cuenta "), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 5520, 2025, 690));
    UpDown1 = new Estados::UpDown(Frame1);
    UpDown1->setGeometry(twipsRect(90, 270, 960, 330));
    txtNivel = new QLineEdit(QStringLiteral("3"), Frame1);
    txtNivel->setObjectName(QStringLiteral("txtNivel"));
    txtNivel->setGeometry(twipsRect(1155, 270, 675, 300));

    auto leyenda = [this](const char* name, const QString& texto, const QRect& lugar) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(lugar);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(QStringLiteral("font: bold 12pt 'MS Sans Serif'; background: transparent;"));
        return l;
    };
    auto total = [this, &banda](const char* name, const QRect& lugar) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setGeometry(lugar);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setStyleSheet(banda);
        return l;
    };
    // The totals end where the grid ends; the captions end just left of
    // them (this platform's faces are wider than the designed ones, so they
    // reach further left).
    const int xTotal = 8415 + kMas + 105 - kAnchoTotal;
    lblActivos = total("lblActivos", twipsRect(xTotal, 5535, kAnchoTotal, 255));
    lblPasivosCapital = total("lblPasivosCapital", twipsRect(xTotal, 5880, kAnchoTotal, 255));
    for (QLabel* l : {lblActivos, lblPasivosCapital})
        Amounts::fitAmountBox(l);
    // Taken after fitAmountBox has sized the boxes; each caption is then moved so its right edge
    // stands 105 twips left of lblActivos.
    const int xLeyenda = lblActivos->x() - twipsToPixels(105);
    Label2 = leyenda("Label2", QStringLiteral("Activos:"), twipsRect(0, 5505, 1875, 315));
    Label2->move(xLeyenda - Label2->width(), Label2->y());
    Label3 = leyenda("Label3", QStringLiteral("Pasivos + Capital:"), twipsRect(0, 5865, 2745, 375));
    Label3->move(xLeyenda - Label3->width(), Label3->y());

    cmdToExcel = addButton(this, QStringLiteral("cmdToExcel"), QStringLiteral("Exportar a Excel"),
                           twipsRect(4200 + kMas, 6525, 1575, 600));
    cmdToExcel->setToolTip(QStringLiteral("Abre MS Excel con los datos mostrados aqui."));
    cmdOk = addButton(this, QStringLiteral("cmdOk"), QStringLiteral("Renovar Lista"), twipsRect(5925 + kMas, 6525, 1320, 600));
    cmdOk->setToolTip(QStringLiteral("Vuelve a consultar la base de datos, y llena la lista."));
    cmdSalir = addButton(this, QStringLiteral("cmdSalir"), QStringLiteral("Cerrar"), twipsRect(7290 + kMas, 6525, 1245, 585));
    cmdSalir->setToolTip(QStringLiteral("Cierra esta ventana"));

    connect(cmdOk, &QPushButton::clicked, this, &frmBalGerAcum::cmdOk_Click);
    connect(cmdToExcel, &QPushButton::clicked, this, &frmBalGerAcum::cmdToExcel_Click);
    connect(cmdSalir, &QPushButton::clicked, this, &frmBalGerAcum::CmdSalir_Click);
    connect(UpDown1, &Estados::UpDown::UpClick, this, &frmBalGerAcum::UpDown1_UpClick);
    connect(UpDown1, &Estados::UpDown::DownClick, this, &frmBalGerAcum::UpDown1_DownClick);

    FormatGrid();
    // The caption names the month in process of the opening; each refresh
    // reads the period again.
    bool abre = false;
    try {
        if (const auto mes = Estados::MesEnProceso(deConta().ConConta)) {
            lblPeriodo->setText(QStringLiteral("Datos a  ") + Utilities::MesDelAnioEncabezado(mes->inicio));
            abre = true;
        } else {
            MsgBox(BalanceGeneral::kSinParametros);
        }
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    // abre stays true only when the month was read and the first refresh ended without a DbError;
    // an invalid level or a cancellation still leaves the window open.
    if (abre)
        abre = refresca();
    if (!abre) {
        abierta_ = false;
        // The close waits for the event loop, so the constructor ends and abierta() answers false
        // first.
        QTimer::singleShot(0, this, [this] { closeChildWindow(this); });
    }
}

void frmBalGerAcum::FormatGrid() { Estados::FormateaGrid(dg, columnas()); }

void frmBalGerAcum::cmdOk_Click() { refresca(); }

bool frmBalGerAcum::refresca()
{
    // A refresh asked for while one runs answers true at once, so it never counts as a failure.
    if (calculando_)
        return true;
    // The level is read before the flag is set; a text that NivelDeTexto refuses shows
    // kNivelNoValido, and nothing is computed or closed.
    const std::optional<int> nivel = NivelDeTexto(txtNivel->text());
    if (!nivel) {
        MsgBox(kNivelNoValido);
        return true;
    }
    calculando_ = true;
    QString error;
    try {
        Connection& con = deConta().ConConta;
        std::optional<QVector<BalanceGeneral::Fila>> filas;
        {
            // The progress display ends with this block, before the table is built or any message
            // box opens.
            Estados::PasosLargos pasos(this, BalanceGeneral::kPasos);
            // The period is read again here, while the caption keeps the month read at opening.
            filas = BalanceGeneral::Calcula(con, BalanceGeneral::PeriodoEnProceso(con), *nivel,
                                            [&pasos](int p, const QString& t) { return pasos.paso(p, t); });
        }
        if (filas) {
            // Accounts without a balance leave the table before the totals
            // are taken: a class whose level-1 account has none shows 0.
            QVector<BalanceGeneral::Fila> conSaldo;
            // Each row is copied, so the indent never touches filas; a zero DebitoMensual keeps
            // the row out of the grid, the totals and the export alike.
            for (BalanceGeneral::Fila f : *filas) {
                if (f.DebitoMensual.isZero())
                    continue;
                f.NombreCta = NombreIndentado(f.NivelCuenta, f.NombreCta);
                conSaldo << f;
            }
            Recordset tabla = BalanceGeneral::ComoRecordset(conSaldo);
            Money activos, pasivos, capital;
            // lista_, the labels and the grid change only after these totals succeed, so a DbError
            // leaves the previous list on screen.
            ModConta::TotalesPorTipoCuenta(con, tabla, activos, pasivos, capital);
            lista_ = tabla;
            lblActivos->setText(activos.format(kFormatoTotal));
            lblPasivosCapital->setText((pasivos + capital).format(kFormatoTotal));
            FormatGrid();
            Estados::LlenaGrid(dg, columnas(), lista_);
        }
    } catch (const DbCancelado&) {
        // Stopped by the user while it waited for the server.
    } catch (const DbError& e) {
        error = e.description();
    }
    calculando_ = false;
    // Only a DbError answers false; a cancellation or a nullopt from Calcula answers true and
    // changes nothing.
    if (!error.isEmpty()) {
        MsgBox(error);
        return false;
    }
    return true;
}

// The sheet has four columns: code, name, the detail balance (C) and the level-1 balance (D), both
// as money. Widths are fitted over A to C only, and the titles are merged over A to D.
void frmBalGerAcum::cmdToExcel_Click()
{
    Estados::MarcoHoja m;
    m.nombreLibro = QStringLiteral("Balance General");
    m.titulo = QStringLiteral("BALANCE GENERAL");
    m.lineaA4 = lblPeriodo->text();
    m.primeraFila = 6;
    m.formatos = {{QStringLiteral("C:D"), QStringLiteral("#,##0.00")}, {QStringLiteral("A"), QStringLiteral("@")}};
    m.ultimaColumnaAjuste = 3;
    m.ultimaColumnaUnion = 4;
    std::optional<QVector<Estados::FilaHoja>> filas;
    // A closed lista_ leaves filas as nullopt, which ExportaAExcel reports as no list.
    if (lista_.State()) {
        // The level-1 balances (one-character codes) stand in a column of
        // their own, right of the detail.
        filas.emplace();
        Recordset rs = lista_;
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
            const QVariant saldo = QVariant::fromValue(rs.money(QStringLiteral("DebitoMensual")));
            // The code is trimmed, so "1 " counts as one character and its balance goes to D with
            // C left empty; the balance of "11" goes to C.
            const bool nivelUno = rs.text(QStringLiteral("CtaContable")).trimmed().size() == 1;
            *filas << Estados::FilaHoja{rs.text(QStringLiteral("CtaContable")), rs.text(QStringLiteral("NombreCta")),
                                        nivelUno ? QVariant() : saldo, nivelUno ? saldo : QVariant()};
        }
    }
    Estados::ExportaAExcel(m, filas);
}

void frmBalGerAcum::CmdSalir_Click() { closeChildWindow(this); }

// Up adds 1 to the leading number and drops whatever followed it: "3" becomes "4", "2.5" becomes
// "3.5", "12x" becomes "13" and "x" becomes "1"; nothing is recomputed.
void frmBalGerAcum::UpDown1_UpClick() { txtNivel->setText(textoDeValor(valorInicial(txtNivel->text()) + 1)); }

void frmBalGerAcum::UpDown1_DownClick()
{
    // Down stops only at exactly 1: "2" becomes "1" and "1" stays, but "0" becomes "-1" and "1.5"
    // becomes "0.5".
    const double v = valorInicial(txtNivel->text());
    if (v != 1)
        txtNivel->setText(textoDeValor(v - 1));
}
