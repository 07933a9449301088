#include "TrasGrabar.h"

#include "Forms.h"
#include "MessageBox.h"

namespace {

// "La partida" -> "la partida", inside a sentence.
QString registroEnFrase(const QString& registro)
{
    return registro.isEmpty() ? registro : registro.left(1).toLower() + registro.mid(1);
}

QString presioneOtraVez(const QString& boton, const QString& sin, const QString& con)
{
    return boton.isEmpty() ? sin : con.arg(boton);
}

// The rows of a grid deleted since at another workstation, named.
QString filasEliminadas(const QStringList& eliminadas)
{
    return (eliminadas.size() == 1 ? QStringLiteral("Después se eliminó en otra estación de trabajo: ")
                                   : QStringLiteral("Después se eliminaron en otra estación de trabajo: ")) +
           eliminadas.join(QStringLiteral(", "));
}

} // namespace

bool MuestraGrabado(GrabacionIncierta* incierta, const QString& quedoGrabado, const std::function<void()>& muestra)
{
    try {
        muestra();
        return true;
    } catch (const DbError& e) {
        if (incierta)
            incierta->grabadaSinReleer();
        MsgBox(GrabadoSinReleer(quedoGrabado, e.description()));
        return false;
    }
}

namespace TrasGrabarDetalle {

bool Averigua(GrabacionIncierta& incierta, Connection& con, const QString& registro, Genero genero,
              const QString& participio, const QString& boton, bool* hallada)
{
    *hallada = false;
    GrabacionIncierta::Desenlace desenlace = GrabacionIncierta::Desenlace::Ninguna;
    try {
        WaitCursor espera;
        desenlace = incierta.averigua(con);
    } catch (const DbError& e) {
        // Not known yet: still pending for the next press.
        MsgBox(e.description());
        return false;
    }
    switch (desenlace) {
    case GrabacionIncierta::Desenlace::Ninguna:
    case GrabacionIncierta::Desenlace::NoGrabada: return true;
    case GrabacionIncierta::Desenlace::Grabada: *hallada = true; return true;
    case GrabacionIncierta::Desenlace::EnCurso: MsgBox(AunEnCurso(registro, genero, participio, boton)); return false;
    case GrabacionIncierta::Desenlace::NoSeSabe: MsgBox(YaNoSeSabe(registro, genero, participio, boton)); return false;
    }
    return false;
}

void Hallada(GrabacionIncierta& incierta, const Hallazgo& h)
{
    const QString quedo = QuedoGrabado(h.registro, h.genero);
    const QString nombrado = h.nombre.isEmpty() ? h.registro : h.nombre;
    // The screen is as it was: the save stays found, for the next press.
    const auto sinRetomar = [&](const DbError& e) {
        incierta.halladaSinRetomar();
        MsgBox(GrabadoSinReleer(QuedoGrabado(nombrado, h.genero), e.description()));
    };
    // What another workstation did since is read before anything on screen
    // changes.
    DesdeGrabado desde;
    try {
        if (h.desdeGrabado)
            desde = h.desdeGrabado();
    } catch (const DbError& e) {
        return sinRetomar(e);
    }
    if (h.diferencias.isEmpty()) {
        if (MuestraGrabado(&incierta, quedo, h.muestra)) {
            const QString despues = DespuesEnOtraEstacion(desde, h.genero, h.muestraElRegistro);
            MsgBox(despues.isEmpty() ? quedo : quedo + QLatin1Char(' ') + despues);
        }
        return;
    }
    bool eliminada = desde.estado == EstadoFila::YaNoExiste;
    try {
        if (!eliminada) {
            try {
                h.sigueEditando();
            } catch (const DbRowGone&) {
                // Deleted at another workstation after the look read it:
                // the same delete, told the same way, never a screen left
                // to store it again in silence.
                eliminada = true;
            }
        }
        if (eliminada && h.comoNoGrabado)
            h.comoNoGrabado();
    } catch (const DbError& e) {
        return sinRetomar(e);
    }
    if (eliminada) {
        // Nothing of it is left to save over: the next press stores the
        // screen anew, as the user now knows.
        incierta.olvida();
        MsgBox(GrabadoYEliminado(nombrado, h.genero, h.boton));
        return;
    }
    MsgBox(GrabadoEnParte(nombrado, h.genero, h.diferencias, h.boton, desde));
}

} // namespace TrasGrabarDetalle

void BorraUnaVez(GrabacionIncierta& incierta, Connection& con, const BorradoUnaVez& v)
{
    bool hallada = false;
    if (!TrasGrabarDetalle::Averigua(incierta, con, v.registro, v.genero, QStringLiteral("eliminad"), v.boton,
                                     &hallada))
        return;
    if (!hallada) {
        v.borra();
        return;
    }
    const QString quedo = QuedoEliminado(v.registro, v.genero);
    try {
        v.trasBorrar();
    } catch (const DbError& e) {
        MsgBox(GrabadoSinReleer(quedo, e.description()));
        return;
    }
    MsgBox(quedo);
}

QStringList Distintos(const QStringList& nombres, const QStringList& enviado, const QStringList& ahora)
{
    QStringList distintos;
    for (qsizetype i = 0; i < nombres.size(); ++i)
        if (enviado.value(i) != ahora.value(i))
            distintos << nombres.at(i);
    return distintos;
}

QString GrabadoEnParte(const QString& nombre, Genero genero, const QStringList& diferencias, const QString& boton,
                       const DesdeGrabado& desde)
{
    QString quedo = QuedoGrabado(nombre, genero);
    quedo.chop(1);
    QString texto =
        quedo +
        (EsPlural(genero) ? QStringLiteral(" como se enviaron la primera vez.") : QStringLiteral(" como se envió la primera vez.")) +
        QStringLiteral(" Lo que cambió después sigue en la pantalla sin grabar: ") +
        diferencias.join(QStringLiteral(", ")) + QLatin1Char('.') +
        presioneOtraVez(boton, QStringLiteral(" Grábelo de nuevo."), QStringLiteral(" Presione \"%1\" para grabarlo."));
    if (!desde.eliminadas.isEmpty()) {
        const bool varias = desde.eliminadas.size() > 1;
        texto += QLatin1Char(' ') + filasEliminadas(desde.eliminadas) +
                 (varias ? QStringLiteral("; siguen en la pantalla sin grabar") : QStringLiteral("; sigue en la pantalla sin grabar")) +
                 presioneOtraVez(boton, varias ? QStringLiteral(", y se graban de nuevo si no las quita.")
                                               : QStringLiteral(", y se graba de nuevo si no la quita."),
                                 varias ? QStringLiteral(", y \"%1\" las graba de nuevo si no las quita.")
                                        : QStringLiteral(", y \"%1\" la graba de nuevo si no la quita."));
    } else if (desde.estado == EstadoFila::Modificada) {
        texto += QStringLiteral(" Entre tanto %1 modificad%2 en otra estación de trabajo.")
                     .arg(EsPlural(genero) ? QStringLiteral("fueron") : QStringLiteral("fue"), Terminacion(genero));
    }
    return texto;
}

QString GrabadoYEliminado(const QString& nombre, Genero genero, const QString& boton)
{
    QString quedo = QuedoGrabado(nombre, genero);
    quedo.chop(1);
    const QString t = Terminacion(genero);
    return quedo +
           (EsPlural(genero) ? QStringLiteral(" como se enviaron la primera vez, pero después fueron eliminad%1")
                             : QStringLiteral(" como se envió la primera vez, pero después fue eliminad%1"))
               .arg(t) +
           QStringLiteral(" en otra estación de trabajo. Lo que está en la pantalla no está grabado: ") +
           presioneOtraVez(boton, QStringLiteral("vuelva a grabarl%1 si así lo quiere.").arg(t),
                           QStringLiteral("presione \"%1\" para grabarl%2 de nuevo.").arg(QStringLiteral("%1"), t));
}

QString DespuesEnOtraEstacion(EstadoFila estado, Genero genero, bool seMuestra)
{
    const QString fue = EsPlural(genero) ? QStringLiteral("fueron") : QStringLiteral("fue");
    switch (estado) {
    case EstadoFila::SinCambios: return {};
    case EstadoFila::Modificada:
        if (!seMuestra)
            return QStringLiteral("Después %1 modificad%2 en otra estación de trabajo.").arg(fue, Terminacion(genero));
        return QStringLiteral("Después %1 modificad%2 en otra estación de trabajo; %3.")
            .arg(fue, Terminacion(genero),
                 EsPlural(genero) ? QStringLiteral("se muestran como están ahora") : QStringLiteral("se muestra como está ahora"));
    case EstadoFila::YaNoExiste:
        return QStringLiteral("Después %1 eliminad%2 en otra estación de trabajo.").arg(fue, Terminacion(genero));
    }
    return {};
}

QString DespuesEnOtraEstacion(const DesdeGrabado& desde, Genero genero, bool seMuestra)
{
    if (desde.eliminadas.isEmpty())
        return DespuesEnOtraEstacion(desde.estado, genero, seMuestra);
    return filasEliminadas(desde.eliminadas) + QLatin1Char('.');
}

QString AunEnCurso(const QString& registro, Genero genero, const QString& participio, const QString& boton)
{
    QString quedo = Quedo(registroEnFrase(registro), genero, participio);
    quedo.chop(1);
    return QStringLiteral("Todavía no se sabe si %1: el servidor aún no termina con ese envío.").arg(quedo) +
           presioneOtraVez(boton, QStringLiteral(" Espere un momento y vuelva a intentarlo."),
                    QStringLiteral(" Espere un momento y presione \"%1\" otra vez."));
}

QString YaNoSeSabe(const QString& registro, Genero genero, const QString& participio, const QString& boton)
{
    QString quedo = Quedo(registroEnFrase(registro), genero, participio);
    quedo.chop(1);
    return QStringLiteral("Ya no se puede saber si %1: el servidor no conserva el resultado de un envío tan antiguo.")
               .arg(quedo) +
           presioneOtraVez(boton, QStringLiteral(" Revise la base de datos antes de volver a intentarlo."),
                    QStringLiteral(" Revise la base de datos antes de presionar \"%1\" otra vez."));
}
