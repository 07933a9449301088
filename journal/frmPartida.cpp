#include "frmPartida.h"

#include "catalog/RetornoSeleccion.h"
#include "journal/ListaPartidas.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Keyboard.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/ModConta.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

namespace {
Connection& con() { return deConta().ConConta; }

const QString kBanda = QStringLiteral("background-color: #515151; color: white;");
const QString kAzul = QStringLiteral("color: #0000C0;");

// Captions stand before their fields, right-aligned, in blue.
QLabel* rotulo(QWidget* parent, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setStyleSheet(kAzul);
    return l;
}

QLabel* etiquetaBanda(QWidget* parent, const QString& text, const QRect& r, Qt::Alignment a, int puntos)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    l->setAlignment(a | Qt::AlignVCenter);
    l->setStyleSheet(kBanda + QStringLiteral("font-weight: bold; font-size: %1pt;").arg(puntos));
    return l;
}

QLineEdit* caja(QWidget* parent, const char* name, const QRect& r)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setGeometry(r);
    return e;
}

const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
// The boxes take no more than the journal routines store.
const int kLargoDescripcion = Partidas::kLargoDescripcion;
const int kLargoNumero = Partidas::kLargoNumero;
} // namespace

frmPartida::frmPartida(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmPartida"), QStringLiteral("Ingreso de Partidas Contables"),
                     13785 + kMasLista + kMasPartida, 8400);

    construyePanelLista();

    lblTitle = new QLabel(QStringLiteral(".:::::  Ingreso de Partidas Contables ::::."), this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setGeometry(twipsRect(5160 + kMasLista, 60, 8505 + kMasPartida, 495));
    lblTitle->setAlignment(Qt::AlignCenter);
    lblTitle->setStyleSheet(kBanda + QStringLiteral("font: 18pt 'Arial';"));

    auto* Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(5160 + kMasLista, 600, 8505 + kMasPartida, 6390));
    Frame1->setFrameShape(QFrame::StyledPanel);
    Frame1->setFrameShadow(QFrame::Sunken);
    construyeEncabezado(Frame1);
    construyeRejilla(Frame1);
    construyeBotones();

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setGeometry(0, height() - twipsToPixels(330), width(), twipsToPixels(330));
    StatusBar->setSizeGripEnabled(false);

    for (QWidget* w : {static_cast<QWidget*>(txtSeq), static_cast<QWidget*>(txtFecha), static_cast<QWidget*>(DC),
                       static_cast<QWidget*>(txtNumDoc), static_cast<QWidget*>(txtDescrip),
                       static_cast<QWidget*>(Flex), static_cast<QWidget*>(cmdOk), static_cast<QWidget*>(cmdCancelar),
                       static_cast<QWidget*>(DcTipo)})
        setTag(w, QStringLiteral("AE"));
    for (QWidget* w : {cmdNuevo, cmdModificar, cmdBuscar, cmdBorrar, cmdSalir})
        setTag(w, QStringLiteral("IE"));
    setCausesValidation(cmdCancelar, false);

    setTabOrder(txtSeq, txtFecha);
    setTabOrder(txtFecha, DC);
    setTabOrder(DC, txtNumDoc);
    setTabOrder(txtNumDoc, txtDescrip);
    setTabOrder(txtDescrip, Flex);
    setTabOrder(Flex, txtFlex);
    setTabOrder(txtFlex, cmdNuevo);
    setTabOrder(cmdNuevo, cmdModificar);
    setTabOrder(cmdModificar, cmdBorrar);
    setTabOrder(cmdBorrar, cmdOk);
    setTabOrder(cmdOk, cmdCancelar);
    setTabOrder(cmdCancelar, cmdSalir);
    setTabOrder(cmdSalir, TxtBFecha);
    setTabOrder(TxtBFecha, TxtBPartida);
    setTabOrder(TxtBPartida, TxtBDoc);
    setTabOrder(TxtBDoc, DcTipo);
    setTabOrder(DcTipo, TxtDe);
    setTabOrder(TxtDe, TxtHasta);
    setTabOrder(TxtHasta, TxtCuenta);
    setTabOrder(TxtCuenta, CmdLimpiar);
    setTabOrder(CmdLimpiar, Listadescri);

    // Leaving a header field checks the header up to it (or, in search
    // mode, adds the field to the search); the focus always moves on.
    onLeave(txtSeq, [this] { validaCampo(1); });
    onLeave(txtFecha, [this] { validaCampo(3); });
    onLeave(DC, [this] { validaCampo(4); });
    onLeave(txtNumDoc, [this] { validaCampo(5); });
    onLeave(txtDescrip, [this] { validaCampo(6); });
    txtSeq->installEventFilter(this);
    connect(txtDescrip, &QPlainTextEdit::textChanged, this, [this] {
        const QString t = txtDescrip->toPlainText();
        if (t.size() <= kLargoDescripcion)
            return;
        const QSignalBlocker block(txtDescrip);
        txtDescrip->setPlainText(t.left(kLargoDescripcion));
        txtDescrip->moveCursor(QTextCursor::End);
    });

    conectaPanelLista();

    connect(cmdNuevo, &QToolButton::clicked, this, &frmPartida::cmdNuevo_Click);
    connect(cmdModificar, &QToolButton::clicked, this, &frmPartida::cmdModificar_Click);
    connect(cmdBorrar, &QToolButton::clicked, this, &frmPartida::cmdBorrar_Click);
    connect(cmdOk, &QToolButton::clicked, this, &frmPartida::cmdOk_Click);
    connect(cmdCancelar, &QToolButton::clicked, this, &frmPartida::cmdCancelar_Click);
    connect(cmdSalir, &QToolButton::clicked, this, &frmPartida::cmdSalir_Click);
    connect(cmdBuscar, &QToolButton::clicked, this, &frmPartida::cmdBuscar_Click);

    // The load. The month in process is read whenever a date is tested
    // against it, so that a month another workstation closed (or reopened)
    // while the window stays open is the one tested; the saves read it once
    // more inside their transaction.
    sTabla = QStringLiteral("Partida");
    byUltimaColumna = 3;
    iAnchoBarra = 250;
    lAnchoGrid = Flex->width();
    try {
        ModConta::MesVigenteAvisado(con());
        CargaDocumentos();
        modoConsulta();
        CargaPartidasPeriodo();
    } catch (const DbError& e) {
        modoConsulta();
        MsgBox(e.description());
    }
}

frmPartida::~frmPartida() = default;

frmPartida* frmPartida::Instancia()
{
    WindowRegistry& r = WindowRegistry::instance();
    if (auto* w = r.find<frmPartida>(QStringLiteral("frmPartida")))
        return w;
    return qobject_cast<frmPartida*>(r.show(QStringLiteral("frmPartida")));
}

void frmPartida::construyeEncabezado(QFrame* marco)
{
    // One field a row, captions in a column wide enough for the longest.
    const int rx = 0, rw = 2175, fx = 2280;
    rotulo(marco, QStringLiteral("Id:"), twipsRect(rx, 180, rw, 285));
    txtSeq = caja(marco, "txtSeq", twipsRect(fx, 180, 1215, 315));
    txtSeq->setContextMenuPolicy(Qt::NoContextMenu);
    rotulo(marco, QStringLiteral("# Partida:"), twipsRect(5040 + kMasPartida, 180, 1575, 285));
    lblNumPartida = new QLabel(marco);
    lblNumPartida->setObjectName(QStringLiteral("lblNumPartida"));
    lblNumPartida->setGeometry(twipsRect(6720 + kMasPartida, 180, 1455, 315));
    lblNumPartida->setFrameShape(QFrame::Panel);
    lblNumPartida->setFrameShadow(QFrame::Sunken);
    lblNumPartida->setAlignment(Qt::AlignCenter);
    lblCaptionMayorizada = rotulo(marco, QStringLiteral("Estado:"), twipsRect(5040 + kMasPartida, 540, 1575, 285));
    lblMayorizada = new QLabel(marco);
    lblMayorizada->setObjectName(QStringLiteral("lblMayorizada"));
    lblMayorizada->setGeometry(twipsRect(6720 + kMasPartida, 540, 1455, 315));
    // The posting state is kept but not shown.
    lblCaptionMayorizada->hide();
    lblMayorizada->hide();

    rotulo(marco, QStringLiteral("Fecha:"), twipsRect(rx, 540, rw, 285));
    txtFecha = caja(marco, "txtFecha", twipsRect(fx, 540, 1215, 315));
    rotulo(marco, QStringLiteral("Tipo de Documento:"), twipsRect(rx, 900, rw, 285));
    DC = new QComboBox(marco);
    DC->setObjectName(QStringLiteral("DC"));
    DC->setGeometry(twipsRect(fx, 900, 3015, 315));
    Keyboard::typeToFind(DC);
    rotulo(marco, QStringLiteral("Numero de Documento:"), twipsRect(rx, 1260, rw, 285));
    txtNumDoc = caja(marco, "txtNumDoc", twipsRect(fx, 1260, 2175, 315));
    txtNumDoc->setMaxLength(kLargoNumero);
    rotulo(marco, QStringLiteral("Descripción del Pago:"), twipsRect(rx, 1620, rw, 285));
    txtDescrip = new QPlainTextEdit(marco);
    txtDescrip->setObjectName(QStringLiteral("txtDescrip"));
    txtDescrip->setGeometry(twipsRect(fx, 1620, 5895 + kMasPartida, 1080));
    txtDescrip->setTabChangesFocus(true);
}

void frmPartida::construyePanelLista()
{
    Frame2 = new QGroupBox(QStringLiteral("Búsqueda:"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(120, 0, 4935 + kMasLista, 8055));
    Frame2->setStyleSheet(QStringLiteral("QGroupBox { font-weight: bold; font-size: 12pt; color: #222222; }"));

    // Two dark bands carry the captions of the search fields.
    const Qt::Alignment centro = Qt::AlignHCenter;
    etiquetaBanda(Frame2, QString(), twipsRect(0, 360, 4815 + kMasLista, 255), centro, 9);
    etiquetaBanda(Frame2, QStringLiteral("Fecha  Partida"), twipsRect(0, 360, 1815, 255), centro, 9);
    etiquetaBanda(Frame2, QStringLiteral("# Partida"), twipsRect(1920, 360, 1095, 255), centro, 9);
    etiquetaBanda(Frame2, QStringLiteral("# Documento"), twipsRect(3120, 360, 1575, 255), centro, 9);
    TxtBFecha = caja(Frame2, "TxtBFecha", twipsRect(120, 720, 1575, 285));
    TxtBPartida = caja(Frame2, "TxtBPartida", twipsRect(1920, 720, 1095, 285));
    TxtBDoc = caja(Frame2, "TxtBDoc", twipsRect(3240, 720, 1455, 285));   // ten characters whole
    TxtBDoc->setMaxLength(10);
    etiquetaBanda(Frame2, QString(), twipsRect(0, 1080, 4815 + kMasLista, 255), centro, 9);
    etiquetaBanda(Frame2, QStringLiteral("Tipo de Documento"), twipsRect(0, 1080, 2535, 255), centro, 9);
    DcTipo = new QComboBox(Frame2);
    DcTipo->setObjectName(QStringLiteral("DcTipo"));
    DcTipo->setGeometry(twipsRect(120, 1320, 3030, 315));
    Keyboard::typeToFind(DcTipo);

    Frame3 = new QGroupBox(QStringLiteral("Búsqueda por cuenta Contable"), Frame2);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(twipsRect(120, 1680, 4695 + kMasLista, 975));
    Frame3->setStyleSheet(QStringLiteral("QGroupBox { font-weight: normal; font-size: 9pt; }"));
    const QString negrita = QStringLiteral("font-weight: bold; color: #222222;");
    for (const auto& [text, r] : {std::pair{QStringLiteral("Fecha desde"), twipsRect(120, 240, 1575, 255)},
                                  std::pair{QStringLiteral("Hasta"), twipsRect(1680, 240, 855, 255)},
                                  std::pair{QStringLiteral("Cuenta :"), twipsRect(3000, 240, 855, 255)}}) {
        auto* l = new QLabel(text, Frame3);
        l->setGeometry(r);
        l->setStyleSheet(negrita);
    }
    TxtDe = caja(Frame3, "TxtDe", twipsRect(120, 480, 1215, 285));
    TxtHasta = caja(Frame3, "TxtHasta", twipsRect(1680, 480, 1215, 285));
    TxtCuenta = caja(Frame3, "TxtCuenta", twipsRect(3000, 480, 1575, 285));

    CmdLimpiar = new QToolButton(Frame2);
    CmdLimpiar->setObjectName(QStringLiteral("CmdLimpiar"));
    CmdLimpiar->setText(QStringLiteral("&Limpiar"));
    CmdLimpiar->setGeometry(twipsRect(3240 + kMasLista, 2760, 1575, 375));

    modeloLista = new ModeloListaPartidas(this);
    Listadescri = new QTreeView(Frame2);
    Listadescri->setObjectName(QStringLiteral("Listadescri"));
    Listadescri->setGeometry(twipsRect(120, 3120, 4695 + kMasLista, 4455));
    Listadescri->setModel(modeloLista);
    // Every row is one line of the same font: the view need not measure a
    // third of a million rows to lay them out.
    Listadescri->setUniformRowHeights(true);
    const int anchos[] = {1041, 850, 840, 1701};
    for (int i = 0; i < 4; ++i) {
        // A heading wider than its designed column in this font ("Documento")
        // gets the room it needs.
        const QString titulo = modeloLista->headerData(i, Qt::Horizontal).toString();
        const int ancho = Listadescri->header()->fontMetrics().horizontalAdvance(titulo) +
                          2 * Listadescri->header()->style()->pixelMetric(QStyle::PM_HeaderMargin) + 6;
        Listadescri->setColumnWidth(i, std::max(twipsToPixels(anchos[i]), ancho));
    }
    Listadescri->setColumnHidden(ModeloListaPartidas::ColSq, true);
    // The description takes the width the other columns leave.
    Listadescri->header()->setStretchLastSection(true);
    Listadescri->setRootIsDecorated(false);
    Listadescri->setStyleSheet(QStringLiteral("font: 8pt 'Arial';"));

    auto* Label16 = new QLabel(QStringLiteral("Total Partidas:"), Frame2);
    Label16->setGeometry(twipsRect(1140 + kMasLista, 7680, 2235, 255));
    Label16->setAlignment(Qt::AlignCenter);
    Label16->setStyleSheet(QStringLiteral("font-weight: bold; color: #400000;"));
    Lbltotal = etiquetaBanda(Frame2, QString(), twipsRect(3480 + kMasLista, 7680, 1335, 255), Qt::AlignRight, 9);
    Lbltotal->setObjectName(QStringLiteral("Lbltotal"));
}

void frmPartida::construyeBotones()
{
    auto boton = [this](const char* name, const QString& text, int x, QStyle::StandardPixmap icono, bool conImagen) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setGeometry(twipsRect(x + kMasLista + kMasPartida / 2, 7155, 975, 620));
        // Buttons take the focus when clicked, so a field left for them is
        // validated as it is left for any other control.
        b->setFocusPolicy(Qt::StrongFocus);
        if (conImagen) {
            b->setIcon(style()->standardIcon(icono));
            b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        } else {
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        }
        return b;
    };
    cmdLoadData = boton("cmdLoadData", QStringLiteral("Datos"), 6090, QStyle::SP_DriveHDIcon, true);
    cmdLoadData->hide();
    cmdNuevo = boton("cmdNuevo", QStringLiteral("Nuevo"), 6225, QStyle::SP_FileIcon, true);
    cmdModificar = boton("cmdModificar", QStringLiteral("Modifica"), 7305, QStyle::SP_FileDialogDetailedView, true);
    cmdBuscar = boton("cmdBuscar", QStringLiteral("Buscar"), 8385, QStyle::SP_FileDialogContentsView, true);
    cmdBuscar->hide();
    cmdBorrar = boton("cmdBorrar", QStringLiteral("Borrar"), 8385, QStyle::SP_TrashIcon, true);
    cmdOk = boton("cmdOk", QStringLiteral("Acepta"), 9465, QStyle::SP_DialogOkButton, false);
    cmdCancelar = boton("cmdCancelar", QStringLiteral("Cancela"), 10545, QStyle::SP_DialogCancelButton, false);
    cmdSalir = boton("cmdSalir", QStringLiteral("Salir"), 11625, QStyle::SP_DialogCloseButton, true);
}

void frmPartida::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (ubicada)
        return;
    ubicada = true;
    // The main window centres its children; this one then rises to the top
    // edge, where its full height fits.
    QTimer::singleShot(0, this, [this] {
        if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
            sub->move(sub->x(), twipsToPixels(10));
    });
}

// ------------------------------------------------------------------ modes

void frmPartida::modoConsulta()
{
    txtFlex->hide();
    Utilities::BloqueaControles(this, 1);
    // The list's type filter works in every mode.
    DcTipo->setEnabled(true);
}

void frmPartida::modoEdicion() { Utilities::BloqueaControles(this, 0); }

void frmPartida::cmdNuevo_Click()
{
    byModo = Nuevo;
    incierta_.olvida();
    txtFlex->clear();
    txtFlex->hide();
    Utilities::LimpiaControles(this);
    txtFecha->setText(QDate::currentDate().toString(kFormatoFecha));
    MuestraEstado(false);
    modoEdicion();
    txtFecha->setFocus();
}

void frmPartida::cmdCancelar_Click()
{
    incierta_.olvida();
    txtFlex->clear();
    txtFlex->hide();
    Utilities::LimpiaControles(this);
    MuestraEstado(false);
    byModo = Consulta;
    modoConsulta();
}

void frmPartida::cmdSalir_Click()
{
    rsPartida.reset();
    closeChildWindow(this);
}

// Search by example: the "Buscar" button is hidden, so nothing reaches this
// mode in the running window; it is kept so that the window's parts fit.
void frmPartida::cmdBuscar_Click()
{
    byModo = Busqueda;
    modoEdicion();
    Utilities::LimpiaControles(this);
    reiniciaRejilla();
    sCriterio = {};
}

void frmPartida::agregaCondicion(int tabIndex)
{
    switch (tabIndex) {
    case 1: Utilities::AgregaCondicion(sCriterio, QStringLiteral("PartSequencial"), txtSeq->text(), QStringLiteral("Numeric")); break;
    case 3: Utilities::AgregaCondicion(sCriterio, QStringLiteral("FechaPartida"), txtFecha->text(), QStringLiteral("Date")); break;
    case 4:
        Utilities::AgregaCondicion(sCriterio, QStringLiteral("TipoDocumento"), boundValue(DC).toString(), QStringLiteral("String"));
        break;
    case 5: Utilities::AgregaCondicion(sCriterio, QStringLiteral("NumDocumento"), txtNumDoc->text(), QStringLiteral("String")); break;
    case 6:
        Utilities::AgregaCondicion(sCriterio, QStringLiteral("DescripcionPartida"), txtDescrip->toPlainText(),
                                   QStringLiteral("String"));
        break;
    default: break;
    }
}

void frmPartida::aceptaBusqueda()
{
    if (!sCriterio.sql.trimmed().isEmpty()) {
        Recordset rs = con().Execute(QStringLiteral("select * from ") + sTabla + QStringLiteral(" where") + sCriterio.sql,
                                     sCriterio.params);
        if (!rs.isEOF()) {
            rsPartida = rs;
            EnlazaCampos();
            CargaTransacciones();
            MuestraEstado(true);
        } else {
            MsgBox(QStringLiteral("Ningún registro fue encontrado..!"));
            Utilities::LimpiaControles(this);
        }
    }
    byModo = Consulta;
    modoConsulta();
}

void frmPartida::validaCampo(int tabIndex)
{
    // In browse mode the fields only show an entry; the focus leaving one as
    // the switch to browse mode disables it is no typing to check.
    if (byModo == Consulta)
        return;
    try {
        if (byModo == Busqueda)
            agregaCondicion(tabIndex);
        else if (tabIndex >= 3 && tabIndex <= 5)
            ValidaEncabezado(tabIndex);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

// ------------------------------------------------------------ the entry

void frmPartida::CargaDatos2(qint64 VPar) { cargaPartida(VPar); }

bool frmPartida::cargaPartida(qint64 llave)
{
    // An entry being typed or modified is never replaced by another one.
    if (byModo == Nuevo || byModo == Modifica) {
        StatusBar->showMessage(QStringLiteral("Termine o cancele la partida que está editando antes de cargar otra."));
        return false;
    }
    WaitCursor espera;
    Recordset rs = con().Execute(QStringLiteral("select * from Partida where PartSequencial = ?"), {llave});
    if (rs.isEOF())
        return false;
    rsPartida = rs;
    try {
        EnlazaCampos();
        CargaTransacciones();
    } catch (const DbError&) {
        // A line that cannot be read (the message names it) leaves no entry
        // on screen: a header over another entry's lines, or over none,
        // could be modified and saved as it looks.
        rsPartida.reset();
        Utilities::LimpiaControles(this);
        for (QLineEdit* campo : {txtSeq, txtFecha, txtNumDoc})
            campo->clear();
        txtDescrip->clear();
        MuestraEstado(false);
        throw;
    }
    MuestraEstado(true);
    return true;
}

void frmPartida::EnlazaCampos()
{
    if (!rsPartida || rsPartida->isEOF())
        return;
    const Recordset& p = *rsPartida;
    txtSeq->setText(p.text(QStringLiteral("PartSequencial")));
    txtFecha->setText(p.date(QStringLiteral("FechaPartida")).toString(kFormatoFecha));
    txtNumDoc->setText(p.text(QStringLiteral("NumDocumento")));
    txtDescrip->setPlainText(p.text(QStringLiteral("DescripcionPartida")));
    setBoundValue(DC, p.value(QStringLiteral("TipoDocumento")));
}

qint64 frmPartida::llaveCargada() const
{
    return rsPartida && !rsPartida->isEOF() ? rsPartida->integer(QStringLiteral("PartSequencial")) : 0;
}

void frmPartida::MuestraEstado(bool mostrar)
{
    if (!mostrar) {
        lblNumPartida->clear();
        lblMayorizada->clear();
        reiniciaRejilla();
        CalculaTotales();
        return;
    }
    if (!rsPartida || rsPartida->isEOF())
        return;
    lblNumPartida->setText(rsPartida->text(QStringLiteral("NumPartida")));
    if (boundValue(DC).toString().trimmed() == Partidas::kPartidaInicial)
        lblMayorizada->setText(QStringLiteral("Partida Inicial"));
    else
        lblMayorizada->setText(rsPartida->integer(QStringLiteral("Posteada")) != 0 ? QStringLiteral("Mayorizada")
                                                                                   : QStringLiteral("No Mayorizada"));
}

bool frmPartida::RegistroActivo()
{
    const QString mensaje = QStringLiteral("No puede editar. Debe activar un registro.");
    if (!rsPartida) {
        MsgBox(mensaje);
        return false;
    }
    if (!Utilities::PuedeEditar(*rsPartida))
        return false;
    if (txtSeq->text().isEmpty()) {
        MsgBox(mensaje);
        return false;
    }
    return true;
}

void frmPartida::CargaDocumentos()
{
    Recordset rs = con().Execute(QStringLiteral("select * from Documento"));
    fillDataCombo(DC, rs, QStringLiteral("NombreDoc"), QStringLiteral("CodigoDoc"));
    fillDataCombo(DcTipo, rs, QStringLiteral("NombreDoc"), QStringLiteral("CodigoDoc"));
}

bool frmPartida::ValidaEncabezado(int tabIndex)
{
    if (byModo == Busqueda)
        return true;
    bErrorEncabezado = false;
    QDate fecha = Utilities::LeeFecha(txtFecha->text());
    if (!fecha.isValid()) {
        // A short form (eight or six digits, the day alone) is completed; a
        // text that still is no date stays as typed, to be put right. It is
        // said when the date is left and at "Acepta", not again as each
        // later field is left.
        const QString completa = Utilities::FormateaFecha(txtFecha->text());
        fecha = Utilities::LeeFecha(completa);
        if (!fecha.isValid()) {
            if (tabIndex == 0 || tabIndex == 3)
                MsgBox(Partidas::kFechaInvalida);
            bErrorEncabezado = true;
            return false;
        }
        txtFecha->setText(completa);
    }
    const std::optional<ModConta::MesActivo> mes = ModConta::MesVigenteAvisado(con());
    const QDate inicio = mes ? mes->inicio : QDate();
    const QDate fin = mes ? mes->fin : QDate();
    // The period messages do not end the checks; "Acepta" refuses through
    // the flag.
    if (inicio.isValid() && fecha < inicio) {
        MsgBox(Partidas::kFechaAnterior);
        bErrorEncabezado = true;
    }
    if (fin.isValid() && fecha > fin) {
        MsgBox(Partidas::kFechaPosterior);
        bErrorEncabezado = true;
    }
    if (tabIndex == 3)
        return !bErrorEncabezado;
    const QString tipo = boundValue(DC).toString().trimmed();
    // Without a type there is no entry to save, nor a document to compare.
    if (tipo.isEmpty()) {
        MsgBox(Partidas::kSinTipo);
        return false;
    }
    const qint64 propia = byModo == Modifica ? llaveCargada() : 0;
    // A modified entry that keeps its type and number creates no new
    // duplicate: entries written by the transfers may already share them.
    const bool mismoDocumento = byModo == Modifica && rsPartida && !rsPartida->isEOF() &&
                                rsPartida->text(QStringLiteral("TipoDocumento")).trimmed() == tipo &&
                                rsPartida->text(QStringLiteral("NumDocumento")).trimmed() == txtNumDoc->text().trimmed();
    // While a save of this entry whose answer was lost is pending, the
    // number found may be the entry's own: "Acepta" looks for that save
    // first and checks the number after it.
    if (!mismoDocumento && !incierta_.pendiente() &&
        Partidas::ExisteDocumento(con(), tipo, txtNumDoc->text(), propia)) {
        MsgBox(Partidas::MensajeDuplicado(DC->currentText(), txtNumDoc->text()));
        return false;
    }
    if (tipo == Partidas::kPartidaInicial && !(fecha.day() == 1 && fecha.month() == 1)) {
        MsgBox(QStringLiteral("Las partidas iniciales deben tener fecha primero de Enero."));
        return false;
    }
    return true;
}

void frmPartida::Form_Activate()
{
    const bool alEditor = (byModo == Nuevo || byModo == Modifica) && txtFlex->isVisible() &&
                          Retorno::activeControl(this) == txtFlex && colEditor == 0;
    if (Retorno::pasteWaitingAccount(this) && alEditor)
        tomaCuentaElegida();
}

bool frmPartida::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DcTipo)
        eventoLista(watched, event);

    if (watched == txtSeq && event->type() == QEvent::KeyPress && (byModo == Nuevo || byModo == Modifica)) {
        // The key comes from the counter, never from the keyboard; moving on
        // with Tab still works.
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && (!k->text().isEmpty() || k->key() == Qt::Key_Delete))
            return true;
    }

    if (watched == Flex && event->type() == QEvent::FocusIn) {
        // A click lands on its cell first (cellPressed brings the editor
        // there); any other way into the grid brings it to the current cell.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason)
            FlexGotFocus();
        return false;
    }

    if (watched == txtFlex) {
        switch (event->type()) {
        case QEvent::FocusIn:
            txtFlexGotFocus();
            break;
        case QEvent::FocusOut: {
            if (!txtFlex->isVisible())
                break;
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            QWidget* siguiente = QApplication::focusWidget();
            // Another window or a menu took the focus: the editor keeps its
            // cell and its text for when the window comes back.
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason || !siguiente ||
                !isAncestorOf(siguiente))
                break;
            const QVariant causa = siguiente->property("causesValidation");
            if (!causa.isValid() || causa.toBool())
                txtFlexValidate();
            // Whether Tab moved the focus on is known from why the focus
            // left: the walk through a line follows Tab only.
            txtFlexLostFocus(reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason);
            break;
        }
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_B && (k->modifiers() & Qt::ControlModifier))
                BorraLinea();
            else if (k->key() == Qt::Key_F5)
                Retorno::abreListaCuentas(txtFlex);   // the key goes on to the editor
            break;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
