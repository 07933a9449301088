#include "Espera.h"

namespace {
AvisoDeEspera* elAviso = nullptr;
} // namespace

void setAvisoDeEspera(AvisoDeEspera* aviso) { elAviso = aviso; }
AvisoDeEspera* avisoDeEspera() { return elAviso; }

namespace AccionDelUsuario {

namespace Detalle {
Accion& actual()
{
    // Each thread its own: a worker's statements are never the user's action.
    thread_local Accion accion;
    return accion;
}
} // namespace Detalle

void empieza()
{
    Detalle::actual() = Detalle::Accion{true, false, {}};
}

void termina()
{
    Detalle::actual() = Detalle::Accion{};
}

} // namespace AccionDelUsuario
