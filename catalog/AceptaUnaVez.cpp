#include "AceptaUnaVez.h"

#include "platform/forms/MessageBox.h"
#include "platform/forms/TrasGrabar.h"

#include <optional>

namespace Catalogos {

void AceptaUnaVez(GrabacionIncierta& incierta, Connection& con, const Aceptar& a)
{
    const Clase& clase = *a.clase;
    const QVariantList guardada = incierta.clave().toList();
    UnaVez<QStringList> v;
    v.registro = clase.registro;
    v.genero = clase.genero;
    if (!guardada.isEmpty())
        v.nombre = a.nombre ? a.nombre(guardada)
                            : clase.registro + QLatin1Char(' ') + guardada.constFirst().toString().trimmed();
    v.boton = a.boton;
    v.pantalla = a.pantalla;
    v.diferencias = [&](const QStringList& enviada) { return Distintos(a.nombres, enviada, a.pantalla()); };
    v.graba = a.graba;
    v.muestraGrabado = [&] {
        // The saved state first, so that a read that fails leaves the window
        // in it; then what another workstation did since, compared with the
        // record as the save stored it.
        const FilaCargada* nota = incierta.grabado<FilaCargada>();
        const std::optional<FilaCargada> grabada = nota ? std::optional<FilaCargada>(*nota) : std::nullopt;
        a.muestra(guardada);
        const EstadoFila estado = grabada ? ComoQuedo(con, clase, guardada, *grabada) : EstadoFila::SinCambios;
        return DespuesEnOtraEstacion(estado, clase.genero);
    };
    v.sigueEditando = [&] {
        // Deleted meanwhile at another workstation: the screen saves as a
        // new record.
        const FilaCargada* grabada = incierta.grabado<FilaCargada>();
        if (grabada && ComoQuedo(con, clase, guardada, *grabada) != EstadoFila::YaNoExiste)
            a.sigueEditando(guardada, FilaCargada(*grabada));
    };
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
