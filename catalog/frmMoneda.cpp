#include "frmMoneda.h"

#include "AceptaUnaVez.h"
#include "Catalogos.h"
#include "platform/db/FilaCargada.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TrasGrabar.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>

#include <algorithm>

namespace {
Connection& con() { return deConta().ConConta; }

bool falla(const QString& mensaje)
{
    MsgBox(mensaje);
    return false;
}

const QString kCodigo = QStringLiteral("CodigoMoneda");
const QString kNombre = QStringLiteral("NombreMoneda");
const QString kYaExiste = QStringLiteral("Codigo de moneda ya existe.");
} // namespace

frmMoneda::frmMoneda(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmMoneda"), QStringLiteral("Monedas"), 8160, 4410);

    auto etiqueta = [this](const char* texto, int y) {
        auto* l = new QLabel(QString::fromUtf8(texto), this);
        l->setGeometry(twipsRect(240, y, 2400, 285));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto caja = [this](const char* name, int y, int ancho, int largo) {
        auto* t = new QLineEdit(this);
        t->setObjectName(QLatin1String(name));
        t->setGeometry(twipsRect(2760, y - 15, ancho, 315));
        t->setMaxLength(largo);
        setTag(t, QStringLiteral("AE"));
        return t;
    };
    lblCodigoMoneda = etiqueta("Codigo de Moneda:", 600);
    txtCodigoMoneda = caja("txtCodigoMoneda", 600, 495, 1);
    // A code is a key: a blank would make a code that looks like none.
    txtCodigoMoneda->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\S*")), txtCodigoMoneda));
    lblNombreMoneda = etiqueta("Nombre de la Moneda:", 1080);
    txtNombreMoneda = caja("txtNombreMoneda", 1080, 2000, 10);
    lblCodigoMoneda->setBuddy(txtCodigoMoneda);
    lblNombreMoneda->setBuddy(txtNombreMoneda);

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    Shape1->setGeometry(twipsRect(120, 2280, 7920, 1380));

    auto nav = [this](const char* name, QStyle::StandardPixmap icono, const char* ayuda, int x) {
        auto* b = new QPushButton(this);
        b->setObjectName(QLatin1String(name));
        b->setIcon(style()->standardIcon(icono));
        b->setToolTip(QString::fromUtf8(ayuda));
        b->setGeometry(twipsRect(x, 2400, 555, 495));
        setTag(b, QStringLiteral("IE"));
        return b;
    };
    cmdFirst = nav("cmdFirst", QStyle::SP_MediaSkipBackward, "Primer registro", 240);
    cmdPrevious = nav("cmdPrevious", QStyle::SP_ArrowLeft, "Registro anterior", 855);
    cmdNext = nav("cmdNext", QStyle::SP_ArrowRight, "Registro siguiente", 1470);
    cmdLast = nav("cmdLast", QStyle::SP_MediaSkipForward, "Último registro", 2085);

    int columna = 0;
    auto boton = [&](const char* name, const char* texto, const char* tag) {
        return addButton(this, QLatin1String(name), QString::fromUtf8(texto),
                         twipsRect(240 + columna++ * 1095, 3015, 1035, 495), QLatin1String(tag));
    };
    CmdNuevo = boton("CmdNuevo", "Nuevo", "IE");
    cmdModificar = boton("cmdModificar", "Modificar", "IE");
    CmdBuscar = boton("CmdBuscar", "Buscar", "");
    CmdBuscar->setEnabled(false);
    cmdBorrar = boton("cmdBorrar", "Borrar", "IE");
    cmdOk = boton("cmdOk", "Aceptar", "AE");
    cmdCancelar = boton("cmdCancelar", "Cancelar", "AE");
    setCausesValidation(cmdCancelar, false);
    CmdSalir = boton("CmdSalir", "Salir", "IE");

    const QList<QWidget*> orden = {txtCodigoMoneda, txtNombreMoneda, cmdOk, cmdCancelar, CmdNuevo, cmdModificar,
                                   cmdBorrar, CmdSalir, cmdFirst, cmdPrevious, cmdNext, cmdLast};
    for (int i = 1; i < orden.size(); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    auto alSalir = [this](QWidget* campo, int tab) {
        return [this, campo, tab] {
            // Losing the focus because the window leaves edit mode is not
            // the user leaving the box.
            if (!campo->isEnabled())
                return;
            try {
                Valida(tab);
            } catch (const DbError& e) {
                MsgBox(e.description());
            }
        };
    };
    onLeave(txtCodigoMoneda, alSalir(txtCodigoMoneda, 1));
    onLeave(txtNombreMoneda, alSalir(txtNombreMoneda, 2));

    connect(cmdFirst, &QPushButton::clicked, this, &frmMoneda::cmdFirst_Click);
    connect(cmdPrevious, &QPushButton::clicked, this, &frmMoneda::cmdPrevious_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmMoneda::cmdNext_Click);
    connect(cmdLast, &QPushButton::clicked, this, &frmMoneda::cmdLast_Click);
    connect(CmdNuevo, &QPushButton::clicked, this, &frmMoneda::CmdNuevo_Click);
    connect(cmdModificar, &QPushButton::clicked, this, &frmMoneda::cmdModificar_Click);
    connect(cmdBorrar, &QPushButton::clicked, this, &frmMoneda::cmdBorrar_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmMoneda::cmdOk_Click);
    connect(cmdCancelar, &QPushButton::clicked, this, &frmMoneda::cmdCancelar_Click);
    connect(CmdSalir, &QPushButton::clicked, this, &frmMoneda::CmdSalir_Click);

    // Opening: the command's rows, the first one on screen, browse mode.
    try {
        if (rs().State())
            rs().Close();
        deConta().Moneda();
        if (hayFila())
            rs().MoveFirst();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    MostrarFila();
    setEditando(false);
}

void frmMoneda::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!colocada_) {
        colocada_ = true;
        Utilities::CentraForm(this);
    }
}

Recordset& frmMoneda::rs() const { return deConta().rsMoneda(); }

bool frmMoneda::hayFila() const
{
    const Recordset& r = rs();
    return r.State() && r.RecordCount() > 0 && !r.isEOF() && !r.isBOF();
}

void frmMoneda::MostrarFila()
{
    if (hayFila()) {
        txtCodigoMoneda->setText(rs().text(kCodigo));
        txtNombreMoneda->setText(rs().text(kNombre));
    } else {
        txtCodigoMoneda->clear();
        txtNombreMoneda->clear();
    }
}

void frmMoneda::setEditando(bool editando)
{
    editando_ = editando;
    Utilities::BloqueaControles(this, editando ? 0 : 1);
}

void frmMoneda::mueve(void (*movimiento)(Recordset&))
{
    // With no currency there is nothing to move to and nothing to say.
    if (!rs().State() || rs().RecordCount() == 0)
        return;
    movimiento(rs());
    MostrarFila();
}

void frmMoneda::cmdFirst_Click() { mueve(&Utilities::MuevePrimero); }
void frmMoneda::cmdPrevious_Click() { mueve(&Utilities::MueveAnterior); }
void frmMoneda::cmdNext_Click() { mueve(&Utilities::MueveSiguiente); }
void frmMoneda::cmdLast_Click() { mueve(&Utilities::MueveUltimo); }

void frmMoneda::CmdNuevo_Click()
{
    nuevo_ = true;
    incierta_.olvida();
    txtCodigoMoneda->clear();
    txtNombreMoneda->clear();
    setEditando(true);
    txtCodigoMoneda->setFocus();
}

void frmMoneda::cmdModificar_Click()
{
    if (!hayFila()) {
        MsgBox(QStringLiteral("Primero debe seleccionar el registro a modificar."));
        return;
    }
    nuevo_ = false;
    incierta_.olvida();
    cargada_ = FilaCargada(rs(), {kCodigo, kNombre});
    setEditando(true);
    // Exchange rates refer to the currency by its code: only the name changes.
    txtCodigoMoneda->setEnabled(false);
    txtNombreMoneda->setFocus();
}

bool frmMoneda::Valida(int p)
{
    const QString codigo = txtCodigoMoneda->text();
    if (codigo.trimmed().isEmpty())
        return falla(QStringLiteral("Debe ingresar el código de la moneda."));
    // The code of a save of this window whose answer was lost is not taken
    // by another currency: the next "Aceptar" looks for that save.
    if (nuevo_ && !Catalogos::EsPropia(incierta_, {codigo}) &&
        con().scalar(QStringLiteral("select count(*) from Moneda where CodigoMoneda = ?"), {codigo}).toInt() > 0)
        return falla(kYaExiste);
    if (p == 1)
        return false;
    if (txtNombreMoneda->text().trimmed().isEmpty())
        return falla(QStringLiteral("Debe ingresar el nombre de la moneda."));
    if (p == 2)
        return false;
    return true;
}

bool frmMoneda::releeEn(const QString& codigo)
{
    Recordset& r = rs();
    r.Requery();
    if (r.RecordCount() == 0)
        return false;
    r.MoveFirst();
    while (!r.isEOF() && r.text(kCodigo) != codigo)
        r.MoveNext();
    if (!r.isEOF())
        return true;
    r.MoveFirst();
    return false;
}

void frmMoneda::releeEnLugar(int lugar)
{
    Recordset& r = rs();
    r.Requery();
    if (r.RecordCount() == 0)
        return;
    r.setAbsolutePosition(std::clamp(lugar, 1, r.RecordCount()));
}

void frmMoneda::cmdOk_Click()
{
    Catalogos::Aceptar a;
    a.clase = &Catalogos::kMoneda;
    a.boton = cmdOk->text();
    a.nombres = {QStringLiteral("Codigo de Moneda"), QStringLiteral("Nombre de la Moneda")};
    a.pantalla = [this] { return pantalla(); };
    a.graba = [this] { graba(); };
    a.muestra = [this](const QVariantList& clave) {
        nuevo_ = false;
        setEditando(false);
        // Deleted since, the first currency is shown.
        releeEn(clave.value(0).toString());
        MostrarFila();
    };
    a.sigueEditando = [this](const QVariantList& clave, const FilaCargada& grabada) {
        // Another code typed since is another currency: the stored one
        // stands, and the boxes save as a new one.
        if (txtCodigoMoneda->text() != clave.value(0).toString())
            return;
        // Deleted at another workstation since the look read it: told as the
        // look tells a delete it finds, never left for the next "Aceptar" to
        // insert again unasked.
        if (!releeEn(clave.value(0).toString()))
            throw DbRowGone();
        // The currency that save stored is the one the boxes now modify, as
        // it stored it: another workstation's change since is refused at the
        // next "Aceptar". "Cancelar" goes back to it as stored.
        nuevo_ = false;
        cargada_ = grabada;
        txtCodigoMoneda->setEnabled(false);
    };
    a.comoNoGrabado = [this] {
        // Nothing stored is left to modify: the boxes hold a new currency,
        // inserted by the next "Aceptar".
        nuevo_ = true;
        cargada_ = {};
        txtCodigoMoneda->setEnabled(true);
    };
    Catalogos::AceptaUnaVez(incierta_, con(), a);
}

QStringList frmMoneda::pantalla() const { return {txtCodigoMoneda->text(), txtNombreMoneda->text()}; }

void frmMoneda::graba()
{
    try {
        if (!Valida(0))
            return;
        if (!rs().State())
            throw DbError(QStringLiteral("No se pudo leer la tabla de monedas."));
        const QString codigo = txtCodigoMoneda->text();
        try {
            // A modification is written only over the currency as it was
            // read. The recordset is only read again afterwards: a save that
            // fails leaves nothing of it in the rows the window moves over.
            Catalogos::Graba(con(), Catalogos::kMoneda, {{kCodigo, codigo}, {kNombre, txtNombreMoneda->text()}},
                             nuevo_ ? nullptr : &cargada_, {codigo}, &incierta_);
        } catch (const DbDuplicateKey&) {
            // Another workstation stored the code since it was checked.
            if (!nuevo_)
                throw;
            MsgBox(kYaExiste);
            return;
        }
        muestraGrabada(codigo);
    } catch (const DbError& e) {
        // The boxes keep what was typed, to be corrected or cancelled.
        MsgBox(e.description());
    }
}

bool frmMoneda::muestraGrabada(const QString& codigo)
{
    // Saved: the window leaves edit mode even when the read back fails.
    nuevo_ = false;
    const bool leida = MuestraGrabado(&incierta_, Catalogos::kMoneda.quedoGrabado, [&] { releeEn(codigo); });
    if (leida)
        MostrarFila();
    setEditando(false);
    return leida;
}

void frmMoneda::cmdCancelar_Click()
{
    incierta_.olvida();
    // The row that was current before Nuevo or Modificar comes back as
    // stored now, read again: a change another workstation saved meanwhile
    // is shown, and a next modification is saved over it.
    nuevo_ = false;
    try {
        if (hayFila())
            releeEn(rs().text(kCodigo));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    MostrarFila();
    setEditando(false);
}

void frmMoneda::cmdBorrar_Click()
{
    if (!hayFila()) {
        MsgBox(QStringLiteral("Primero debe seleccionar el registro a Eliminar."));
        return;
    }
    const QString codigo = rs().text(kCodigo);
    // A delete of another currency whose answer was lost is not this one's
    // to tell.
    if (borrado_.pendiente() && borrado_.clave().toList() != QVariantList{codigo})
        borrado_.olvida();
    const int lugar = rs().AbsolutePosition();
    BorradoUnaVez v;
    v.registro = Catalogos::kMoneda.registro + QLatin1Char(' ') + codigo;
    v.genero = Catalogos::kMoneda.genero;
    v.boton = cmdBorrar->text();
    v.borra = [&] { borra(codigo); };
    v.trasBorrar = [&] {
        // The cursor then on the row that followed; past the end, on the last.
        releeEnLugar(lugar);
        MostrarFila();
    };
    BorraUnaVez(borrado_, con(), v);
}

void frmMoneda::borra(const QString& codigo)
{
    const int lugar = rs().AbsolutePosition();
    try {
        // The currency as it was read, and no rate using it: before the
        // question, and again as it is deleted, for what another workstation
        // saved while the question was on screen.
        const FilaCargada cargada(rs(), {kCodigo, kNombre});
        QString motivo = Catalogos::RevisaBorrado(con(), Catalogos::kMoneda, {codigo}, cargada);
        if (motivo.isEmpty()) {
            if (MsgBox(QStringLiteral("Realmente desea borrar este registro...?"), MsgButtons::YesNo,
                       MsgIcon::Question, QStringLiteral("Cuidado..!"), MsgDefault::Second) != MsgResult::Yes)
                return;
            motivo = Catalogos::Borra(con(), Catalogos::kMoneda, {codigo}, cargada, {}, &borrado_);
        }
        if (!motivo.isEmpty()) {
            MsgBox(motivo);
        } else {
            // The cursor then on the row that followed; past the end, on
            // the last.
            releeEnLugar(lugar);
        }
    } catch (const DbError& e) {
        MsgBox(e.description());
        // Deleted or changed meanwhile on another workstation: the window
        // moves to the currencies as now stored. When the database could not
        // answer, or its answer was lost, it stays as it was.
        if (dynamic_cast<const DbRowGone*>(&e) || dynamic_cast<const DbRowChanged*>(&e)) {
            try {
                releeEn(codigo);
            } catch (const DbError& e2) {
                MsgBox(e2.description());
            }
        }
    }
    MostrarFila();
}

void frmMoneda::CmdSalir_Click()
{
    closeChildWindow(this);
}
