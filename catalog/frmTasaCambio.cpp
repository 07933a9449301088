#include "frmTasaCambio.h"

#include "AceptaUnaVez.h"
#include "Catalogos.h"
#include "platform/db/FilaCargada.h"
#include "platform/db/FieldValues.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TrasGrabar.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include <optional>

namespace {
Connection& con() { return deConta().ConConta; }

bool falla(const QString& mensaje)
{
    MsgBox(mensaje);
    return false;
}

const QString kMoneda = QStringLiteral("CodigoMoneda");
const QString kFecha = QStringLiteral("FechaTasaCambio");
const QString kVenta = QStringLiteral("TasaCambioVenta");
const QString kCompra = QStringLiteral("TasaCambioCompra");
const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
const QString kFormatoTasa = QStringLiteral("#,##0.000");
constexpr int kMarca = Qt::UserRole;   // the recordset bookmark of a grid row

// A rate as typed: a positive number with "." for decimals (at most four)
// and, optionally, "," between groups of three digits, as the grid shows it.
std::optional<Money> leeTasa(const QString& texto)
{
    static const QRegularExpression re(
        QStringLiteral("^(\\d{1,3}(,\\d{3}){0,3}|\\d{1,12})(\\.\\d{0,4})?$"));
    const QString t = texto.trimmed();
    if (!re.match(t).hasMatch())
        return std::nullopt;
    const auto m = Money::parse(t);
    if (!m || *m <= Money())
        return std::nullopt;
    return m;
}

QString tasaTexto(const Recordset& rs, const QString& campo)
{
    return rs.isNull(campo) ? QString() : rs.money(campo).format(kFormatoTasa);
}

// A currency has one pair of rates per date.
QString yaExiste(const QString& moneda, const QDate& fecha)
{
    return QStringLiteral("Ya existe una tasa de cambio de la moneda %1 para el %2.")
        .arg(moneda, fecha.toString(kFormatoFecha));
}

// The currency column takes one character, as the code does.
class DelegadoGrid : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* w = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && index.column() == frmTasaCambio::ColMoneda)
            e->setMaxLength(1);
        return w;
    }
};
} // namespace

frmTasaCambio::frmTasaCambio(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmTasaCambio"), QStringLiteral("Tasas de Cambio de Monedas"), 6840, 6030);

    DG_TasaCambio = new QTableWidget(0, 4, this);
    DG_TasaCambio->setObjectName(QStringLiteral("DG_TasaCambio"));
    DG_TasaCambio->setGeometry(twipsRect(120, 120, 6600, 4680));
    DG_TasaCambio->setHorizontalHeaderLabels(
        {QStringLiteral("Moneda"), QStringLiteral("Fecha"), QStringLiteral("Valor Venta"), QStringLiteral("Valor Compra ")});
    DG_TasaCambio->setSelectionBehavior(QAbstractItemView::SelectRows);
    DG_TasaCambio->setSelectionMode(QAbstractItemView::SingleSelection);
    DG_TasaCambio->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A click on the current cell opens it without losing keys typed at once.
    editOnClickOfCurrentCell(DG_TasaCambio);
    DG_TasaCambio->setItemDelegate(new DelegadoGrid(DG_TasaCambio));
    DG_TasaCambio->verticalHeader()->setDefaultSectionSize(twipsToPixels(285));
    DG_TasaCambio->setColumnWidth(ColMoneda, twipsToPixels(900));
    DG_TasaCambio->setColumnWidth(ColFecha, twipsToPixels(1400));
    DG_TasaCambio->setColumnWidth(ColVenta, twipsToPixels(1700));
    DG_TasaCambio->setColumnWidth(ColCompra, twipsToPixels(1700));

    int columna = 0;
    auto boton = [&](const char* name, const char* texto, const char* tag) {
        return addButton(this, QLatin1String(name), QString::fromUtf8(texto),
                         twipsRect(120 + columna++ * 1110, 4980, 1035, 495), QLatin1String(tag));
    };
    CmdNuevo = boton("CmdNuevo", "Nuevo", "IE");
    cmdModificar = boton("cmdModificar", "Modificar", "IE");
    cmdBorrar = boton("cmdBorrar", "Borrar", "IE");
    cmdOk = boton("cmdOk", "Aceptar", "AE");
    cmdCancelar = boton("cmdCancelar", "Cancelar", "AE");
    CmdSalir = boton("CmdSalir", "Salir", "IE");

    // Moving from a cell of the row being edited checks the cells up to it,
    // as leaving a field does elsewhere; the move itself always happens.
    connect(DG_TasaCambio, &QTableWidget::currentCellChanged, this, [this](int fila, int col, int filaAntes, int colAntes) {
        if (pendiente_ < 0 || filaAntes != pendiente_ || colAntes < 0 || (fila == filaAntes && col == colAntes))
            return;
        try {
            Valida(colAntes + 1);
        } catch (const DbError& e) {
            MsgBox(e.description());
        }
    });
    connect(CmdNuevo, &QPushButton::clicked, this, &frmTasaCambio::CmdNuevo_Click);
    connect(cmdModificar, &QPushButton::clicked, this, &frmTasaCambio::cmdModificar_Click);
    connect(cmdBorrar, &QPushButton::clicked, this, &frmTasaCambio::cmdBorrar_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmTasaCambio::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmTasaCambio::cmdCancelar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &frmTasaCambio::CmdSalir_Click);

    try {
        if (rs().State())
            rs().Close();
        deConta().TasaCambio();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    llenaGrid();
    setEditando(false);
}

void frmTasaCambio::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!colocada_) {
        colocada_ = true;
        Utilities::CentraForm(this);
    }
}

Recordset& frmTasaCambio::rs() const { return deConta().rsTasaCambio(); }

void frmTasaCambio::llenaGrid(int marca, int filaSiNoEsta)
{
    const QSignalBlocker quieto(DG_TasaCambio);
    DG_TasaCambio->setRowCount(0);
    Recordset& r = rs();
    if (!r.State())
        return;
    int elegida = -1;
    for (r.MoveFirst(); !r.isEOF(); r.MoveNext()) {
        const int fila = DG_TasaCambio->rowCount();
        DG_TasaCambio->insertRow(fila);
        const QString textos[4] = {r.text(kMoneda), r.date(kFecha).toString(kFormatoFecha), tasaTexto(r, kVenta),
                                   tasaTexto(r, kCompra)};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(textos[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c >= ColVenta)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DG_TasaCambio->setItem(fila, c, item);
        }
        DG_TasaCambio->item(fila, 0)->setData(kMarca, r.Bookmark());
        if (r.Bookmark() == marca)
            elegida = fila;
    }
    const int filas = DG_TasaCambio->rowCount();
    if (filas == 0)
        return;
    if (elegida < 0)
        elegida = std::clamp(filaSiNoEsta, 0, filas - 1);
    DG_TasaCambio->setCurrentCell(elegida, 0);
}

int frmTasaCambio::marcaDeFila(int fila) const
{
    const QTableWidgetItem* item = fila >= 0 ? DG_TasaCambio->item(fila, 0) : nullptr;
    const QVariant v = item ? item->data(kMarca) : QVariant();
    return v.isValid() ? v.toInt() : -1;
}

QString frmTasaCambio::celda(int columna) const
{
    const QTableWidgetItem* item = pendiente_ >= 0 ? DG_TasaCambio->item(pendiente_, columna) : nullptr;
    return item ? item->text() : QString();
}

void frmTasaCambio::setEditando(bool editando, int fila)
{
    pendiente_ = editando ? fila : -1;
    Utilities::BloqueaControles(this, editando ? 0 : 1);
    // Rows are chosen in the grid in browse mode too; only the row being
    // edited takes typing.
    for (int r = 0; r < DG_TasaCambio->rowCount(); ++r)
        for (int c = 0; c < 4; ++c)
            if (QTableWidgetItem* item = DG_TasaCambio->item(r, c))
                item->setFlags(r == pendiente_ ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable)
                                               : (Qt::ItemIsEnabled | Qt::ItemIsSelectable));
    DG_TasaCambio->setEditTriggers(editando ? (QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed
                                               | QAbstractItemView::EditKeyPressed | QAbstractItemView::CurrentChanged)
                                            : QAbstractItemView::NoEditTriggers);
}

void frmTasaCambio::CmdNuevo_Click()
{
    filaAntes_ = DG_TasaCambio->currentRow();
    const int fila = DG_TasaCambio->rowCount();
    {
        const QSignalBlocker quieto(DG_TasaCambio);
        DG_TasaCambio->insertRow(fila);
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem;
            if (c >= ColVenta)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DG_TasaCambio->setItem(fila, c, item);
        }
        DG_TasaCambio->setCurrentCell(fila, ColMoneda);
    }
    nuevo_ = true;
    incierta_.olvida();
    setEditando(true, fila);
    DG_TasaCambio->setFocus();
}

void frmTasaCambio::cmdModificar_Click()
{
    const int fila = DG_TasaCambio->currentRow();
    if (marcaDeFila(fila) < 0) {
        MsgBox(QStringLiteral("Primero debe seleccionar el registro a modificar."));
        return;
    }
    nuevo_ = false;
    incierta_.olvida();
    try {
        rs().setBookmark(marcaDeFila(fila));
        cargada_ = cargadaDeLaFila();
    } catch (const DbError& e) {
        MsgBox(e.description());
        return;
    }
    setEditando(true, fila);
    DG_TasaCambio->setFocus();
}

bool frmTasaCambio::Valida(int p)
{
    if (pendiente_ < 0)
        return true;
    const QString moneda = celda(ColMoneda).trimmed();
    if (moneda.isEmpty())
        return falla(QStringLiteral("Debe ingresar el código de la moneda."));
    if (con().scalar(QStringLiteral("select count(*) from Moneda where CodigoMoneda = ?"), {moneda}).toInt() == 0)
        return falla(QStringLiteral("La moneda %1 no existe. Regístrela primero en Monedas.").arg(moneda));
    if (p == 1)
        return false;
    const QDate fecha = Utilities::LeeFecha(celda(ColFecha));
    if (!fecha.isValid())
        return falla(QStringLiteral("Debe ingresar una fecha válida, en la forma dd/mm/aaaa."));
    // A currency has one pair of rates per date: the rate being modified
    // keeps its own, and the rate a save of this window whose answer was
    // lost may have stored is not another's (the next "Aceptar" looks for
    // that save).
    const bool mismaClave = !nuevo_ && cargada_.valor(kMoneda).toString() == moneda &&
                            FieldValues::date(cargada_.valor(kFecha)) == fecha;
    if (!mismaClave && !Catalogos::EsPropia(incierta_, {moneda, fecha})
        && con().scalar(QStringLiteral("select count(*) from TasaCambio where CodigoMoneda = ? and FechaTasaCambio = ?"),
                        {moneda, fecha})
                   .toInt() > 0)
        return falla(yaExiste(moneda, fecha));
    if (p == 2)
        return false;
    if (!leeTasa(celda(ColVenta)))
        return falla(QStringLiteral("El valor de venta debe ser un número mayor que cero, por ejemplo 24.850."));
    if (p == 3)
        return false;
    if (!leeTasa(celda(ColCompra)))
        return falla(QStringLiteral("El valor de compra debe ser un número mayor que cero, por ejemplo 24.650."));
    return true;
}

namespace {
// "La tasa de cambio de la moneda D para el 20/03/2026".
QString nombreTasa(const QString& moneda, const QDate& fecha)
{
    return Catalogos::kTasaCambio.registro +
           QStringLiteral(" de la moneda %1 para el %2").arg(moneda, fecha.toString(kFormatoFecha));
}
} // namespace

void frmTasaCambio::cmdOk_Click()
{
    Catalogos::Aceptar a;
    a.clase = &Catalogos::kTasaCambio;
    a.boton = cmdOk->text();
    a.nombres = {QStringLiteral("Moneda"), QStringLiteral("Fecha"), QStringLiteral("Valor Venta"),
                 QStringLiteral("Valor Compra")};
    a.pantalla = [this] { return pantalla(); };
    a.nombre = [](const QVariantList& clave) { return nombreTasa(clave.value(0).toString(), clave.value(1).toDate()); };
    a.graba = [this] { graba(); };
    a.muestra = [this](const QVariantList& clave) {
        nuevo_ = false;
        setEditando(false);
        // Chosen; deleted since, the rates as stored.
        llenaGrid(releeEn(clave.value(0).toString(), clave.value(1).toDate()));
    };
    a.sigueEditando = [this](const QVariantList&, const FilaCargada& grabada) {
        // The rate that save stored is the one the row now modifies, as it
        // stored it, under its currency and date (which the row may change,
        // as a modification may): another workstation's change since is
        // refused at the next "Aceptar", and "Cancelar" goes back to it as
        // stored.
        nuevo_ = false;
        cargada_ = grabada;
    };
    a.comoNoGrabado = [this] {
        // Nothing stored is left to modify: the row holds a new rate,
        // inserted by the next "Aceptar".
        nuevo_ = true;
        cargada_ = {};
    };
    Catalogos::AceptaUnaVez(incierta_, con(), a);
}

QStringList frmTasaCambio::pantalla() const
{
    return {celda(ColMoneda), celda(ColFecha), celda(ColVenta), celda(ColCompra)};
}

void frmTasaCambio::graba()
{
    try {
        if (!Valida(0))
            return;
        if (!rs().State())
            throw DbError(QStringLiteral("No se pudo leer la tabla de tasas de cambio."));
        const QString moneda = celda(ColMoneda).trimmed();
        const QDate fecha = Utilities::LeeFecha(celda(ColFecha));
        const Money venta = *leeTasa(celda(ColVenta));
        const Money compra = *leeTasa(celda(ColCompra));
        try {
            // A modification is written only over the rate as it was read,
            // found by the currency and date it was read with. The recordset
            // is only read again afterwards: a save that fails leaves
            // nothing of it in the rows the grid shows.
            Catalogos::Graba(
                con(), Catalogos::kTasaCambio,
                {{kMoneda, moneda}, {kFecha, fecha}, {kVenta, QVariant::fromValue(venta)},
                 {kCompra, QVariant::fromValue(compra)}},
                nuevo_ ? nullptr : &cargada_, {cargada_.valor(kMoneda), cargada_.valor(kFecha)}, &incierta_, [&] {
                    // The currency is held until the save ends: a delete of
                    // it waits for this rate and then finds it, or was first,
                    // and this save is refused.
                    Catalogos::ExigeParaUsar(
                        con(), QStringLiteral("Moneda"), kMoneda, moneda,
                        EliminadoEnOtraEstacion(QStringLiteral("La moneda %1").arg(moneda), Genero::Femenino));
                });
        } catch (const DbDuplicateKey&) {
            // Another workstation stored a rate of that currency and date
            // since it was checked.
            MsgBox(yaExiste(moneda, fecha));
            return;
        }
        muestraGrabada(moneda, fecha);
    } catch (const DbError& e) {
        // The grid keeps the typed row for the user to correct or cancel.
        MsgBox(e.description());
    }
}

bool frmTasaCambio::muestraGrabada(const QString& moneda, const QDate& fecha)
{
    // Read again, so that the recordset holds the rows as now stored.
    // Saved, the window leaves edit mode even when that read fails.
    int marca = -1;
    const bool leida =
        MuestraGrabado(&incierta_, Catalogos::kTasaCambio.quedoGrabado, [&] { marca = releeEn(moneda, fecha); });
    nuevo_ = false;
    if (leida)
        llenaGrid(marca);
    setEditando(false);
    return leida;
}

int frmTasaCambio::releeEn(const QString& moneda, const QDate& fecha)
{
    rs().Requery();
    for (rs().MoveFirst(); !rs().isEOF(); rs().MoveNext())
        if (rs().text(kMoneda) == moneda && rs().date(kFecha) == fecha)
            return rs().Bookmark();
    return -1;
}

void frmTasaCambio::cmdCancelar_Click()
{
    // The row being edited goes back to what is stored now, read again (a
    // change another workstation saved meanwhile is shown, and a next
    // modification is saved over it); a new one goes away.
    incierta_.olvida();
    const int fila = pendiente_;
    const bool eraNueva = nuevo_;
    nuevo_ = false;
    int marca = -1;
    try {
        if (!eraNueva)
            marca = releeEn(cargada_.valor(kMoneda).toString(), FieldValues::date(cargada_.valor(kFecha)));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    llenaGrid(marca, eraNueva ? filaAntes_ : fila);
    setEditando(false);
}

void frmTasaCambio::cmdBorrar_Click()
{
    const int fila = DG_TasaCambio->currentRow();
    const int marca = marcaDeFila(fila);
    if (marca < 0) {
        MsgBox(QStringLiteral("Primero debe seleccionar el registro a Eliminar."));
        return;
    }
    rs().setBookmark(marca);
    const QString moneda = rs().text(kMoneda);
    const QDate fecha = rs().date(kFecha);
    // A delete of another rate whose answer was lost is not this one's to
    // tell.
    const FilaCargada cargada = cargadaDeLaFila();
    if (borrado_.pendiente() && borrado_.clave().toList() != QVariantList{cargada.valor(kMoneda), cargada.valor(kFecha)})
        borrado_.olvida();
    BorradoUnaVez v;
    v.registro = nombreTasa(moneda, fecha);
    v.genero = Catalogos::kTasaCambio.genero;
    v.boton = cmdBorrar->text();
    v.borra = [&] { borra(fila); };
    v.trasBorrar = [&] { trasBorrar(fila); };
    BorraUnaVez(borrado_, con(), v);
}

void frmTasaCambio::borra(int fila)
{
    try {
        rs().setBookmark(marcaDeFila(fila));
        // The rate as it was read: before the question, and again as it is
        // deleted, for what another workstation saved while the question was
        // on screen.
        const FilaCargada cargada = cargadaDeLaFila();
        const QVariantList clave{cargada.valor(kMoneda), cargada.valor(kFecha)};
        Catalogos::RevisaBorrado(con(), Catalogos::kTasaCambio, clave, cargada);
        if (MsgBox(QStringLiteral("Realmente desea borrar este registro...?"), MsgButtons::YesNo, MsgIcon::Question,
                   QStringLiteral("Cuidado..!"), MsgDefault::Second) != MsgResult::Yes)
            return;
        Catalogos::Borra(con(), Catalogos::kTasaCambio, clave, cargada, {}, &borrado_);
    } catch (const DbError& e) {
        MsgBox(e.description());
        // When the database could not answer, or its answer was lost, the
        // grid stays as it was; a rate deleted or changed meanwhile is shown
        // as now stored.
        if (!dynamic_cast<const DbRowGone*>(&e) && !dynamic_cast<const DbRowChanged*>(&e))
            return;
    }
    try {
        trasBorrar(fila);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmTasaCambio::trasBorrar(int fila)
{
    rs().Requery();
    llenaGrid(-1, fila);
    setEditando(false);
}

FilaCargada frmTasaCambio::cargadaDeLaFila() const
{
    return FilaCargada(rs(), {kMoneda, kFecha, kVenta, kCompra});
}

void frmTasaCambio::CmdSalir_Click()
{
    closeChildWindow(this);
}
