#include "TrasGrabar.h"

#include "Forms.h"
#include "MessageBox.h"

namespace {

bool esPlural(Genero genero) { return genero == Genero::MasculinoPlural || genero == Genero::FemeninoPlural; }

// "La partida" -> "la partida", inside a sentence.
QString registroEnFrase(const QString& registro)
{
    return registro.isEmpty() ? registro : registro.left(1).toLower() + registro.mid(1);
}

QString presioneOtraVez(const QString& boton, const QString& sin, const QString& con)
{
    return boton.isEmpty() ? sin : con.arg(boton);
}

} // namespace

bool MuestraGrabado(GrabacionIncierta* incierta, const QString& quedoGrabado, const std::function<void()>& muestra)
{
    try {
        muestra();
        return true;
    } catch (const DbError& e) {
        if (incierta)
            incierta->sinMostrar();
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

void Hallada(GrabacionIncierta& incierta, const QString& registro, Genero genero, const QString& nombre,
             const QString& boton, const QStringList& diferencias, const std::function<QString()>& muestraGrabado,
             const std::function<void()>& sigueEditando)
{
    const QString quedo = QuedoGrabado(registro, genero);
    if (diferencias.isEmpty()) {
        QString despues;
        if (MuestraGrabado(&incierta, quedo, [&] { despues = muestraGrabado(); }))
            MsgBox(despues.isEmpty() ? quedo : quedo + QLatin1Char(' ') + despues);
        return;
    }
    const QString nombrado = nombre.isEmpty() ? registro : nombre;
    try {
        sigueEditando();
    } catch (const DbError& e) {
        // The screen is as it was: the save stays found, for the next press.
        incierta.sigue();
        MsgBox(GrabadoSinReleer(QuedoGrabado(nombrado, genero), e.description()));
        return;
    }
    MsgBox(GrabadoEnParte(nombrado, genero, diferencias, boton));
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

QString GrabadoEnParte(const QString& nombre, Genero genero, const QStringList& diferencias, const QString& boton)
{
    QString quedo = QuedoGrabado(nombre, genero);
    quedo.chop(1);
    return quedo +
           (esPlural(genero) ? QStringLiteral(" como se enviaron la primera vez.") : QStringLiteral(" como se envió la primera vez.")) +
           QStringLiteral(" Lo que cambió después sigue en la pantalla sin grabar: ") +
           diferencias.join(QStringLiteral(", ")) + QLatin1Char('.') +
           presioneOtraVez(boton, QStringLiteral(" Grábelo de nuevo."), QStringLiteral(" Presione \"%1\" para grabarlo."));
}

QString DespuesEnOtraEstacion(EstadoFila estado, Genero genero)
{
    const QString terminacion = genero == Genero::Masculino         ? QStringLiteral("o")
                                : genero == Genero::Femenino        ? QStringLiteral("a")
                                : genero == Genero::MasculinoPlural ? QStringLiteral("os")
                                                                    : QStringLiteral("as");
    const QString fue = esPlural(genero) ? QStringLiteral("fueron") : QStringLiteral("fue");
    switch (estado) {
    case EstadoFila::SinCambios: return {};
    case EstadoFila::Modificada:
        return QStringLiteral("Después %1 modificad%2 en otra estación de trabajo; %3.")
            .arg(fue, terminacion,
                 esPlural(genero) ? QStringLiteral("se muestran como están ahora") : QStringLiteral("se muestra como está ahora"));
    case EstadoFila::YaNoExiste:
        return QStringLiteral("Después %1 eliminad%2 en otra estación de trabajo.").arg(fue, terminacion);
    }
    return {};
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
