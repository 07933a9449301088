#include "FrmIng.h"

#include "Catalogos.h"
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

using namespace CuentasAnteriores;

// A reset grid: the heading and 199 empty lines.
constexpr int kLineasVacias = 199;

Connection& con() { return deConta().ConConta; }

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
    setupEditableGrid(GridCatastro, {0, CuentasAnteriores::kLargoCuenta, CuentasAnteriores::kLargoNombre});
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
    cargadas_ = {};
    // The lines of a save whose answer was lost are no longer on screen.
    incierta_.olvida();
    layoutGrid(GridCatastro, {QStringLiteral("Id"), QStringLiteral("Cuenta"), QStringLiteral("Nombre Cuenta")},
               {500, 2100, 4500}, kLineasVacias);
    listadas_.take(GridCatastro);
}

void FrmIng::llenaGrid(const QVector<Fila>& filas)
{
    // Rows go into lines 1, 2, 3 ... and each adds a line at the end, so
    // the empty lines stay below the listed ones.
    for (int row = 0; row < filas.size(); ++row) {
        for (int c = 0; c < kColumnas; ++c)
            setCellText(GridCatastro, row, c, filas.at(row)[c]);
        GridCatastro->insertRow(GridCatastro->rowCount());
    }
}

Lectura FrmIng::lee(bool buscando) const
{
    if (!buscando)
        return Todas(con());
    return OptCuenta->isChecked() ? PorCuenta(con(), TxtBuscar->text()) : PorNombre(con(), TxtBuscar->text());
}

void FrmIng::lista(bool buscando)
{
    try {
        const Lectura leidas = lee(buscando);
        // The grid is emptied only once the rows that replace it are read:
        // a search the database cannot answer leaves it as it was.
        FormatGrid();
        cargadas_ = leidas;
        llenaGrid(leidas.filas);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    // The lines listed are the ones stored.
    listadas_.take(GridCatastro);
}

void FrmIng::CargarCuentas() { lista(false); }

void FrmIng::BuscarCuentas() { lista(true); }

void FrmIng::relee()
{
    const Lectura leidas = lee(!TxtBuscar->text().isEmpty());
    FormatGrid();
    cargadas_ = leidas;
    llenaGrid(leidas.filas);
    listadas_.take(GridCatastro);
}

bool FrmIng::recarga()
{
    // The saved state first, the grid emptied: when the lines cannot be
    // read again, none of those sent stays on screen without its key, to be
    // saved a second time.
    FormatGrid();
    return MuestraGrabado(&incierta_, kQuedaronGrabados, [&] { relee(); });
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
    // A save of these lines whose answer was lost is looked for first:
    // stored, the new ones are not stored twice nor the changed ones
    // refused as changed on another workstation, and what was typed since
    // stays to be saved.
    const RejillaDeRegistros r = rejilla();
    UnaVez<QVector<QStringList>> v;
    v.registro = kRegistro;
    v.genero = Genero::MasculinoPlural;
    v.boton = QStringLiteral("Guardar");
    v.pantalla = [this] { return FilasDeRejilla(GridCatastro); };
    v.diferencias = [&](const QVector<QStringList>& enviadas) { return FilasDistintas(r, enviadas); };
    v.graba = [this] { guarda(); };
    // The saved state, as after a save (recarga).
    v.muestra = [this] {
        FormatGrid();
        relee();
    };
    UnaVezDeRejilla<Escritas>(
        v, r, incierta_, [](const Escritas& e) { return EstadoDesdeGrabado(con(), e); },
        [](const QVector<QStringList>& filas) { return filas; });
    GrabaUnaVez(incierta_, con(), v);
}

RejillaDeRegistros FrmIng::rejilla()
{
    RejillaDeRegistros r;
    r.grid = GridCatastro;
    r.columnaClave = Id;
    r.columnaNombre = Cuenta;
    r.registros = kRegistro;
    r.generoRegistros = Genero::MasculinoPlural;
    r.genero = Genero::Masculino;
    r.registro = [this](qint64 id) { return Registro(cargadas_.cargadas.value(id)); };
    r.elimina = [this](qint64 id, GrabacionIncierta& borrado) { return elimina(id, borrado); };
    r.borrada = [](const GrabacionIncierta& borrado) {
        const FilaCargada* cargada = borrado.grabado<FilaCargada>();
        return FilaNombrada{borrado.clave().toList().value(0).toLongLong(), cargada ? Registro(*cargada) : QString()};
    };
    r.olvida = [this](qint64 id) { cargadas_.cargadas.remove(id); };
    r.grabada = [this](qint64 id) -> std::optional<QStringList> {
        const Escritas* escritas = incierta_.grabado<Escritas>();
        if (!escritas || !escritas->leidas.contains(id))
            return std::nullopt;
        const Fila f = FilaGuardada(id, escritas->leidas.value(id));
        return QStringList(f.begin(), f.end());
    };
    r.toma = [this](qint64 id) { cargadas_.cargadas.insert(id, incierta_.grabado<Escritas>()->leidas.value(id)); };
    return r;
}

void FrmIng::guarda()
{
    const QVector<Fila> filas = FilasComo<Fila>(FilasDeRejilla(GridCatastro));
    if (const auto falla = Revisa(filas, cargadas_)) {
        MsgBox(falla->mensaje);
        GridCatastro->setCurrentCell(falla->fila, falla->columna);
        return;
    }
    int rechazada = -1;   // the line another workstation changed or deleted meanwhile
    try {
        WaitCursor espera;
        Guarda(con(), filas, cargadas_, &incierta_, &rechazada);
    } catch (const std::exception& e) {
        const auto* db = dynamic_cast<const DbError*>(&e);
        const QString descripcion = db ? db->description() : QString::fromLocal8Bit(e.what());
        // The typed lines stay on screen to be saved again; the one changed
        // or deleted meanwhile is shown.
        if (dynamic_cast<const DbRowChanged*>(&e) || dynamic_cast<const DbRowGone*>(&e)) {
            MsgBox(descripcion);
            GridCatastro->setCurrentCell(rechazada, Nombre);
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

void FrmIng::GridCatastro_DblClick(int row)
{
    QuitaFila(con(), rejilla(), row, incierta_, borrado_);
}

bool FrmIng::elimina(qint64 id, GrabacionIncierta& borrado)
{
    // The stored line as the grid loaded it: before the question, and again
    // as it is deleted, for what another workstation saved while the
    // question was on screen.
    const FilaCargada cargada = cargadas_.cargadas.value(id);
    const QVariantList clave{id, kTpoMod};
    return EliminaFilaConPregunta(
        QStringLiteral("Desea Eliminar Cuenta?"),
        [&] { Catalogos::RevisaBorrado(con(), Catalogos::kNombreAnterior, clave, cargada, Modificado(cargada)); },
        [&] { Catalogos::Borra(con(), Catalogos::kNombreAnterior, clave, cargada, Modificado(cargada), &borrado); });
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
