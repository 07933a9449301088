/*
 * Builds the widgets and steps that the transfer windows share: grid setup and row writing, the
 * totals box, the OK and cancel buttons, the day selector, and the run that writes entries under a
 * progress dialog. formateaRejilla and escribeFila use the Columna positions, so the debit and
 * credit columns are right-aligned and grow to fit their contents. agregaTotales places the total
 * labels and then lets ensanchaTotales widen them. For the budget windows, tomaRespuesta reads the
 * counterpart dialog's answer from RetornoSeleccion, filaDeNumero finds the matching grid row
 * through hidden column 0, and escribeContrapartida writes the answer into both the list row and
 * the grid.
 */
#include "VentanaTraslado.h"

#include "ChequesDelDia.h"
#include "catalog/RetornoSeleccion.h"
#include "platform/forms/Amounts.h"
#include "platform/forms/Controls.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/ProgressRun.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/ModConta.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>

#include <algorithm>

namespace VentanaTraslado {

namespace {

// Only the two amount columns are right-aligned; every other column index is left-aligned.
Qt::Alignment alineacion(int columna, Qt::Alignment vertical)
{
    const bool monto = columna == ColDebitos || columna == ColCreditos;
    return (monto ? Qt::AlignRight : Qt::AlignLeft) | vertical;
}

} // namespace

QString monto(const std::optional<Money>& m) { return m ? m->format(kFormatoMonto) : QString(); }

QStringList titulosCheques()
{
    return {QString(), QStringLiteral("Fecha"), QStringLiteral("# Doc."), QStringLiteral("Cuenta"),
            QStringLiteral("Descripcion"), QStringLiteral("Debitos"), QStringLiteral("Creditos"), QString()};
}

QStringList titulosRecibos()
{
    return {QString(), QStringLiteral("Fecha"), QStringLiteral("# Rec."), QStringLiteral("Cta Ingreso"),
            QStringLiteral("Descripcion"), QStringLiteral("Debitos"), QStringLiteral("Creditos")};
}

void preparaRejilla(QTableWidget* grid)
{
    // The font before the row height: a height set under the larger default
    // font is raised to fit it, and stays so.
    grid->setFont(QFont(QStringLiteral("Arial"), 8));
    setupReadOnlyGrid(grid);
    grid->setWordWrap(false);
}

QTableWidget* agregaRejilla(QWidget* ventana, const QRect& lugar)
{
    auto* grid = new QTableWidget(ventana);
    grid->setObjectName(QStringLiteral("Flex"));
    grid->setGeometry(lugar);
    preparaRejilla(grid);
    return grid;
}

void formateaRejilla(QTableWidget* grid, const QStringList& titulos, Qt::Alignment vertical)
{
    // Spans left by an earlier mergeEqualNeighbours are removed, so merged cells do not carry over
    // to the new rows.
    grid->clearSpans();
    // The widths are in twips, and the leading 0 keeps the numbering column out of sight.
    layoutGrid(grid, titulos, {0, 1000, 600, 1000, 3000, 1210, 1210}, 0);
    // The loop starts after the hidden column and aligns every other heading.
    for (int c = ColFecha; c < grid->columnCount(); ++c)
        grid->horizontalHeaderItem(c)->setTextAlignment(alineacion(c, vertical));
    fitAmountColumns(grid, {ColDebitos, ColCreditos});
}

void escribeFila(QTableWidget* grid, int fila, const QStringList& celdas, Qt::Alignment vertical)
{
    for (int c = 0; c < celdas.size(); ++c) {
        auto* item = new QTableWidgetItem(celdas[c]);
        item->setTextAlignment(alineacion(c, vertical));
        grid->setItem(fila, c, item);
        // An amount column only grows: it takes the larger of its current width and the width this
        // cell needs. After every row is written, the column holds the widest value.
        if (c == ColDebitos || c == ColCreditos)
            grid->setColumnWidth(c, std::max(grid->columnWidth(c), amountColumnWidth(grid, celdas[c])));
    }
}

Totales agregaTotales(QWidget* ventana)
{
    Totales t;
    t.caja = new QFrame(ventana);
    t.caja->setObjectName(QStringLiteral("Shape1"));
    // The box's twips position is shifted right by kMasMontos, just as the amount columns above it
    // are.
    t.caja->setGeometry(twipsRect(5655 + kMasMontos, 4050, 2535, 495));
    t.caja->setFrameStyle(QFrame::Box | QFrame::Plain);
    QPalette borde = t.caja->palette();
    borde.setColor(QPalette::WindowText, bgrColor(0x00808080));
    t.caja->setPalette(borde);
    auto total = [ventana](const QString& nombre, int x) {
        auto* l = new QLabel(ventana);
        l->setObjectName(nombre);
        l->setGeometry(twipsRect(x, 4170, 1095, 255));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    t.debitos = total(QStringLiteral("lblTotalDebitos"), 5775 + kMasMontos);
    t.creditos = total(QStringLiteral("lblTotalCreditos"), 6975 + kMasMontos);
    ensanchaTotales(t.debitos, t.creditos, t.caja);
    return t;
}

void ensanchaTotales(QLabel* debitos, QLabel* creditos, QFrame* caja)
{
    // The gap between the two as designed stays.
    const int hueco = creditos->x() - (debitos->x() + debitos->width());
    Amounts::fitAmountBox(creditos);
    // Both labels end up with the same width: the larger of the debits' width and the credits'
    // fitted width.
    debitos->resize(std::max(debitos->width(), creditos->width()), debitos->height());
    // The debits' right edge is set one gap left of the credits. Continuing the example, if the
    // credits become 120 wide, the debits are 120 wide at x 200-20-120 = 60.
    debitos->move(creditos->x() - hueco - debitos->width(), debitos->y());
    // The box keeps its right edge and a margin left of the debits.
    const int izquierda = debitos->x() - twipsToPixels(120);
    // A null box is skipped. A box is only widened leftward, and setLeft keeps its right edge
    // fixed.
    if (caja && caja->x() > izquierda) {
        QRect r = caja->geometry();
        r.setLeft(izquierda);
        caja->setGeometry(r);
    }
}

Botones agregaBotones(QWidget* ventana, const QString& textoOk, const QRect& lugarOk, const QRect& lugarSalir)
{
    Botones b;
    b.ok = addButton(ventana, QStringLiteral("cmdOk"), textoOk, lugarOk);
    b.ok->setToolTip(QStringLiteral("Ejecuta o graba los datos en partidas"));
    b.salir = addButton(ventana, QStringLiteral("cmdSalir"), QStringLiteral("Cancelar"), lugarSalir);
    b.salir->setToolTip(QStringLiteral("Cierra esta ventana"));
    setCancelButton(ventana, b.salir);
    return b;
}

SelectorDia agregaSelectorDia(QWidget* ventana)
{
    SelectorDia s;
    s.etiqueta = new QLabel(QStringLiteral("Fecha a Trasladar:"), ventana);
    s.etiqueta->setObjectName(QStringLiteral("Label1"));
    s.etiqueta->setGeometry(twipsRect(465, 240, 2175, 255));
    s.etiqueta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    s.fecha = new QLineEdit(ventana);
    s.fecha->setObjectName(QStringLiteral("txtFecha"));
    s.fecha->setGeometry(twipsRect(2745, 240, 1215, 285));
    s.fecha->setInputMask(QStringLiteral("99/99/9999"));

    s.buscar = addButton(ventana, QStringLiteral("cmdBuscar"), QString(), twipsRect(4050, 225, 495, 330));
    s.buscar->setIcon(ventana->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    s.buscar->setToolTip(QStringLiteral("Busca las transacciones para la fecha especificada"));
    return s;
}

bool confirmaGeneracion()
{
    // Returns true only when Yes is clicked; any other answer counts as No.
    return MsgBox(ChequesDelDia::kConfirmacion, MsgButtons::YesNo, MsgIcon::Question, ChequesDelDia::kTituloConfirmacion)
           == MsgResult::Yes;
}

std::optional<QDate> inicioDelMesVigente()
{
    try {
        const std::optional<ModConta::MesActivo> mes = ModConta::MesVigenteAvisado(deConta().ConConta);
        // An empty month becomes an invalid date rather than nullopt. This lets callers tell "no
        // period" apart from "error already shown".
        return mes ? mes->inicio : QDate();
    } catch (const DbError& e) {
        MsgBox(e.description());
        return std::nullopt;
    }
}

void generaYCierra(QWidget* ventana, const std::function<Generada(ProgressRun& avance)>& generacion)
{
    Generada g;
    {
        ProgressRun avance(ventana);
        try {
            g = generacion(avance);
        } catch (const DbError& e) {
            // The error text becomes the message, and grabada stays false, so the text is shown
            // below and the window stays open.
            g.mensaje = e.description();
        }
    }
    if (g.grabada) {
        MsgBox(ChequesDelDia::kGenerados);
        closeChildWindow(ventana);
        return;
    }
    if (!g.mensaje.isEmpty())
        MsgBox(g.mensaje);
}

QString NombresCuenta::operator()(const QString& cuenta)
{
    // A cached name is returned without a lookup. On a miss, the name is stored even when it is
    // empty, so the same account is not looked up again.
    const auto it = nombres_.constFind(cuenta);
    if (it != nombres_.constEnd())
        return *it;
    const QString nombre = ModConta::NombreCuenta(cuenta);
    nombres_.insert(cuenta, nombre);
    return nombre;
}

std::optional<Respuesta> tomaRespuesta()
{
    // Any value other than "Data" means there is no answer, and nothing is cleared.
    if (RetornoSeleccion.sRetorno != QLatin1String("Data"))
        return std::nullopt;
    Respuesta r{RetornoSeleccion.sCtaRetorno, RetornoSeleccion.cMontoRetorno};
    // These two are cleared so that a later activation does not take the same answer again.
    RetornoSeleccion.sCtaRetorno.clear();
    RetornoSeleccion.sRetorno.clear();
    return r;
}

int filaDeNumero(const QTableWidget* grid, int numero, int cuantas)
{
    // A number out of range, such as the 0 of an empty pending row, gives -1 without scanning the
    // grid.
    if (numero < 1 || numero > cuantas)
        return -1;
    // Rows are matched by the text in the hidden column, so a row whose number cell is missing or
    // not numeric never matches.
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QTableWidgetItem* item = grid->item(r, ColOculta);
        if (item && item->text().toInt() == numero)
            return r;
    }
    return -1;
}

void escribeContrapartida(QTableWidget* grid, int fila, ChequesPresupuesto::Fila& f, const QString& cuenta,
                          const QString& nombre, Money importe)
{
    // The list row is updated first and then the grid cells. The items at fila must already exist,
    // because their text is set rather than new items being created.
    f.cuenta = cuenta;
    f.credito = importe;
    grid->item(fila, ColCuenta)->setText(cuenta);
    grid->item(fila, ColDescripcion)->setText(nombre);
    grid->item(fila, ColCreditos)->setText(importe.format(kFormatoMonto));
}

} // namespace VentanaTraslado
