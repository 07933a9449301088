// "Acepta", "Modifica" and "Borrar" of the journal-entry window: the checks
// before a change, the change itself (Partidas, one transaction on the
// accounting connection) and the audit row afterwards.
#include "frmPartida.h"

#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/TrasGrabar.h"
#include "shell/AppSettings.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/ModConta.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

namespace {
Connection& con() { return deConta().ConConta; }

// The change committed its audit row to the waiting table; now it goes on
// to the audit database, with any row an earlier change left waiting. When
// that row of its own cannot go, the change stands and the user is told the
// row follows later; rows other workstations are delivering meanwhile are
// theirs to report.
void bitacora(Partidas::Accion accion, const Partidas::Resultado& r)
{
    QString motivo;
    if (!Partidas::EntregaBitacora(deConta().ConConta, deConta().ConBit, &motivo, 1, {r.bitacora}))
        MsgBox(Partidas::MensajeBitacoraPendiente(accion, motivo));
}

const QString kPartidaGrabada = QStringLiteral("Partida grabada.");
const QString kQuedoGrabada = QStringLiteral("La partida quedó grabada.");
} // namespace

Partidas::Encabezado frmPartida::encabezado() const
{
    Partidas::Encabezado e;
    e.tipo = boundValue(DC).toString().trimmed();
    e.nombreTipo = DC->currentText();
    e.numero = txtNumDoc->text();
    e.fecha = Utilities::LeeFecha(txtFecha->text());
    e.descripcion = txtDescrip->toPlainText();
    return e;
}

frmPartida::Pantalla frmPartida::pantalla() const { return {encabezado(), lineasDeRejilla()}; }

QStringList frmPartida::diferencias(const Pantalla& enviada) const
{
    // Each part as the save writes it: codes and numbers without trailing
    // blanks, amounts exact, lines without an account left out.
    const auto textos = [](const Pantalla& p, int lineas) {
        QStringList t = {p.encabezado.fecha.toString(Qt::ISODate), p.encabezado.tipo.trimmed(),
                         Utilities::SinBlancosFinales(p.encabezado.numero), p.encabezado.descripcion};
        for (int i = 0; i < lineas; ++i) {
            const Partidas::Linea l = p.lineas.value(i);
            t << (i < p.lineas.size() ? Utilities::SinBlancosFinales(l.cuenta) + QLatin1Char('|') +
                                            l.debito.formatFull() + QLatin1Char('|') + l.credito.formatFull()
                                      : QString());
        }
        return t;
    };
    const Pantalla ahora = pantalla();
    const int lineas = int(std::max(ahora.lineas.size(), enviada.lineas.size()));
    QStringList nombres = {QStringLiteral("Fecha"), QStringLiteral("Tipo de Documento"),
                           QStringLiteral("Numero de Documento"), QStringLiteral("Descripción del Pago")};
    for (int i = 0; i < lineas; ++i)
        nombres << QStringLiteral("línea %1").arg(i + 1);
    return Distintos(nombres, textos(enviada, lineas), textos(ahora, lineas));
}

void frmPartida::cmdOk_Click()
{
    try {
        // A button pressed from the keyboard takes no focus from the editor:
        // what it holds belongs to its cell all the same.
        if (txtFlex->isVisible())
            guardaEditor();
        if (byModo != Nuevo && byModo != Modifica)
            return acepta();
        // A save of this entry whose answer was lost is looked for first:
        // stored, it is not stored again, its number is not taken for
        // another entry's, and what was typed since stays to be saved.
        UnaVez<Pantalla> v;
        v.registro = QStringLiteral("La partida");
        v.genero = Genero::Femenino;
        // Named by its type and number as typed when it was sent: a new
        // entry's key was never on screen, and the number may have been
        // changed since.
        if (const Pantalla* enviada = incierta_.pendiente() ? incierta_.enviado<Pantalla>() : nullptr)
            v.nombre = Partidas::NombrePartida(enviada->encabezado.nombreTipo, enviada->encabezado.numero);
        v.boton = cmdOk->text();
        v.pantalla = [this] { return pantalla(); };
        v.diferencias = [this](const Pantalla& enviada) { return diferencias(enviada); };
        v.graba = [this] { acepta(); };
        v.desdeGrabado = [this] {
            const Partidas::PartidaCargada* guardada = incierta_.grabado<Partidas::PartidaCargada>();
            return DesdeGrabado{guardada ? Partidas::EstadoDesdeGrabado(con(), incierta_.clave().toLongLong(), *guardada)
                                         : EstadoFila::SinCambios};
        };
        v.muestra = [this] { muestraHallada(); };
        v.sigueEditando = [this] { sigueEditando(); };
        v.comoNoGrabado = [this] { comoNoGrabada(); };
        GrabaUnaVez(incierta_, con(), v);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmPartida::acepta()
{
    if (!ValidaEncabezado(0) || bErrorEncabezado) {
        if (!Utilities::LeeFecha(txtFecha->text()).isValid())
            txtFecha->setFocus();
        return;
    }
    if (byModo != Busqueda && !revisaLineas())
        return;
    CalculaTotales();
    // The sums of what would be written, to the last decimal stored.
    if (const auto [debitos, creditos] = totales(); debitos != creditos) {
        MsgBox(QStringLiteral("Error: Partida no esta cuadrada. Cuadre los valores y vuelva a intentar grabar."));
        return;
    }
    txtFlex->hide();
    switch (byModo) {
    case Nuevo: aceptaNueva(); break;
    case Modifica: aceptaModificada(); break;
    case Busqueda: aceptaBusqueda(); break;
    default: break;
    }
}

// A save that fails or is refused leaves the window as the user left it,
// in its mode and with everything typed, so the entry can be put right and
// saved again.
// Runs one save, modification or deletion; when it did not happen the user
// is told why (the database's error or the refusal) and false comes back.
bool frmPartida::realizado(const std::function<Partidas::Resultado()>& cambio, Partidas::Resultado& r)
{
    try {
        r = cambio();
    } catch (const DbError& e) {
        MsgBox(e.description());
        return false;
    }
    if (!r.hecho && !r.rechazo.isEmpty())
        MsgBox(r.rechazo, MsgButtons::OK, MsgIcon::None, r.tituloRechazo);
    return r.hecho;
}

void frmPartida::aceptaNueva()
{
    Partidas::Resultado r;
    if (!realizado([&] { return Partidas::GrabaNueva(con(), encabezado(), lineasDeRejilla(), &incierta_); }, r))
        return;
    bitacora(Partidas::Accion::Creada, r);
    trasGrabar(r);
}

void frmPartida::aceptaModificada()
{
    Partidas::Resultado r;
    if (!realizado(
            [&] {
                return Partidas::GrabaModificada(con(), llaveCargada(), encabezado(), lineasDeRejilla(), cargada,
                                                 &incierta_);
            },
            r))
        return;
    bitacora(Partidas::Accion::Modificada, r);
    trasGrabar(r);
}

// The entry saved stays on screen, its lines as typed, its header as
// stored, with its key: it is the entry "Modifica" and "Borrar" act on next,
// compared with what the save left.
void frmPartida::trasGrabar(const Partidas::Resultado& r)
{
    byModo = Consulta;
    modoConsulta();
    MuestraGrabado(&incierta_, kQuedoGrabada, [&] {
        const Recordset rs = con().Execute(QStringLiteral("select * from Partida where PartSequencial = ?"), {r.llave});
        if (!rs.isEOF()) {
            rsPartida = rs;
            EnlazaCampos();
            cargada = r.guardada;
            MuestraEstado(true);
        }
    });
    StatusBar->showMessage(kPartidaGrabada);
}

void frmPartida::muestraHallada()
{
    const qint64 llave = incierta_.clave().toLongLong();
    // Its audit row was committed with it.
    Partidas::EntregaBitacora(deConta().ConConta, deConta().ConBit);
    byModo = Consulta;
    modoConsulta();
    StatusBar->showMessage(kPartidaGrabada);
    // Shown as it now stands, lines included; deleted since, nothing is.
    if (!cargaPartida(llave)) {
        rsPartida.reset();
        Utilities::LimpiaControles(this);
        MuestraEstado(false);
    }
}

void frmPartida::sigueEditando()
{
    const qint64 llave = incierta_.clave().toLongLong();
    Partidas::EntregaBitacora(deConta().ConConta, deConta().ConBit);
    const Recordset rs = con().Execute(QStringLiteral("select * from Partida where PartSequencial = ?"), {llave});
    // Deleted at another workstation since the look read it: told as the
    // look tells a delete it finds, the screen a new entry (comoNoGrabada),
    // never left as it was for the next "Acepta" to store again unasked.
    if (rs.isEOF())
        throw DbRowGone(Partidas::kYaNoExiste);
    // The entry this save stored is the one the screen now modifies, as
    // that save left it: another workstation's change since is refused at
    // the next "Acepta".
    rsPartida = rs;
    if (const Partidas::PartidaCargada* guardada = incierta_.grabado<Partidas::PartidaCargada>())
        cargada = *guardada;
    txtSeq->setText(QString::number(llave));
    MuestraEstado(true);
    byModo = Modifica;
    modoEdicion();
    txtSeq->setEnabled(false);
}

void frmPartida::comoNoGrabada()
{
    // Its audit row was committed with it.
    Partidas::EntregaBitacora(deConta().ConConta, deConta().ConBit);
    // Nothing stored is left to modify: the lines and the header as typed
    // are a new entry, which takes a key of its own when saved.
    rsPartida.reset();
    cargada = {};
    txtSeq->clear();
    lblNumPartida->clear();
    lblMayorizada->clear();
    byModo = Nuevo;
    modoEdicion();
}

void frmPartida::cmdModificar_Click()
{
    try {
        if (!RegistroActivo())
            return;
        const QDate fecha = Utilities::LeeFecha(txtFecha->text());
        const std::optional<ModConta::MesActivo> mes = ModConta::MesVigenteAvisado(con());
        const QDate inicio = mes ? mes->inicio : QDate();
        if (fecha.isValid() && inicio.isValid() && fecha < inicio) {
            MsgBox(Partidas::kModificaAnterior);
            return;
        }
        // Treasury receipts are changed in the treasury, except in the one
        // municipality whose treasury hands over a day's receipts as one entry.
        if (DatosEmpresa.sCodMuni != AppSettings::configuredMunicipalityCode()) {
            const Recordset rs = con().Execute(
                QStringLiteral("select PartSequencial from Partida where PartSequencial = ? and TipoDocumento = ? "
                               "and PosteadaDesde = ?"),
                {llaveCargada(), Partidas::kRecibo, Partidas::kOrigenTesoreria});
            if (!rs.isEOF()) {
                MsgBox(QStringLiteral("No puede modificar Recibos de Tesoreria"));
                return;
            }
        }
        byModo = Modifica;
        incierta_.olvida();
        modoEdicion();
        txtSeq->setEnabled(false);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmPartida::cmdBorrar_Click()
{
    // A delete of another entry whose answer was lost is not this one's to
    // tell.
    if (borrado_.pendiente() && borrado_.clave().toLongLong() != llaveCargada())
        borrado_.olvida();
    BorradoUnaVez v;
    v.registro = QStringLiteral("La partida");
    v.genero = Genero::Femenino;
    v.boton = cmdBorrar->text();
    v.borra = [this] { borra(); };
    v.trasBorrar = [this] {
        // Its audit row was committed with it.
        Partidas::EntregaBitacora(deConta().ConConta, deConta().ConBit);
        trasBorrar();
    };
    try {
        BorraUnaVez(borrado_, con(), v);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmPartida::trasBorrar()
{
    rsPartida.reset();
    Utilities::LimpiaControles(this);
    MuestraEstado(false);
    CargaPartidasPeriodo();
    StatusBar->showMessage(QStringLiteral("Partida eliminada."));
}

void frmPartida::borra()
{
    try {
        const QDate fecha = Utilities::LeeFecha(txtFecha->text());
        const std::optional<ModConta::MesActivo> mes = ModConta::MesVigenteAvisado(con());
        const QDate inicio = mes ? mes->inicio : QDate();
        if (fecha.isValid() && inicio.isValid() && fecha < inicio) {
            MsgBox(Partidas::kEliminaAnterior);
            return;
        }
        // Without an entry on screen (no date either) nothing is deleted.
        if (!RegistroActivo())
            return;
        if (MsgBox(QStringLiteral("Realmente desea borrar este registro...?"), MsgButtons::YesNo, MsgIcon::Question,
                   QStringLiteral("Cuidado..!"), MsgDefault::Second) != MsgResult::Yes)
            return;
        Partidas::Resultado r;
        if (!realizado([&] { return Partidas::Borra(con(), llaveCargada(), cargada, &borrado_); }, r))
            return;
        bitacora(Partidas::Accion::Borrada, r);
        trasBorrar();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}
