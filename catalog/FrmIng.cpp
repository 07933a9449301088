#include "FrmIng.h"

#include "Catalogos.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TrasGrabar.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

// The rows this window owns in the budget module's table, and the year
// they are stamped with. Rows of any other TpoMod belong to the budget
// module and are never written or deleted here.
constexpr int kTpoModNombreAnterior = 2;
constexpr int kAnioNombreAnterior = 2013;

constexpr int kColId = 0;
constexpr int kColCuenta = 1;
constexpr int kColNombre = 2;
// A reset grid: the heading and 199 empty lines.
constexpr int kLineasVacias = 199;

const QString kSelect = QStringLiteral("SELECT IdProy, CtaEgreso, Proyecto, Anio, TpoMod FROM Proyectos ");
// The columns a save writes, with the key.
const QStringList kColumnasCargadas = {QStringLiteral("IdProy"), QStringLiteral("CtaEgreso"),
                                       QStringLiteral("Proyecto"), QStringLiteral("Anio"), QStringLiteral("TpoMod")};

const QString kQuedaronGrabados = QuedoGrabado(QStringLiteral("Los nombres de las cuentas"), Genero::MasculinoPlural);

// Typed text as a LIKE pattern of the user's own: % and _ stay wildcards,
// only the escape character itself is made literal.
QString patronUsuario(const QString& texto)
{
    QString t = texto;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return t;
}

} // namespace

FrmIng::FrmIng(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("FrmIng"), QStringLiteral(".:::  Cuentas Contables Años anteriores   :::."), 8175, 8535);

    Label2 = addTitleBand(this, QStringLiteral(".:::::  Cuentas Contables años anteriores ::::."), twipsRect(0, 0, 8175, 615));
    Label2->setObjectName(QStringLiteral("Label2"));

    Frame1 = new QGroupBox(QStringLiteral("Buscar Proyecto"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 720, 7935, 975));
    OptNombre = new QRadioButton(QStringLiteral("Por nombre"), Frame1);
    OptNombre->setObjectName(QStringLiteral("OptNombre"));
    OptNombre->setGeometry(twipsRect(180, 270, 1455, 285));
    OptNombre->setChecked(true);
    OptCuenta = new QRadioButton(QStringLiteral("Por Cuenta"), Frame1);
    OptCuenta->setObjectName(QStringLiteral("OptCuenta"));
    OptCuenta->setGeometry(twipsRect(180, 600, 1455, 285));
    TxtBuscar = new QLineEdit(Frame1);
    TxtBuscar->setObjectName(QStringLiteral("TxtBuscar"));
    TxtBuscar->setGeometry(twipsRect(1800, 390, 4455, 315));
    TxtBuscar->setMaxLength(100);
    CmdBuscar = new QPushButton(QStringLiteral("&Buscar"), Frame1);
    CmdBuscar->setObjectName(QStringLiteral("CmdBuscar"));
    CmdBuscar->setGeometry(twipsRect(6420, 330, 1335, 435));

    GridCatastro = new QTableWidget(this);
    GridCatastro->setObjectName(QStringLiteral("GridCatastro"));
    GridCatastro->setGeometry(twipsRect(120, 1800, 7935, 5880));
    // "Id" is the database's key and cannot be typed into; a double-click
    // deletes a line, so it never opens the cell editor.
    setupEditableGrid(GridCatastro, {0, kLargoCuenta, kLargoNombre});
    // This grid keeps its row numbers.
    GridCatastro->verticalHeader()->show();

    CmdNuevo = new QPushButton(QStringLiteral("&Nuevo Periodo"), this);
    CmdNuevo->setObjectName(QStringLiteral("CmdNuevo"));
    CmdNuevo->setGeometry(twipsRect(120, 7800, 1695, 495));
    CmdNuevo->hide();
    CmdGuardar = new QPushButton(QStringLiteral("&Guardar"), this);
    CmdGuardar->setObjectName(QStringLiteral("CmdGuardar"));
    CmdGuardar->setGeometry(twipsRect(5400, 7800, 1275, 495));
    CmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
    CmdSalir->setObjectName(QStringLiteral("CmdSalir"));
    CmdSalir->setGeometry(twipsRect(6780, 7800, 1275, 495));

    connect(TxtBuscar, &QLineEdit::returnPressed, CmdBuscar, &QPushButton::click);
    connect(CmdBuscar, &QPushButton::clicked, this, &FrmIng::CmdBuscar_Click);
    connect(CmdGuardar, &QPushButton::clicked, this, &FrmIng::CmdGuardar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &FrmIng::CmdSalir_Click);
    connect(CmdNuevo, &QPushButton::clicked, this, &FrmIng::CmdNuevo_Click);
    connect(GridCatastro, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { GridCatastro_DblClick(row); });

    const QList<QWidget*> orden = {OptNombre, OptCuenta, TxtBuscar, CmdBuscar, GridCatastro, CmdGuardar, CmdSalir};
    for (int i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    FormatGrid();
    CargarCuentas();
}

void FrmIng::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Centred once it is inside its frame, in the main window's client area.
    if (!placed_) {
        placed_ = true;
        Utilities::CentraForm(this);
    }
}

void FrmIng::FormatGrid()
{
    cargadas_.clear();
    // The lines of a save whose answer was lost are no longer on screen.
    incierta_.olvida();
    layoutGrid(GridCatastro, {QStringLiteral("Id"), QStringLiteral("Cuenta"), QStringLiteral("Nombre Cuenta")},
               {500, 2100, 4500}, kLineasVacias);
    listadas_.take(GridCatastro);
}

void FrmIng::llenaGrid(Recordset& rs)
{
    // Rows go into lines 1, 2, 3 ... and each adds a line at the end, so
    // the empty lines stay below the listed ones.
    for (int row = 0; !rs.isEOF(); rs.MoveNext(), ++row) {
        const QString id = rs.isNull(QStringLiteral("IdProy")) ? QString()
                                                               : QString::number(rs.integer(QStringLiteral("IdProy")));
        setCellText(GridCatastro, row, kColId, id);
        if (!id.isEmpty())
            cargadas_.insert(rs.integer(QStringLiteral("IdProy")), FilaCargada(rs, kColumnasCargadas));
        setCellText(GridCatastro, row, kColCuenta, rs.text(QStringLiteral("CtaEgreso")));
        setCellText(GridCatastro, row, kColNombre, rs.text(QStringLiteral("Proyecto")));
        GridCatastro->insertRow(GridCatastro->rowCount());
    }
}

Recordset FrmIng::lee(bool buscando) const
{
    if (!buscando)
        return deConta().ConConta.Execute(kSelect + QStringLiteral("WHERE TpoMod = ? ORDER BY CtaEgreso, IdProy"),
                                          {kTpoModNombreAnterior});
    const QString texto = TxtBuscar->text();
    if (OptCuenta->isChecked()) {
        // The code must match exactly unless the user types % or _.
        return deConta().ConConta.Execute(
            kSelect + QStringLiteral("WHERE CtaEgreso LIKE ? ESCAPE '\\' AND TpoMod = ? ORDER BY CtaEgreso, IdProy"),
            {patronUsuario(texto), kTpoModNombreAnterior});
    }
    // Names are found by what they contain, whatever the case.
    return deConta().ConConta.Execute(
        kSelect + QStringLiteral("WHERE lower(Proyecto) LIKE lower(?) ESCAPE '\\' AND TpoMod = ? "
                                 "ORDER BY CtaEgreso, IdProy"),
        {QLatin1Char('%') + Utilities::LiteralParaLike(texto) + QLatin1Char('%'), kTpoModNombreAnterior});
}

void FrmIng::lista(bool buscando)
{
    try {
        Recordset rs = lee(buscando);
        // The grid is emptied only once the rows that replace it are read:
        // a search the database cannot answer leaves it as it was.
        FormatGrid();
        llenaGrid(rs);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    // The lines listed are the ones stored.
    listadas_.take(GridCatastro);
}

void FrmIng::CargarCuentas() { lista(false); }

void FrmIng::BuscarCuentas() { lista(true); }

bool FrmIng::recarga()
{
    Recordset rs;
    const bool leidas = MuestraGrabado(&incierta_, kQuedaronGrabados, [&] { rs = lee(!TxtBuscar->text().isEmpty()); });
    if (leidas) {
        FormatGrid();
        llenaGrid(rs);
    }
    listadas_.take(GridCatastro);
    return leidas;
}

void FrmIng::CmdBuscar_Click()
{
    if (confirmDropWork(this, QStringLiteral("hace la búsqueda"), QStringLiteral("buscar")))
        BuscarCuentas();
}

void FrmIng::CmdGuardar_Click()
{
    // The button takes the focus, as a click gives it: a cell still being
    // typed in (the button pressed by its shortcut) is then committed.
    CmdGuardar->setFocus();

    struct Linea {
        int fila;
        qint64 id;
        QString cuenta;
        QString nombre;
    };
    QVector<Linea> lineas;
    for (int row = 0; row < GridCatastro->rowCount(); ++row) {
        // Codes are kept without surrounding blanks, as the entry lines
        // carry them; a line without a code (a name alone) is not saved.
        const QString cuenta = cellText(GridCatastro, row, kColCuenta).trimmed();
        if (cuenta.isEmpty())
            continue;
        const QString nombre = cellText(GridCatastro, row, kColNombre);
        // A line never saved has no "Id" and goes in as a new row; a stored
        // line shown as it was loaded is left as it is stored, another
        // workstation's change to it included.
        const qint64 id = cellText(GridCatastro, row, kColId).trimmed().toLongLong();
        if (const auto c = cargadas_.constFind(id); id > 0 && c != cargadas_.constEnd() &&
            cellText(GridCatastro, row, kColCuenta) == c->valor(QStringLiteral("CtaEgreso")).toString() &&
            nombre == c->valor(QStringLiteral("Proyecto")).toString())
            continue;
        if (cuenta.size() > kLargoCuenta || nombre.size() > kLargoNombre) {
            const bool esCuenta = cuenta.size() > kLargoCuenta;
            MsgBox(esCuenta ? QStringLiteral("La cuenta %1 tiene más de %2 caracteres. No se guardó ningún cambio.")
                                  .arg(cuenta.left(kLargoCuenta) + QStringLiteral("..."))
                                  .arg(kLargoCuenta)
                            : QStringLiteral("El nombre de la cuenta %1 tiene más de %2 caracteres. "
                                             "No se guardó ningún cambio.")
                                  .arg(cuenta)
                                  .arg(kLargoNombre));
            GridCatastro->setCurrentCell(row, esCuenta ? kColCuenta : kColNombre);
            return;
        }
        lineas.append({row, id, cuenta, nombre});
    }

    Connection& con = deConta().ConConta;
    WaitCursor espera;
    // A save whose answer was lost is looked for first: stored as it was to
    // be, its lines are not written again (the new ones twice, the changed
    // ones refused as changed on another workstation).
    if (HalladoGrabado(incierta_, con, kQuedaronGrabados, [this] { return recarga(); }))
        return;
    int rechazada = -1;   // the line another workstation changed or deleted meanwhile
    try {
        GrabacionIncierta::graba(&incierta_, [&] { runInTransaction(con, [&] {
            QVariantList escritas;   // the keys of the rows written
            for (const Linea& l : std::as_const(lineas)) {
                if (l.id == 0) {
                    escritas << con.scalar(
                        QStringLiteral("INSERT INTO Proyectos (CtaEgreso, Proyecto, Anio, TpoMod) VALUES (?, ?, ?, ?) "
                                       "RETURNING IdProy"),
                        {l.cuenta, l.nombre, kAnioNombreAnterior, kTpoModNombreAnterior});
                    continue;
                }
                // A stored line is written only over what the grid loaded,
                // and only while it is a prior-year name: one deleted
                // meanwhile (or re-marked by the budget module) is not put
                // back under a new key.
                rechazada = l.fila;
                const FilaCargada cargada = cargadas_.value(l.id);
                Catalogos::ExigeRegistroComoSeCargo(con, Catalogos::kNombreAnterior, {l.id, kTpoModNombreAnterior},
                                                    cargada, modificado(cargada));
                con.ExecuteAction(QStringLiteral("UPDATE Proyectos SET CtaEgreso = ?, Proyecto = ?, Anio = ?, TpoMod = ? "
                                                 "WHERE IdProy = ? AND TpoMod = ?"),
                                  {l.cuenta, l.nombre, kAnioNombreAnterior, kTpoModNombreAnterior, l.id,
                                   kTpoModNombreAnterior});
                escritas << l.id;
                rechazada = -1;
            }
            if (!escritas.isEmpty())
                GrabacionIncierta::anota(&incierta_, con, escritas);
        }); });
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const DbError*>(&e);
        const QString descripcion = db ? db->description() : QString::fromLocal8Bit(e.what());
        // The typed lines stay on screen to be saved again; the one changed
        // or deleted meanwhile is shown.
        if (dynamic_cast<const DbRowChanged*>(&e) || dynamic_cast<const DbRowGone*>(&e)) {
            MsgBox(descripcion);
            GridCatastro->setCurrentCell(rechazada, kColNombre);
        } else if (dynamic_cast<const DbOutcomeUnknown*>(&e)) {
            // Whether it was saved is not known: said as it stands.
            MsgBox(descripcion);
        } else {
            MsgBox(descripcion + QStringLiteral("\nNo se guardó ningún cambio."));
        }
        return;
    }
    recarga();
}

QString FrmIng::modificado(const FilaCargada& cargada)
{
    return ModificadoEnOtraEstacion(
        QStringLiteral("El nombre de la cuenta %1").arg(cargada.valor(QStringLiteral("CtaEgreso")).toString()),
        Genero::Masculino);
}

void FrmIng::GridCatastro_DblClick(int row)
{
    if (GridCatastro->rowCount() < 2 || row < 0 || row >= GridCatastro->rowCount())
        return;
    const qint64 id = cellText(GridCatastro, row, kColId).trimmed().toLongLong();
    if (id > 0) {
        // The stored line as the grid loaded it: before the question, and
        // again as it is deleted, for what another workstation saved while
        // the question was on screen.
        const FilaCargada cargada = cargadas_.value(id);
        const QVariantList clave{id, kTpoModNombreAnterior};
        Connection& con = deConta().ConConta;
        try {
            Catalogos::RevisaBorrado(con, Catalogos::kNombreAnterior, clave, cargada, modificado(cargada));
            if (MsgBox(QStringLiteral("Desea Eliminar Cuenta?"), MsgButtons::YesNo, MsgIcon::None,
                       QStringLiteral("Atencion"), MsgDefault::Second) != MsgResult::Yes)
                return;
            Catalogos::Borra(con, Catalogos::kNombreAnterior, clave, cargada, {}, modificado(cargada));
        } catch (const DbRowGone& e) {
            // Deleted meanwhile on another workstation: said so, and its line
            // leaves the grid; the other lines keep what was typed.
            MsgBox(e.description());
        } catch (const DbError& e) {
            MsgBox(e.description());
            return;
        }
    }
    // A line never saved goes without a question.
    GridCatastro->removeRow(row);
}

void FrmIng::CmdSalir_Click()
{
    // Lines typed and not saved are given up only when the user says so.
    if (confirmCloseWindow(this))
        closeChildWindow(this);
}

void FrmIng::CmdNuevo_Click()
{
    FormatGrid();
}
