#include "FrmInventario.h"

#include "Registros.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TrasGrabar.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTreeWidget>

namespace {
Connection& con() { return deConta().ConConta; }

// The year typed for the carry-forward: four characters.
constexpr int kLargoAnio = 4;
// The window as the question before typing is dropped names it.
const QString kVentana = QStringLiteral("Control de Bienes Muebles e Inmuebles");
} // namespace

FrmInventario::FrmInventario(QWidget* parent)
    : QWidget(parent)
{
    const QString titulo = QStringLiteral(".::: Control de Bienes Muebles e Inmuebles :::.");
    setupChildWindow(this, QStringLiteral("FrmInventario"), titulo, 16770, 8550);
    setProperty("closeBox", true);
    // The sizes of the design fit its small dialog font.
    QFont letra = font();
    letra.setPointSizeF(8.25);
    setFont(letra);

    Label2 = addTitleBand(this, titulo, twipsRect(0, 0, 16815, 375));
    Label2->setObjectName(QStringLiteral("Label2"));

    Frame1 = new QGroupBox(QStringLiteral("Buscar Proyecto"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(1080, 480, 15615, 975));
    OptNombre = new QRadioButton(QStringLiteral("Por descripción"), Frame1);
    OptNombre->setObjectName(QStringLiteral("OptNombre"));
    OptNombre->setGeometry(twipsRect(1680, 360, 1875, 285));
    OptNombre->setChecked(true);
    OptCuenta = new QRadioButton(QStringLiteral("Por Numero de inventario"), Frame1);
    OptCuenta->setObjectName(QStringLiteral("OptCuenta"));
    OptCuenta->setGeometry(twipsRect(3600, 360, 2475, 285));   // its text whole at today's fonts
    TxtBuscar = new QLineEdit(Frame1);
    TxtBuscar->setObjectName(QStringLiteral("TxtBuscar"));
    TxtBuscar->setGeometry(twipsRect(6120, 360, 2895, 285));
    TxtBuscar->setMaxLength(Bienes::kLargoTexto);
    CmdBuscar = addButton(Frame1, QStringLiteral("CmdBuscar"), QStringLiteral("&Buscar"), twipsRect(9480, 300, 1215, 375));

    Frame2 = new QGroupBox(QStringLiteral("Seleccione el Tipo:"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(1080, 1440, 15615, 615));
    tipos_ = new QButtonGroup(this);
    const struct {
        QRadioButton** opcion;
        const char* nombre;
        const char* texto;
        int izquierda;
        int ancho;
    } opciones[] = {
        {&OptTerreno, "OptTerreno", "1 Terrenos", 2400, 1500},
        {&OptEdificio, "OptEdificio", "2 Edificios", 3960, 1500},
        {&OptOficina, "OptOficina", "3 Equipo de oficina", 5520, 2000},
        {&OptMaqui, "OptMaqui", "4 Maquinaria construcción", 7560, 2480},
        {&OptEquipo, "OptEquipo", "5 Equipo de Transporte", 10080, 2600},
    };
    int tipo = Bienes::kPrimerTipo;
    for (const auto& o : opciones) {
        *o.opcion = new QRadioButton(QString::fromUtf8(o.texto), Frame2);
        (*o.opcion)->setObjectName(QString::fromLatin1(o.nombre));
        (*o.opcion)->setGeometry(twipsRect(o.izquierda, 240, o.ancho, 285));
        tipos_->addButton(*o.opcion, tipo++);
    }
    OptTerreno->setChecked(true);

    Label1 = new QLabel(QStringLiteral("Seleccione"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(120, 480, 960, 255));
    Listadescri = new QTreeWidget(this);
    Listadescri->setObjectName(QStringLiteral("Listadescri"));
    Listadescri->setGeometry(twipsRect(120, 720, 855, 7695));
    Listadescri->setRootIsDecorated(false);
    Listadescri->setColumnCount(1);
    Listadescri->setHeaderLabels({QStringLiteral("Periodo")});
    Listadescri->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Listadescri->setColumnWidth(0, twipsToPixels(780));
    Listadescri->setSelectionMode(QAbstractItemView::SingleSelection);
    Listadescri->setEditTriggers(QAbstractItemView::NoEditTriggers);

    GridCatastro = new QTableWidget(this);
    GridCatastro->setObjectName(QStringLiteral("GridCatastro"));
    GridCatastro->setGeometry(twipsRect(1080, 2040, 15615, 6015));
    setupEditableGrid(GridCatastro, {0, Bienes::kLargoNumero, Bienes::kLargoTexto, Bienes::kLargoCifra,
                                     Bienes::kLargoValor, Bienes::kLargoTexto, Bienes::kLargoTexto, Bienes::kLargoTexto,
                                     kLargoAnio});

    Label3 = new QLabel(QStringLiteral("Año:"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setGeometry(twipsRect(1920, 8160, 555, 285));
    TxtAnio = new QLineEdit(this);
    TxtAnio->setObjectName(QStringLiteral("TxtAnio"));
    TxtAnio->setGeometry(twipsRect(2520, 8160, 855, 285));
    TxtAnio->setMaxLength(kLargoAnio);
    Label3->setBuddy(TxtAnio);
    CmdNuevo = addButton(this, QStringLiteral("CmdNuevo"), QStringLiteral("&Nuevo Periodo"), twipsRect(3480, 8100, 1695, 375));
    CmdGuardar = addButton(this, QStringLiteral("CmdGuardar"), QStringLiteral("&Guardar"), twipsRect(13680, 8100, 1575, 375));
    CmdSalir = addButton(this, QStringLiteral("CmdSalir"), QStringLiteral("&Salir"), twipsRect(15360, 8100, 1215, 375));

    connect(Listadescri, &QTreeWidget::itemClicked, this, [this] { Listadescri_Click(); });
    connect(TxtBuscar, &QLineEdit::returnPressed, CmdBuscar, &QPushButton::click);
    connect(CmdBuscar, &QPushButton::clicked, this, &FrmInventario::CmdBuscar_Click);
    connect(CmdGuardar, &QPushButton::clicked, this, &FrmInventario::CmdGuardar_Click);
    connect(CmdNuevo, &QPushButton::clicked, this, &FrmInventario::CmdNuevo_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &FrmInventario::CmdSalir_Click);
    connect(GridCatastro, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { GridCatastro_DblClick(row); });

    const QList<QWidget*> orden = {Listadescri, OptNombre,  OptCuenta, TxtBuscar, CmdBuscar, OptTerreno,
                                   GridCatastro, TxtAnio,   CmdNuevo,  CmdGuardar, CmdSalir};
    for (int i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    CargaAnios();
    FormatGrid();
    cargado_.take(GridCatastro);
}

void FrmInventario::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!placed_) {
        placed_ = true;
        Utilities::CentraForm(this);
    }
}

void FrmInventario::LeeTipo()
{
    const int marcado = tipos_->checkedId();
    iTipo = marcado >= Bienes::kPrimerTipo && marcado <= Bienes::kUltimoTipo ? marcado : Bienes::kPrimerTipo;
}

void FrmInventario::FormatGrid()
{
    layoutGrid(GridCatastro,
               {QStringLiteral("Id"), QStringLiteral("No Inventario"), QStringLiteral("Descripción"),
                QStringLiteral("Cantidad"), QStringLiteral("Valor"), QStringLiteral("Asignado a:"),
                QStringLiteral("Cargo"), QStringLiteral("Ubicacion"), QStringLiteral("Año")},
               // "Año" as wide as a year at today's fonts; "Ubicacion" gives the
               // room, also to the values.
               {500, 1300, 3200, 900, 1400, 2300, 2300, 2800, 600}, kFilasVacias);
    setAmountColumns(GridCatastro, {Bienes::Valor});
    fitAmountColumns(GridCatastro, {Bienes::Valor}, Bienes::Ubicacion);
}

void FrmInventario::CargaAnios()
{
    try {
        ponAnios(Bienes::Anios(con()));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void FrmInventario::ponAnios(const QVector<int>& anios)
{
    Listadescri->clear();
    QList<QTreeWidgetItem*> items;
    for (int a : anios)
        items << new QTreeWidgetItem(QStringList{QString::number(a)});
    Listadescri->addTopLevelItems(items);
}

std::optional<int> FrmInventario::anioSeleccionado() const
{
    const QTreeWidgetItem* item = Listadescri->currentItem();
    if (!item)
        item = Listadescri->topLevelItem(0);
    if (!item)
        return std::nullopt;
    return item->text(0).toInt();
}

bool FrmInventario::puedeDescartar(const QString& accion)
{
    return Registros::PuedeDescartar(*this, kVentana, accion);
}

void FrmInventario::llenaGrid(const QVector<Bienes::Fila>& filas)
{
    // The grid is emptied only once the rows that replace it are read: a
    // search the database cannot answer leaves it as it was. What it held
    // goes, and with it any save of it still to be looked for.
    incierta_.olvida();
    FormatGrid();
    // Item n goes into data row n and the grid gains a row, so the empty
    // rows always follow the items.
    for (int i = 0; i < filas.size(); ++i) {
        for (int c = 0; c < Bienes::kColumnas; ++c)
            setCellText(GridCatastro, i, c, filas.at(i)[c]);
        GridCatastro->insertRow(GridCatastro->rowCount());
    }
    fitAmountColumns(GridCatastro, {Bienes::Valor}, Bienes::Ubicacion);
}

void FrmInventario::Listadescri_Click()
{
    if (!puedeDescartar(QStringLiteral("carga otro período"))) {
        // The list stays on the year the grid shows.
        Registros::VuelveALaEntrada(Listadescri, &anioElegido_);
        return;
    }
    LeeTipo();
    const std::optional<int> anio = anioSeleccionado();
    if (!anio) {
        FormatGrid();
        cargadas_ = {};
        MsgBox(QStringLiteral("No hay un período seleccionado en la lista."));
        return;
    }
    try {
        cargadas_ = Bienes::DelAnio(con(), *anio, iTipo);
        llenaGrid(cargadas_.filas);
        anioElegido_ = QString::number(*anio);
        cargado_.take(GridCatastro);
    } catch (const DbError& e) {
        // The grid keeps what it showed, typing included, still unsaved.
        MsgBox(e.description());
    }
}

void FrmInventario::BuscaBienes()
{
    LeeTipo();
    try {
        buscaBienes();
    } catch (const DbError& e) {
        // The grid keeps what it showed, typing included, still unsaved.
        MsgBox(e.description());
    }
}

void FrmInventario::buscaBienes()
{
    cargadas_ = OptNombre->isChecked() ? Bienes::PorDescripcion(con(), TxtBuscar->text(), iTipo)
                                       : Bienes::PorNumero(con(), TxtBuscar->text(), iTipo);
    llenaGrid(cargadas_.filas);
    cargado_.take(GridCatastro);
}

void FrmInventario::CmdBuscar_Click()
{
    if (puedeDescartar(QStringLiteral("hace la búsqueda")))
        BuscaBienes();
}

void FrmInventario::CmdGuardar_Click()
{
    // The button takes the focus, as a click gives it: a cell still being
    // typed in (the button pressed by its shortcut) is committed first.
    CmdGuardar->setFocus();
    LeeTipo();
    // A save of these rows whose answer was lost is looked for first:
    // stored, the new ones are not stored twice nor the changed ones refused
    // as changed on another workstation, and what was typed since stays to
    // be saved.
    const RejillaDeRegistros r = rejilla();
    UnaVez<Pantalla> v;
    v.registro = Bienes::kRegistro;
    v.genero = Genero::MasculinoPlural;
    v.boton = QStringLiteral("Guardar");
    v.pantalla = [this] { return Pantalla{iTipo, FilasDeRejilla(GridCatastro)}; };
    v.diferencias = [&](const Pantalla& enviada) { return diferencias(r, enviada); };
    v.graba = [this] { guarda(); };
    v.muestra = [this] {
        vaciaTrasGrabar();
        releeTrasGrabar();
    };
    // The grid is emptied after a save: the items stored are not shown.
    v.muestraElRegistro = false;
    UnaVezDeRejilla<Bienes::Escritas>(
        v, r, incierta_, [](const Bienes::Escritas& e) { return Bienes::EstadoDesdeGrabado(con(), e); },
        [](const Pantalla& p) { return p.filas; });
    GrabaUnaVez(incierta_, con(), v);
}

QStringList FrmInventario::diferencias(const RejillaDeRegistros& r, const Pantalla& enviada) const
{
    QStringList distintas = FilasDistintas(r, enviada.filas);
    // The type selected counts only where the save writes it.
    if (enviada.tipo != iTipo && Bienes::TomanElTipo(FilasComo<Bienes::Fila>(enviada.filas), cargadas_))
        distintas.prepend(QStringLiteral("Tipo"));
    return distintas;
}

RejillaDeRegistros FrmInventario::rejilla()
{
    RejillaDeRegistros r;
    r.grid = GridCatastro;
    r.columnaClave = Bienes::Id;
    r.columnaNombre = Bienes::NoInv;
    r.registros = Bienes::kRegistro;
    r.generoRegistros = Genero::MasculinoPlural;
    r.genero = Genero::Masculino;
    Registros::BorraConPregunta(r, con(), [this](qint64 id) { return Bienes::BienCargado(id, cargadas_); },
                                QStringLiteral("Desea Eliminar del Inventario?"));
    r.olvida = [this](qint64 id) {
        cargadas_.cargadas.remove(id);
        cargadas_.nuevas.remove(id);
    };
    r.grabada = [this](qint64 id) -> std::optional<QStringList> {
        const Bienes::Escritas* escritas = incierta_.grabado<Bienes::Escritas>();
        if (!escritas || !escritas->leidas.cargadas.contains(id))
            return std::nullopt;
        const Bienes::Fila f = escritas->leidas.cargadas.value(id).fila;
        return QStringList(f.begin(), f.end());
    };
    r.toma = [this](qint64 id) {
        const Bienes::Escritas* escritas = incierta_.grabado<Bienes::Escritas>();
        cargadas_.cargadas.insert(id, escritas->leidas.cargadas.value(id));
        // An item that save inserted is still a new row here: it takes the
        // type selected when the grid is saved, as it would have.
        if (escritas->nuevas.contains(id))
            cargadas_.nuevas.insert(id);
        else
            cargadas_.nuevas.remove(id);
    };
    return r;
}

void FrmInventario::guarda()
{
    const QVector<Bienes::Fila> filas = FilasComo<Bienes::Fila>(FilasDeRejilla(GridCatastro));
    if (const auto falla = Bienes::Revisa(filas, cargadas_)) {
        MsgBox(falla->mensaje);
        GridCatastro->setCurrentCell(falla->fila, falla->columna);
        GridCatastro->setFocus();
        return;
    }
    // A row without a key is a new item: its "Id" shows 0.
    for (int r = 0; r < filas.size(); ++r)
        if (!filas.at(r)[Bienes::NoInv].isEmpty() && filas.at(r)[Bienes::Id].trimmed().isEmpty())
            setCellText(GridCatastro, r, Bienes::Id, QStringLiteral("0"));
    try {
        WaitCursor espera;
        Bienes::Guarda(con(), filas, iTipo, cargadas_, &incierta_);
    } catch (const std::exception& e) {
        // Nothing was written (or, the answer lost, it is not known); the
        // grid stays as typed, so saving again stores every row once. An
        // item changed or deleted elsewhere is named: loaded again (or,
        // deleted, taken out by a double-click), the rest saves.
        MsgBox(Registros::Descripcion(e));
        return;
    }
    trasGrabar();
}

bool FrmInventario::trasGrabar()
{
    vaciaTrasGrabar();
    return MuestraGrabado(&incierta_, Bienes::kQuedoGrabados, [this] { releeTrasGrabar(); });
}

void FrmInventario::vaciaTrasGrabar()
{
    FormatGrid();
    cargadas_ = {};
    cargado_.take(GridCatastro);
    anioElegido_.clear();
}

void FrmInventario::releeTrasGrabar()
{
    ponAnios(Bienes::Anios(con()));
    if (!TxtBuscar->text().isEmpty())
        buscaBienes();
}

void FrmInventario::GridCatastro_DblClick(int row)
{
    // The year list stays as it is until the next save.
    QuitaFila(con(), rejilla(), row, incierta_, borrado_);
}

void FrmInventario::CmdNuevo_Click()
{
    LeeTipo();
    const QString anio = TxtAnio->text();
    if (anio.size() < kLargoAnio)
        return;
    static const QRegularExpression cuatroCifras(QStringLiteral("^\\d{4}$"));
    if (!cuatroCifras.match(anio).hasMatch()) {
        MsgBox(Registros::ValorNoValido(QStringLiteral("Año"), anio));
        TxtAnio->setFocus();
        return;
    }
    if (!puedeDescartar(QStringLiteral("trae los bienes al nuevo período")))
        return;
    FormatGrid();
    cargadas_ = {};
    try {
        llenaGrid(Bienes::Arrastre(con(), iTipo, anio, anioSeleccionado()));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void FrmInventario::CmdSalir_Click()
{
    if (puedeDescartar(QStringLiteral("cierra la ventana")))
        closeChildWindow(this);
}
