#include "FrmCTrlDG.h"

#include "Registros.h"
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
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

Connection& con() { return deConta().ConConta; }

// The searches start from these many characters.
constexpr int kMinNumero = 3;
constexpr int kMinEntidad = 2;
// A date box holds dd/mm/yyyy.
constexpr int kLargoFecha = 10;
// The window as the question before typing is dropped names it.
const QString kVentana = QStringLiteral("Control de Financiamiento");

enum ColumnaPago { ColNada = 0, ColFecha, ColOrden, ColCapital, ColInteres, ColCuota };

QLabel* etiqueta(QWidget* parent, const QString& texto, const QRect& lugar)
{
    auto* l = new QLabel(texto, parent);
    l->setGeometry(lugar);
    return l;
}

QLineEdit* caja(QWidget* parent, const char* nombre, const QRect& lugar, int largo = 0)
{
    auto* t = new QLineEdit(parent);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setGeometry(lugar);
    if (largo > 0)
        t->setMaxLength(largo);
    return t;
}

QPlainTextEdit* memo(QWidget* parent, const char* nombre, const QRect& lugar)
{
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(QString::fromLatin1(nombre));
    t->setGeometry(lugar);
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    t->setTabChangesFocus(true);
    return t;
}

QGroupBox* marco(QWidget* parent, const char* nombre, const QString& titulo, const QRect& lugar)
{
    auto* g = new QGroupBox(titulo, parent);
    g->setObjectName(QString::fromLatin1(nombre));
    g->setGeometry(lugar);
    return g;
}

} // namespace

// The old design's search panel was too narrow for its list to show a loan's
// number and lender side by side at today's fonts: the panel, and so the
// window, is this much wider (twips).
constexpr int kMasBusqueda = 1500;
// The loan's amounts show the widest total and the payments' columns the
// widest line: the loan's part is this much wider too (twips).
constexpr int kMasDatos = 1800;
// An amount box, as wide as the widest total.
constexpr int kAnchoMonto = 2400;

FrmCTrlDG::FrmCTrlDG(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("FrmCTrlDG"), QStringLiteral(".::::: CONTROL DE FINANCIAMIENTO :::::."),
                     9525 + kMasBusqueda + kMasDatos, 8820);
    setProperty("closeBox", true);
    // The sizes of the design fit its small dialog font.
    QFont letra = font();
    letra.setPointSizeF(8.25);
    setFont(letra);

    Label1 = addTitleBand(this, QStringLiteral(".:::::  Control de Financiamiento ::::."), twipsRect(0, 0, 9525 + kMasBusqueda + kMasDatos, 495));
    Label1->setObjectName(QStringLiteral("Label1"));
    // The key of the loaded loan is drawn over the band's right end.
    LblIdTitulo = new QLabel(QStringLiteral("ID ->"), this);
    LblIdTitulo->setObjectName(QStringLiteral("LblIdTitulo"));
    LblIdTitulo->setGeometry(twipsRect(7980 + kMasBusqueda + kMasDatos, 120, 615, 255));
    LblId = new QLabel(this);
    LblId->setObjectName(QStringLiteral("LblId"));
    LblId->setGeometry(twipsRect(8580 + kMasBusqueda + kMasDatos, 120, 825, 255));
    LblId->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (auto [l, color] : {std::pair{LblIdTitulo, 0x00C0C0C0u}, std::pair{LblId, 0x0080C0FFu}}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, bgrColor(color));
        l->setPalette(p);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }

    // Searches and the loan list.
    FraBusqueda = marco(this, "FraBusqueda", QStringLiteral("Búsqueda:"), twipsRect(120, 600, 2160 + kMasBusqueda, 7455));
    FraBusqueda->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; font-size: 12pt; }"));
    addBand(FraBusqueda, QStringLiteral("No. de Prestamo"), twipsRect(60, 360, 2040 + kMasBusqueda, 255));
    TxtBPrestamo = caja(FraBusqueda, "TxtBPrestamo", twipsRect(120, 615, 1920 + kMasBusqueda, 315),
                        Financiamientos::kLargoNumero);
    addBand(FraBusqueda, QStringLiteral("Entidad"), twipsRect(60, 1020, 2040 + kMasBusqueda, 255));
    TxtBEntidad = caja(FraBusqueda, "TxtBEntidad", twipsRect(120, 1275, 1920 + kMasBusqueda, 315));
    addBand(FraBusqueda, QStringLiteral("Fecha del Prestamo"), twipsRect(60, 1680, 2040 + kMasBusqueda, 255));
    TxtBFecha = caja(FraBusqueda, "TxtBFecha", twipsRect(120, 1935, 1920 + kMasBusqueda, 315), kLargoFecha);
    Listadescri = new QTreeWidget(FraBusqueda);
    Listadescri->setObjectName(QStringLiteral("Listadescri"));
    Listadescri->setGeometry(twipsRect(120, 2400, 1920 + kMasBusqueda, 4935));
    Listadescri->setRootIsDecorated(false);
    Listadescri->setColumnCount(4);
    Listadescri->setHeaderLabels(
        {QStringLiteral("No. Préstamo"), QStringLiteral("Entidad"), QStringLiteral("codgru"), QStringLiteral("Corrgru")});
    Listadescri->setColumnWidth(0, twipsToPixels(1320));   // "No. Préstamo" whole
    // The two columns nothing fills stay out of sight; the lender takes the
    // rest of the list, and one longer than that goes on over more lines.
    Listadescri->setColumnHidden(2, true);
    Listadescri->setColumnHidden(3, true);
    wrapLongTexts(Listadescri);
    Listadescri->setSelectionMode(QAbstractItemView::SingleSelection);
    Listadescri->setAllColumnsShowFocus(true);
    // An entry's number can be typed over in place; the loan loaded then is
    // the one of the number the entry held before.
    setLabelEdit(Listadescri, Financiamientos::kLargoNumero,
                 [this](QTreeWidgetItem*, const QString& antes) { eligePrestamo(antes); });
    connect(Listadescri, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { eligePrestamo(item->text(0)); });

    // The loan's fields.
    FraDatos = marco(this, "FraDatos", QStringLiteral("Datos Generales"), twipsRect(2400 + kMasBusqueda, 600, 7005 + kMasDatos, 4095));
    const int col[] = {120, 1845, 3570, 5295};
    etiqueta(FraDatos, QStringLiteral("No. Préstamo "), twipsRect(col[0], 300, 1605, 255));
    etiqueta(FraDatos, QStringLiteral("No. Acta"), twipsRect(col[1], 300, 1605, 255));
    etiqueta(FraDatos, QStringLiteral("No. Dictamen"), twipsRect(col[2], 300, 1605, 255));
    etiqueta(FraDatos, QStringLiteral("No. Convenio"), twipsRect(col[3], 300, 1605, 255));
    TxtNoPrestamo = caja(FraDatos, "TxtNoPrestamo", twipsRect(col[0], 540, 1605, 315), Financiamientos::kLargoNumero);
    TxtNoActa = caja(FraDatos, "TxtNoActa", twipsRect(col[1], 540, 1605, 315), Financiamientos::kLargoNumero);
    TxtNoDictamen = caja(FraDatos, "TxtNoDictamen", twipsRect(col[2], 540, 1605, 315), Financiamientos::kLargoNumero);
    TxtNoConvenio = caja(FraDatos, "TxtNoConvenio", twipsRect(col[3], 540, 1605, 315), Financiamientos::kLargoNumero);
    etiqueta(FraDatos, QStringLiteral("Entidad"), twipsRect(120, 945, 1605, 255));
    TxtEntidad = memo(FraDatos, "TxtEntidad", twipsRect(120, 1185, 6780 + kMasDatos, 555));

    auto* periodo = marco(FraDatos, "FraPeriodo", QStringLiteral("Periodo del Financiamiento"),
                          twipsRect(120, 1830, 2760, 1335));
    etiqueta(periodo, QStringLiteral("Fecha Inicio"), twipsRect(120, 300, 1080, 255));
    TxtInicio = caja(periodo, "TxtInicio", twipsRect(1200, 270, 1440, 285), kLargoFecha);
    etiqueta(periodo, QStringLiteral("Fecha Final"), twipsRect(120, 660, 1080, 255));
    TxtFinal = caja(periodo, "TxtFinal", twipsRect(1200, 630, 1440, 285), kLargoFecha);
    etiqueta(periodo, QStringLiteral("Plazo Meses"), twipsRect(120, 1020, 1080, 255));
    TxtPlazo = caja(periodo, "TxtPlazo", twipsRect(1200, 990, 1440, 285), 3);

    auto* financiamiento = marco(FraDatos, "FraFinanciamiento", QStringLiteral(" Financiamiento"),
                                 twipsRect(3000, 1830, 2400 + kAnchoMonto, 1335));
    etiqueta(financiamiento, QStringLiteral("Tasa de Interés "), twipsRect(120, 300, 2160, 255));
    TxtTasa = caja(financiamiento, "TxtTasa", twipsRect(2280, 270, kAnchoMonto, 285));
    etiqueta(financiamiento, QStringLiteral("Monto del Financiamiento"), twipsRect(120, 660, 2160, 255));
    TxtMontoFin = caja(financiamiento, "TxtMontoFin", twipsRect(2280, 630, kAnchoMonto, 285));
    etiqueta(financiamiento, QStringLiteral("Monto de desembolsos"), twipsRect(120, 1020, 2160, 255));
    TxtMontoDes = caja(financiamiento, "TxtMontoDes", twipsRect(2280, 990, kAnchoMonto, 285));
    // Amounts stand right-aligned, their cents under one another.
    TxtMontoFin->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    TxtMontoDes->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    etiqueta(FraDatos, QStringLiteral("Uso del Financiamiento"), twipsRect(120, 3225, 2400, 255));
    TxtUsoFin = memo(FraDatos, "TxtUsoFin", twipsRect(120, 3465, 6780 + kMasDatos, 495));

    // The payments of the loaded loan.
    FraPagado = marco(this, "FraPagado", QStringLiteral("Pagado"), twipsRect(2400 + kMasBusqueda, 4755, 7005 + kMasDatos, 3300));
    GridCheques = new QTableWidget(FraPagado);
    GridCheques->setObjectName(QStringLiteral("GridCheques"));
    GridCheques->setGeometry(twipsRect(135, 240, 6735 + kMasDatos, 3015));
    setupReadOnlyGrid(GridCheques);

    CmdEliminar = addButton(this, QStringLiteral("CmdEliminar"), QStringLiteral("&Eliminar"), twipsRect(120, 8190, 1215, 435));
    CmdGuardar = addButton(this, QStringLiteral("CmdGuardar"), QStringLiteral("&Guardar"), twipsRect(5400 + kMasBusqueda + kMasDatos, 8190, 1215, 435));
    CmdCancelar = addButton(this, QStringLiteral("CmdCancelar"), QStringLiteral("&Cancelar"), twipsRect(6735 + kMasBusqueda + kMasDatos, 8190, 1215, 435));
    CmdSalir = addButton(this, QStringLiteral("CmdSalir"), QStringLiteral("&Salir"), twipsRect(8070 + kMasBusqueda + kMasDatos, 8190, 1215, 435));
    connect(CmdGuardar, &QPushButton::clicked, this, &FrmCTrlDG::CmdGuardar_Click);
    connect(CmdEliminar, &QPushButton::clicked, this, &FrmCTrlDG::CmdEliminar_Click);
    connect(CmdCancelar, &QPushButton::clicked, this, &FrmCTrlDG::CmdCancelar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &FrmCTrlDG::CmdSalir_Click);

    // The searches.
    connect(TxtBPrestamo, &QLineEdit::textChanged, this, [this] {
        if (TxtBPrestamo->text().size() >= kMinNumero)
            buscaPorNumero();
    });
    onLeave(TxtBPrestamo, [this] {
        if (TxtBPrestamo->text().isEmpty())
            CargaPrestamos();
    });
    connect(TxtBEntidad, &QLineEdit::textChanged, this, [this] {
        if (TxtBEntidad->text().size() >= kMinEntidad)
            buscaPorEntidad();
    });
    onLeave(TxtBEntidad, [this] {
        if (TxtBEntidad->text().isEmpty())
            CargaPrestamos();
        else if (TxtBEntidad->text().size() >= kMinEntidad)
            buscaPorEntidad();
    });
    onLeave(TxtBFecha, [this] { buscaPorFecha(); });
    onLeave(TxtInicio, [this] { completaFecha(TxtInicio); });
    onLeave(TxtFinal, [this] { completaFecha(TxtFinal); });

    const QList<QWidget*> orden = {TxtBPrestamo, TxtBEntidad, TxtBFecha,   Listadescri, TxtNoPrestamo, TxtNoActa,
                                   TxtNoDictamen, TxtNoConvenio, TxtEntidad, TxtInicio,  TxtFinal,      TxtPlazo,
                                   TxtTasa,      TxtMontoFin,   TxtMontoDes, TxtUsoFin, CmdEliminar,   CmdGuardar,
                                   CmdCancelar,  CmdSalir};
    for (int i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    FormatGrid();
    CargaPrestamos();
}

void FrmCTrlDG::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Centred across, then at the top of the main window's client area: the
    // window is nearly as tall as it. The main window places a child after
    // showing it, so this runs once that is done.
    if (!placed_) {
        placed_ = true;
        QTimer::singleShot(0, this, [this] {
            Utilities::CentraForm(this);
            QWidget* marcoVentana = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
            marcoVentana->move(marcoVentana->x(), 0);
        });
    }
}

// ------------------------------------------------------------------ list

void FrmCTrlDG::ponLista(const QVector<Financiamientos::Entrada>& entradas)
{
    Listadescri->clear();
    QList<QTreeWidgetItem*> items;
    for (const Financiamientos::Entrada& e : entradas) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, e.noPrestamo);
        item->setText(1, e.entidad);
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        items << item;
    }
    Listadescri->addTopLevelItems(items);
}

void FrmCTrlDG::llenaLista(const std::function<QVector<Financiamientos::Entrada>()>& consulta)
{
    try {
        ponLista(consulta());
    } catch (const DbError& e) {
        // The list keeps what it showed.
        MsgBox(e.description());
    }
}

void FrmCTrlDG::CargaPrestamos()
{
    llenaLista([] { return Financiamientos::Recientes(con()); });
}

void FrmCTrlDG::buscaPorNumero()
{
    const QString texto = TxtBPrestamo->text();
    llenaLista([texto] { return Financiamientos::PorNumero(con(), texto); });
}

void FrmCTrlDG::buscaPorEntidad()
{
    const QString texto = TxtBEntidad->text();
    llenaLista([texto] { return Financiamientos::PorEntidad(con(), texto); });
}

void FrmCTrlDG::buscaPorFecha()
{
    if (TxtBFecha->text().isEmpty()) {
        CargaPrestamos();
        return;
    }
    if (!Utilities::LeeFecha(TxtBFecha->text(), hoy()).isValid())
        TxtBFecha->setText(Utilities::FormateaFecha(TxtBFecha->text(), hoy()));
    const QDate dia = Utilities::LeeFecha(TxtBFecha->text(), hoy());
    // Only a whole day, month and four-digit year searches: a day completed
    // with a one-digit month is left as it is.
    if (!dia.isValid() || TxtBFecha->text().size() != kLargoFecha)
        return;
    llenaLista([dia] { return Financiamientos::PorInicio(con(), dia); });
}

void FrmCTrlDG::completaFecha(QLineEdit* campo)
{
    if (!Utilities::LeeFecha(campo->text(), hoy()).isValid())
        campo->setText(Utilities::FormateaFecha(campo->text(), hoy()));
}

// ------------------------------------------------------------------ fields

QWidget* FrmCTrlDG::campo(Financiamientos::Campo c) const
{
    using namespace Financiamientos;
    switch (c) {
    case NoPrestamo: return TxtNoPrestamo;
    case NoActa: return TxtNoActa;
    case NoDictamen: return TxtNoDictamen;
    case NoConvenio: return TxtNoConvenio;
    case Entidad: return TxtEntidad;
    case Inicio: return TxtInicio;
    case Final: return TxtFinal;
    case Plazo: return TxtPlazo;
    case Tasa: return TxtTasa;
    case MontoFin: return TxtMontoFin;
    case MontoDes: return TxtMontoDes;
    case UsoFin: return TxtUsoFin;
    case kCampos: break;
    }
    return nullptr;
}

Financiamientos::Textos FrmCTrlDG::textos() const
{
    Financiamientos::Textos t;
    for (int c = 0; c < Financiamientos::kCampos; ++c) {
        QWidget* w = campo(Financiamientos::Campo(c));
        if (auto* line = qobject_cast<QLineEdit*>(w))
            t[c] = line->text();
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            t[c] = plain->toPlainText();
    }
    return t;
}

void FrmCTrlDG::ponTextos(const Financiamientos::Textos& t)
{
    for (int c = 0; c < Financiamientos::kCampos; ++c) {
        QWidget* w = campo(Financiamientos::Campo(c));
        if (auto* line = qobject_cast<QLineEdit*>(w))
            line->setText(t[c]);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(w))
            plain->setPlainText(t[c]);
    }
}

void FrmCTrlDG::CargaDatos(const QString& noPrestamo)
{
    if (Listadescri->topLevelItemCount() == 0)
        return;
    try {
        const std::optional<Financiamientos::PrestamoCargado> c = Financiamientos::Carga(con(), noPrestamo);
        if (!c)
            return;
        ponTextos(c->textos);
        mostrados_ = textos();
        LblId->setText(QString::number(c->id));
        cargado_ = c;
        incierta_.olvida();
        borrado_.olvida();
        FormatGrid();
        CargaPagos();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

bool FrmCTrlDG::puedeDescartar(const QString& accion)
{
    return Registros::PuedeDescartar(*this, kVentana, accion);
}

void FrmCTrlDG::eligePrestamo(const QString& noPrestamo)
{
    if (puedeDescartar(QStringLiteral("carga otro préstamo"))) {
        CargaDatos(noPrestamo);
        return;
    }
    // The list stays on the loan the fields show (none: a new one typed).
    Registros::VuelveALaEntrada(Listadescri, cargado_ ? &cargado_->textos[Financiamientos::NoPrestamo] : nullptr);
}

void FrmCTrlDG::LimpiaCampos()
{
    vacia();
    CargaPrestamos();
}

void FrmCTrlDG::vacia()
{
    ponTextos({});
    mostrados_ = textos();
    LblId->clear();
    cargado_.reset();
    incierta_.olvida();
    borrado_.olvida();
    FormatGrid();
    TxtBPrestamo->clear();
    TxtBEntidad->clear();
    TxtBFecha->clear();
}

bool FrmCTrlDG::trasGrabar()
{
    // The form emptied and the newest loans listed, the saved one among
    // them, as LimpiaCampos leaves it.
    vacia();
    return MuestraGrabado(&incierta_, Financiamientos::kQuedoGrabado,
                          [this] { ponLista(Financiamientos::Recientes(con())); });
}

// --------------------------------------------------------------- payments

void FrmCTrlDG::FormatGrid()
{
    layoutGrid(GridCheques,
               {QString(), QStringLiteral("Fecha Pago"), QStringLiteral("No. Orden"), QStringLiteral("Capital"),
                QStringLiteral("Interes"), QStringLiteral("Cuotas Pagadas")},
               {0, 1120, 1190, 1370, 1370, 1400}, kFilasVacias);   // "Cuotas Pagadas" whole
    fitAmountColumns(GridCheques, {ColCapital, ColInteres});
}

void FrmCTrlDG::CargaPagos()
{
    try {
        // What is shown of the loaded loan's payments, which its delete
        // compares.
        muestraPagos(Financiamientos::Pagos(con(), TxtNoPrestamo->text(), cargado_ ? &cargado_->pagos : nullptr));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void FrmCTrlDG::muestraPagos(const QVector<Financiamientos::Pago>& pagos)
{
    FormatGrid();
    auto monto = [](const std::optional<Money>& m) { return m ? m->formatFull() : QString(); };
    for (const Financiamientos::Pago& p : pagos) {
        // Payment k goes into data row k and the grid gains a row, so
        // the empty rows always follow the payments.
        const int fila = p.cuota - 1;
        setCellText(GridCheques, fila, ColFecha, p.fecha.toString(QStringLiteral("dd/MM/yyyy")));
        setCellText(GridCheques, fila, ColOrden, p.orden);
        setAmountCell(GridCheques, fila, ColCapital, monto(p.capital));
        setAmountCell(GridCheques, fila, ColInteres, monto(p.interes));
        setCellText(GridCheques, fila, ColCuota, QString::number(p.cuota));
        GridCheques->item(fila, ColCuota)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        GridCheques->insertRow(GridCheques->rowCount());
    }
    fitAmountColumns(GridCheques, {ColCapital, ColInteres});
}

// ---------------------------------------------------------------- buttons

void FrmCTrlDG::CmdGuardar_Click()
{
    // A save of this loan whose answer was lost is looked for first: stored,
    // it is not stored again (a new loan twice) nor refused as another
    // workstation's change, and what was typed since stays to be saved.
    using namespace Financiamientos;
    const auto lista = [](const Textos& t) { return QStringList(t.begin(), t.end()); };
    UnaVez<Textos> v;
    v.registro = kRegistro;
    v.genero = Genero::Masculino;
    if (const PrestamoCargado* g = incierta_.grabado<PrestamoCargado>())
        v.nombre = kRegistro + QLatin1Char(' ') + g->textos[NoPrestamo];
    v.boton = QStringLiteral("Guardar");
    v.pantalla = [this] { return textos(); };
    v.diferencias = [&](const Textos& enviada) { return Distintos(kNombresCampos, lista(enviada), lista(textos())); };
    v.graba = [this] { guarda(); };
    v.desdeGrabado = [this] {
        const PrestamoCargado* g = incierta_.grabado<PrestamoCargado>();
        return DesdeGrabado{g ? EstadoDesdeGrabado(con(), *g) : EstadoFila::SinCambios, {}};
    };
    v.muestra = [this] {
        // The saved state: the form emptied, the newest loans listed.
        vacia();
        ponLista(Recientes(con()));
    };
    v.muestraElRegistro = false;
    v.sigueEditando = [this] { sigueEditando(); };
    v.comoNoGrabado = [this] { comoNoGrabado(); };
    GrabaUnaVez(incierta_, con(), v);
}

void FrmCTrlDG::sigueEditando()
{
    const Financiamientos::PrestamoCargado* guardado = incierta_.grabado<Financiamientos::PrestamoCargado>();
    if (!guardado)
        return;
    // The fields keep what was typed; the loan they now change is the one
    // that save stored, as it stored it: another workstation's change
    // since is refused at the next "Guardar".
    Financiamientos::PrestamoCargado c = *guardado;
    const QVector<Financiamientos::Pago> pagos =
        Financiamientos::Pagos(con(), c.textos[Financiamientos::NoPrestamo], &c.pagos);
    ponLista(Financiamientos::Recientes(con()));
    cargado_ = c;
    mostrados_ = c.textos;
    LblId->setText(QString::number(c.id));
    muestraPagos(pagos);
}

void FrmCTrlDG::comoNoGrabado()
{
    // The list first: when it cannot be read, the window stays as it was.
    const QVector<Financiamientos::Entrada> recientes = Financiamientos::Recientes(con());
    sueltaPrestamo();
    ponLista(recientes);
    // What the fields hold is a loan never stored, inserted by the next
    // "Guardar".
    mostrados_ = {};
}

void FrmCTrlDG::guarda()
{
    Financiamientos::Prestamo p;
    if (const auto falla = Financiamientos::Lee(textos(), &p)) {
        MsgBox(falla->mensaje);
        campo(falla->campo)->setFocus();
        return;
    }
    try {
        // The loaded loan saved under its own number is written only over
        // itself as it was loaded.
        const Financiamientos::PrestamoCargado* cargado = cargado_ ? &*cargado_ : nullptr;
        if (Financiamientos::Existe(con(), p.noPrestamo)) {
            if (MsgBox(QStringLiteral("El No. de Prestamo ya existe desea actualizarlo?"), MsgButtons::YesNo,
                       MsgIcon::Question, QStringLiteral("Cuidado..!"), MsgDefault::Second)
                != MsgResult::Yes)
                return;
            Financiamientos::Reescribe(con(), p, cargado, &incierta_);
        } else if (cargado && cargado->textos[Financiamientos::NoPrestamo] == p.noPrestamo) {
            // Its number is no longer stored: deleted or renumbered
            // elsewhere meanwhile; refused, never stored again.
            Financiamientos::Reescribe(con(), p, cargado, &incierta_);
        } else {
            Financiamientos::Inserta(con(), p, &incierta_);
        }
    } catch (const DbRowGone& e) {
        // What was to be saved over is gone: the window lets go of it, and
        // the values typed save as a new loan.
        return YaNoExiste(e.description());
    } catch (const DbError& e) {
        // The fields stay as typed, to be corrected and saved again.
        MsgBox(e.description());
        return;
    }
    trasGrabar();
}

void FrmCTrlDG::CmdEliminar_Click()
{
    // A delete of this loan whose answer was lost is looked for first.
    BorradoUnaVez v;
    v.registro = Financiamientos::kRegistro;
    if (const auto* c = borrado_.grabado<Financiamientos::PrestamoCargado>())
        v.registro += QLatin1Char(' ') + c->textos[Financiamientos::NoPrestamo];
    v.genero = Genero::Masculino;
    v.boton = QStringLiteral("Eliminar");
    v.borra = [this] { elimina(); };
    v.trasBorrar = [this] { LimpiaCampos(); };
    BorraUnaVez(borrado_, con(), v);
}

void FrmCTrlDG::elimina()
{
    if (LblId->text().isEmpty() || !cargado_)
        return;
    try {
        // Changed or deleted meanwhile on another workstation (the loan, or
        // its payments by the budget module), before the question or while
        // it was on screen: said so, never passed off as done.
        runInTransaction(con(), [this] { Financiamientos::ExigePrestamoComoSeCargo(con(), *cargado_); });
        if (MsgBox(QStringLiteral("Realmente desea borrar este registro...?"), MsgButtons::YesNo, MsgIcon::Question,
                   QStringLiteral("Cuidado..!"), MsgDefault::Second)
            != MsgResult::Yes)
            return;
        Financiamientos::Elimina(con(), *cargado_, &borrado_);
    } catch (const DbRowGone&) {
        return YaNoExiste();
    } catch (const DbError& e) {
        // A changed loan stays loaded as it was, to be loaded again.
        MsgBox(e.description());
        return;
    }
    LimpiaCampos();
}

void FrmCTrlDG::YaNoExiste(const QString& mensaje)
{
    MsgBox(mensaje);
    // The fields keep the loan as it was shown, so it can be saved again as
    // a new one; the list shows the newest loans as now stored.
    sueltaPrestamo();
    CargaPrestamos();
}

void FrmCTrlDG::sueltaPrestamo()
{
    LblId->clear();
    cargado_.reset();
    TxtBPrestamo->clear();
    TxtBEntidad->clear();
    TxtBFecha->clear();
}

void FrmCTrlDG::CmdCancelar_Click()
{
    if (puedeDescartar(QStringLiteral("cancela")))
        LimpiaCampos();
}

void FrmCTrlDG::CmdSalir_Click()
{
    if (puedeDescartar(QStringLiteral("cierra la ventana")))
        closeChildWindow(this);
}
