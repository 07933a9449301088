#include "RecordWindow.h"

#include "AceptaUnaVez.h"
#include "Catalogos.h"
#include "RetornoSeleccion.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TrasGrabar.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>


namespace {
Connection& con() { return deConta().ConConta; }

constexpr int kAltoBarra = 330;
constexpr int kAnchoNav = 555, kAltoNav = 495;
constexpr int kAnchoBoton = 1095, kAltoBoton = 495, kPasoBoton = 1155;
} // namespace

RecordWindow::RecordWindow(const Diseno& d, QWidget* parent)
    : QWidget(parent)
    , d_(d)
{
    setWindowTitle(d.titulo);
    setFixedSize(twipsToPixels(d.ancho), twipsToPixels(d.alto));
    setFormBackground(this);

    // The four navigation buttons sit two by two at the right of the fields:
    // previous and next above, first and last below.
    const int xNav = d.ancho - 240 - 2 * kAnchoNav - 60;
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(120, 60, xNav - 240, d.altoMarco));

    struct NavDef { const char* name; QStyle::StandardPixmap icono; const char* ayuda; int x, y; };
    const NavDef navs[4] = {
        {"btnNav0", QStyle::SP_MediaSkipBackward, "Primer registro", xNav, 180 + kAltoNav + 60},
        {"btnNav1", QStyle::SP_ArrowLeft, "Registro anterior", xNav, 180},
        {"btnNav2", QStyle::SP_ArrowRight, "Registro siguiente", xNav + kAnchoNav + 60, 180},
        {"btnNav3", QStyle::SP_MediaSkipForward, "Último registro", xNav + kAnchoNav + 60, 180 + kAltoNav + 60},
    };
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(navs[i].name));
        b->setIcon(style()->standardIcon(navs[i].icono));
        b->setToolTip(QString::fromUtf8(navs[i].ayuda));
        b->setGeometry(twipsRect(navs[i].x, navs[i].y, kAnchoNav, kAltoNav));
        b->setEnabled(false);
        setTag(b, QStringLiteral("IE"));
        connect(b, &QPushButton::clicked, this, [this, i] { btnNav_Click(i); });
        btnNav[i] = b;
    }

    const int yBotones = 60 + d.altoMarco + 150;
    int columna = 0;
    auto boton = [&](const char* name, const char* texto, const char* tag) {
        return addButton(this, QLatin1String(name), QString::fromUtf8(texto),
                         twipsRect(240 + columna++ * kPasoBoton, yBotones, kAnchoBoton, kAltoBoton), QLatin1String(tag));
    };
    btnNuevo = boton("btnNuevo", "Nuevo", "IE");
    btnModificar = boton("btnModificar", "Modificar", "IE");
    btnBuscar = boton("btnBuscar", "Buscar", "");
    btnBuscar->setEnabled(false);
    btnBorrar = boton("btnBorrar", "Borrar", "IE");
    btnBorrar->setEnabled(false);
    btnOk = boton("btnOk", "Aceptar", "AE");
    btnCancelar = boton("btnCancelar", "Cancelar", "AE");
    setCausesValidation(btnCancelar, false);
    btnSalir = boton("btnSalir", "Salir", "IE");

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->setGeometry(0, height() - twipsToPixels(kAltoBarra), width(), twipsToPixels(kAltoBarra));

    connect(btnNuevo, &QPushButton::clicked, this, &RecordWindow::btnNuevo_Click);
    connect(btnModificar, &QPushButton::clicked, this, &RecordWindow::btnModificar_Click);
    connect(btnOk, &QPushButton::clicked, this, &RecordWindow::btnOk_Click);
    connect(btnCancelar, &QPushButton::clicked, this, &RecordWindow::btnCancelar_Click);
    connect(btnBorrar, &QPushButton::clicked, this, &RecordWindow::btnBorrar_Click);
    connect(btnSalir, &QPushButton::clicked, this, &RecordWindow::btnSalir_Click);

    // Picks of the account list land in this window while it is open.
    Retorno::registerTarget(this);
}

void RecordWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!colocada_) {
        colocada_ = true;
        Utilities::CentraForm(this);
    }
}

void RecordWindow::campo(QWidget* field, int tabIndex, const QString& hint)
{
    setTag(field, QStringLiteral("AE"));
    setFocusHint(field, StatusBar1, hint);
    // The check never keeps the focus: the message is shown and the focus
    // moves on; Aceptar checks everything again.
    onLeave(field, [this, field, tabIndex] {
        // A field that loses the focus because the window is leaving edit
        // mode is not being left by the user.
        if (!field->isEnabled())
            return;
        try {
            Valida(tabIndex);
        } catch (const DbError& e) {
            MsgBox(e.description());
        }
    });
}

void RecordWindow::ordenTabulacion(const QList<QWidget*>& campos)
{
    QList<QWidget*> orden = campos;
    orden << btnOk << btnCancelar << btnNuevo << btnModificar << btnBorrar << btnSalir << btnNav[Anterior]
          << btnNav[Siguiente] << btnNav[Primero] << btnNav[Ultimo];
    for (int i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);
}

void RecordWindow::abrir()
{
    LimpiarCampos();
    setEditando(false);
}

void RecordWindow::setEditando(bool editando)
{
    editando_ = editando;
    Utilities::BloqueaControles(this, editando ? 0 : 1);
}

bool RecordWindow::HayRegistro() const { return !codigo()->text().trimmed().isEmpty(); }

bool RecordWindow::existeCodigo(const QString& c) const
{
    if (Catalogos::EsPropia(incierta_, {c}))
        return false;
    return con().scalar(QStringLiteral("select count(*) from %1 where %2 = ?").arg(tabla(), clave()), {c}).toInt() > 0;
}

void RecordWindow::btnNav_Click(int index)
{
    const QString& t = tabla();
    const QString& k = clave();
    QString sql;
    QVariantList params;
    switch (index) {
    case Primero:
        sql = QStringLiteral("select * from %1 where %2 = (select min(%2) from %1)");
        break;
    case Anterior:
        sql = QStringLiteral("select * from %1 where %2 = (select max(%2) from %1 where %2 < ?)");
        params << codigo()->text().trimmed();
        break;
    case Siguiente:
        sql = QStringLiteral("select * from %1 where %2 = (select min(%2) from %1 where %2 > ?)");
        params << codigo()->text().trimmed();
        break;
    case Ultimo:
        sql = QStringLiteral("select * from %1 where %2 = (select max(%2) from %1)");
        break;
    default:
        return;
    }
    try {
        filas_ = con().Execute(sql.arg(t, k), params);
        // Before the first code, past the last one or on an empty table the
        // screen simply stays as it is.
        if (!filas_.isEOF())
            muestra();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void RecordWindow::muestra()
{
    QStringList columnas;
    for (int i = 0; i < filas_.fieldCount(); ++i)
        columnas << filas_.fieldName(i);
    cargada_ = FilaCargada(filas_, columnas);
    MostrarRegistro();
}

void RecordWindow::btnNuevo_Click()
{
    setEditando(true);
    LimpiarCampos();
    if (d_.focoAlCodigoEnNuevo)
        codigo()->setFocus();
    modo_ = 1;
    incierta_.olvida();
}

void RecordWindow::btnModificar_Click()
{
    if (!HayRegistro()) {
        MsgBox(QStringLiteral("Primero debe seleccionar el registro a modificar."));
        return;
    }
    setEditando(true);
    // The code names the row the update goes to, so it cannot be changed.
    codigo()->setEnabled(false);
    primerCampoEditable()->setFocus();
    modo_ = 2;
    incierta_.olvida();
}

void RecordWindow::btnOk_Click()
{
    Catalogos::Aceptar a;
    a.clase = d_.clase;
    a.boton = btnOk->text();
    a.nombres = nombres();
    a.pantalla = [this] { return pantalla(); };
    a.graba = [this] { graba(); };
    a.muestra = [this](const QVariantList& clave) {
        setEditando(false);
        muestraRegistro(clave.value(0).toString());
    };
    a.sigueEditando = [this](const QVariantList& clave, const FilaCargada& grabada) {
        // Another code typed since is another record: the stored one
        // stands, and the screen saves as a new one.
        if (codigo()->text() != clave.value(0).toString())
            return;
        // The record that save stored is the one the screen now modifies,
        // as it stored it: another workstation's change since is refused at
        // the next "Aceptar".
        cargada_ = grabada;
        modo_ = 2;
        codigo()->setEnabled(false);
    };
    a.comoNoGrabado = [this] {
        // Nothing stored is left to modify: what the screen holds is a new
        // record, inserted by the next "Aceptar".
        cargada_ = {};
        modo_ = 1;
        codigo()->setEnabled(true);
    };
    Catalogos::AceptaUnaVez(incierta_, con(), a);
}

QStringList RecordWindow::pantalla() const
{
    QStringList t{codigo()->text()};
    for (const Campo& c : Campos())
        t << c.valor.toString();
    return t;
}

QStringList RecordWindow::nombres() const
{
    QStringList n{d_.nombreCodigo};
    for (const Campo& c : Campos())
        n << c.nombre;
    return n;
}

void RecordWindow::graba()
{
    try {
        if (!Valida(0))
            return;
        const QString codigoTecleado = codigo()->text();
        QList<Catalogos::Campo> campos{{clave(), codigoTecleado}};
        for (const Campo& c : Campos())
            campos << Catalogos::Campo{c.columna, c.valor};
        try {
            // A modification is written only over the row as it was shown.
            Catalogos::Graba(con(), *d_.clase, campos, modo_ == 2 ? &cargada_ : nullptr, {codigoTecleado},
                             &incierta_);
        } catch (const DbDuplicateKey&) {
            // Another workstation took the code since it was checked.
            if (modo_ == 1 && existeCodigo(codigoTecleado)) {
                Valida(1);
                return;
            }
            throw;
        }
        muestraGrabado(codigoTecleado);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

bool RecordWindow::muestraRegistro(const QString& codigoGrabado)
{
    filas_ = con().Execute(QStringLiteral("select * from %1 where %2 = ?").arg(tabla(), clave()), {codigoGrabado});
    if (filas_.isEOF()) {
        LimpiarCampos();
        cargada_ = {};
        return false;
    }
    muestra();
    return true;
}

bool RecordWindow::muestraGrabado(const QString& codigoGrabado)
{
    setEditando(false);
    // The row as now stored is the one on screen and the one a next
    // modification is saved over.
    return MuestraGrabado(&incierta_, d_.clase->quedoGrabado, [&] { muestraRegistro(codigoGrabado); });
}

void RecordWindow::btnCancelar_Click()
{
    incierta_.olvida();
    LimpiarCampos();
    setEditando(false);
}

void RecordWindow::btnBorrar_Click()
{
    if (!HayRegistro()) {
        MsgBox(d_.sinRegistroBorrar);
        return;
    }
    const QVariantList c{codigo()->text()};
    // A delete of another record whose answer was lost is not this one's
    // to tell.
    if (borrado_.pendiente() && borrado_.clave().toList() != c)
        borrado_.olvida();
    BorradoUnaVez v;
    v.registro = d_.clase->registro + QLatin1Char(' ') + codigo()->text().trimmed();
    v.genero = d_.clase->genero;
    v.boton = btnBorrar->text();
    v.borra = [&] { borra(c); };
    v.trasBorrar = [this] {
        LimpiarCampos();
        cargada_ = {};
    };
    BorraUnaVez(borrado_, con(), v);
}

void RecordWindow::borra(const QVariantList& c)
{
    try {
        // The record as it was shown, and nothing using it: before the
        // question, and again as it is deleted, for what another workstation
        // saved while the question was on screen.
        QString motivo = Catalogos::RevisaBorrado(con(), *d_.clase, c, cargada_);
        if (motivo.isEmpty()) {
            if (MsgBox(QStringLiteral("Realmente desea borrar este registro...?"), MsgButtons::YesNo,
                       MsgIcon::Question, QStringLiteral("Cuidado..!"), MsgDefault::Second) != MsgResult::Yes)
                return;
            motivo = Catalogos::Borra(con(), *d_.clase, c, cargada_, {}, &borrado_);
        }
        if (!motivo.isEmpty()) {
            MsgBox(motivo);
            return;
        }
        LimpiarCampos();
        cargada_ = {};
    } catch (const DbRowGone& e) {
        // Deleted meanwhile on another workstation: said so, and the window
        // no longer shows it.
        MsgBox(e.description());
        LimpiarCampos();
    } catch (const DbError& e) {
        // Changed meanwhile, the database could not answer, or its answer
        // was lost: the record stays on screen as it was shown.
        MsgBox(e.description());
    }
}

void RecordWindow::btnSalir_Click()
{
    // A window that registered after this one keeps its registration.
    Retorno::clearTarget(this);
    closeChildWindow(this);
}
