#include "TrasGrabar.h"

#include "Forms.h"
#include "MessageBox.h"
#include "platform/db/Connection.h"

namespace {

// "La partida" -> "la partida", inside a sentence (any text that opens
// with a capital).
QString registroEnFrase(const QString& registro)
{
    return registro.isEmpty() ? registro : registro.left(1).toLower() + registro.mid(1);
}

// "La partida quedó grabada", without its period.
QString quedoSinPunto(const QString& registro, Genero genero, const QString& participio)
{
    QString quedo = Quedo(registro, genero, participio);
    quedo.chop(1);
    return quedo;
}

// "la partida quedó grabada", inside a sentence and without its period.
QString quedoEnFrase(const QString& registro, Genero genero, const QString& participio)
{
    return quedoSinPunto(registroEnFrase(registro), genero, participio);
}

// What was not done, as a message that ends one says it: "No se grabó
// nada.", "No se eliminó nada.".
QString nadaHecho(const QString& participio)
{
    return participio == QLatin1String("eliminad") ? QStringLiteral("No se eliminó nada.")
                                                   : QStringLiteral("No se grabó nada.");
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
            incierta->sigueGrabada(true);
        MsgBox(GrabadoSinReleer(quedoGrabado, e.description()));
        return false;
    }
}

namespace {

// The look: what became of the earlier change (Ninguna, NoGrabada: the
// change is to be made now; Grabada: found), or none when the press ends
// here, the user told why.
std::optional<GrabacionIncierta::Desenlace> Averigua(GrabacionIncierta& incierta, Connection& con,
                                                     const QString& registro, Genero genero, const QString& participio,
                                                     const QString& boton)
{
    GrabacionIncierta::Desenlace desenlace = GrabacionIncierta::Desenlace::Ninguna;
    try {
        WaitCursor espera;
        desenlace = incierta.averigua(con);
    } catch (const DbError& e) {
        // Not known yet: still pending for the next press.
        MsgBox(e.description());
        return std::nullopt;
    }
    switch (desenlace) {
    case GrabacionIncierta::Desenlace::Ninguna:
    case GrabacionIncierta::Desenlace::NoGrabada:
    case GrabacionIncierta::Desenlace::Grabada: return desenlace;
    case GrabacionIncierta::Desenlace::EnCurso:
        MsgBox(AunEnCurso(registro, genero, participio, boton, incierta.enCursoHastaMs()));
        break;
    case GrabacionIncierta::Desenlace::SoloConsultas:
        MsgBox(SinCambiosEnElServidor(registro, genero, participio, boton, incierta.avisoSoloConsultas()));
        break;
    case GrabacionIncierta::Desenlace::NoSeSabe: MsgBox(YaNoSeSabe(registro, genero, participio, boton)); break;
    }
    return std::nullopt;
}

} // namespace

namespace TrasGrabarDetalle {

void AtiendePresion(GrabacionIncierta& incierta, Connection& con, const QString& registro, Genero genero,
                    const QString& participio, const QString& boton, const std::function<bool()>& hallada,
            const std::function<void()>& haz)
{
    const std::optional<GrabacionIncierta::Desenlace> desenlace =
        Averigua(incierta, con, registro, genero, participio, boton);
    if (!desenlace)
        return;
    if (*desenlace == GrabacionIncierta::Desenlace::Grabada && hallada())
        return;
    const quint64 antes = incierta.hechas();
    haz();
    // Made now, and not left pending by a read-back that failed (which has
    // said what it had to).
    if (*desenlace == GrabacionIncierta::Desenlace::NoGrabada && incierta.hechas() != antes && !incierta.pendiente())
        MsgBox(NoHabiaQuedado(registro, genero, participio));
}

void Hallada(GrabacionIncierta& incierta, const Hallazgo& h)
{
    const QString quedo = QuedoGrabado(h.registro, h.genero);
    const QString nombrado = h.nombre.isEmpty() ? h.registro : h.nombre;
    // The screen is as it was: the save stays found, for the next press.
    const auto sinRetomar = [&](const DbError& e) {
        incierta.sigueGrabada(false);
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
    TrasGrabarDetalle::AtiendePresion(
        incierta, con, v.registro, v.genero, QStringLiteral("eliminad"), v.boton,
        [&] {
            const QString quedo = QuedoEliminado(v.registro, v.genero);
            try {
                v.trasBorrar();
            } catch (const DbError& e) {
                MsgBox(GrabadoSinReleer(quedo, e.description()));
                return true;
            }
            MsgBox(quedo);
            return true;
        },
        [&] {
            // Whatever stops it says that nothing was deleted.
            Eliminando eliminando(con);
            v.borra();
        });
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
    QString texto =
        quedoSinPunto(nombre, genero, QStringLiteral("grabad")) +
        QStringLiteral(" como se %1 la primera vez.").arg(EnNumero(genero, "envió", "enviaron")) +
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
                     .arg(EnNumero(genero, "fue", "fueron"), Terminacion(genero));
    }
    return texto;
}

QString GrabadoYEliminado(const QString& nombre, Genero genero, const QString& boton)
{
    const QString t = Terminacion(genero);
    return quedoSinPunto(nombre, genero, QStringLiteral("grabad")) +
           QStringLiteral(" como se %1 la primera vez, pero después %2 eliminad%3")
               .arg(EnNumero(genero, "envió", "enviaron"), EnNumero(genero, "fue", "fueron"), t) +
           QStringLiteral(" en otra estación de trabajo. Lo que está en la pantalla no está grabado: ") +
           presioneOtraVez(boton, QStringLiteral("vuelva a grabarl%1 si así lo quiere.").arg(t),
                           QStringLiteral("presione \"%1\" para grabarl%2 de nuevo.").arg(QStringLiteral("%1"), t));
}

QString DespuesEnOtraEstacion(EstadoFila estado, Genero genero, bool seMuestra)
{
    const QString fue = EnNumero(genero, "fue", "fueron");
    switch (estado) {
    case EstadoFila::SinCambios: return {};
    case EstadoFila::Modificada:
        if (!seMuestra)
            return QStringLiteral("Después %1 modificad%2 en otra estación de trabajo.").arg(fue, Terminacion(genero));
        return QStringLiteral("Después %1 modificad%2 en otra estación de trabajo; %3.")
            .arg(fue, Terminacion(genero),
                 EnNumero(genero, "se muestra como está ahora", "se muestran como están ahora"));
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

QString AunEnCurso(const QString& registro, Genero genero, const QString& participio, const QString& boton,
                   std::optional<qint64> hastaMs)
{
    const QString hecho = QStringLiteral("Todavía no se sabe si %1: el servidor aún no termina con ese envío.")
                              .arg(quedoEnFrase(registro, genero, participio));
    // A bound only where the server keeps it: the session left behind sits
    // idle inside the change, and the server ends it once idle that long.
    // Its COMMIT still running, or its session out of sight, nothing says
    // how long it takes.
    if (hastaMs) {
        const QString espere = QStringLiteral(" Espere %1 como máximo").arg(TiempoComoMaximo(*hastaMs));
        return hecho + presioneOtraVez(boton, espere + QStringLiteral(" y vuelva a intentarlo."),
                                       espere + QStringLiteral(" y presione \"%1\" otra vez."));
    }
    return hecho + presioneOtraVez(boton, QStringLiteral(" Espere unos momentos y vuelva a intentarlo"),
                                   QStringLiteral(" Espere unos momentos y presione \"%1\" otra vez")) +
           QStringLiteral("; si sigue igual, avise al administrador del servidor.");
}

QString SinCambiosEnElServidor(const QString& registro, Genero genero, const QString& participio,
                               const QString& boton, const QString& servidor)
{
    return QStringLiteral("Todavía no se sabe si %1: %2 y ese envío no está en él. %3")
               .arg(quedoEnFrase(registro, genero, participio),
                    registroEnFrase(servidor.isEmpty() ? kServidorSoloConsultas : servidor), nadaHecho(participio)) +
           presioneOtraVez(boton, QStringLiteral(" Vuelva a intentarlo cuando el servidor admita cambios."),
                           QStringLiteral(" Presione \"%1\" otra vez cuando el servidor admita cambios."));
}

QString YaNoSeSabe(const QString& registro, Genero genero, const QString& participio, const QString& boton)
{
    return QStringLiteral("Ya no se puede saber si %1: la base de datos no guarda el rastro de un envío tan antiguo.")
               .arg(quedoEnFrase(registro, genero, participio)) +
           presioneOtraVez(boton, QStringLiteral(" Revise la base de datos antes de volver a intentarlo."),
                           QStringLiteral(" Revise la base de datos antes de presionar \"%1\" otra vez."));
}

QString NoHabiaQuedado(const QString& registro, Genero genero, const QString& participio)
{
    const QString t = Terminacion(genero);
    return QStringLiteral("%1 no %2 quedado %3%4; %5 %3%4 ahora.")
        .arg(registro, EnNumero(genero, "había", "habían"), participio, t, EnNumero(genero, "quedó", "quedaron"));
}
