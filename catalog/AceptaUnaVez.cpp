/*
 * Turns a catalogue window's Aceptar into the UnaVez that GrabaUnaVez runs, filling it from the
 * record's kind and the key the lost save noted, and shows any DbError's description in a message
 * box. EsPropia tells whether a key is that pending save's key.
 */
#include "AceptaUnaVez.h"

#include "platform/forms/MessageBox.h"
#include "platform/forms/TrasGrabar.h"

namespace Catalogos {

void AceptaUnaVez(GrabacionIncierta& incierta, Connection& con, const Aceptar& a)
{
    // a.clase must be set, as it is dereferenced here without a check.
    const Clase& clase = *a.clase;
    const QVariantList guardada = incierta.clave().toList();
    UnaVez<QStringList> v;
    v.registro = clase.registro;
    v.genero = clase.genero;
    // With no key noted, the name is left unset.
    if (!guardada.isEmpty())
        v.nombre = a.nombre ? a.nombre(guardada)
                            : clase.registro + QLatin1Char(' ') + guardada.constFirst().toString().trimmed();
    v.boton = a.boton;
    v.pantalla = a.pantalla;
    // These lambdas capture locals by reference, so they hold only while GrabaUnaVez runs inside
    // this call.
    v.diferencias = [&](const QStringList& enviada) { return Distintos(a.nombres, enviada, a.pantalla()); };
    v.graba = a.graba;
    v.desdeGrabado = [&] {
        const FilaCargada* grabada = incierta.grabado<FilaCargada>();
        return DesdeGrabado{grabada ? EstadoDesdeGrabado(con, clase, guardada, *grabada) : EstadoFila::SinCambios, {}};
    };
    v.muestra = [&] { a.muestra(guardada); };
    v.sigueEditando = [&] {
        if (const FilaCargada* grabada = incierta.grabado<FilaCargada>())
            a.sigueEditando(guardada, *grabada);
    };
    v.comoNoGrabado = a.comoNoGrabado;
    try {
        GrabaUnaVez(incierta, con, v);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

bool EsPropia(const GrabacionIncierta& incierta, const QVariantList& clave)
{
    return incierta.pendiente() && incierta.clave().toList() == clave;
}

} // namespace Catalogos
