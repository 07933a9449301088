/*
 * Reads the active month, taking a missing row or an invalid start date as none;
 * NombreMesEnProceso throws DbError (kSinParametros) on none, else names the month.
 */
#include "MesEnProceso.h"

#include "platform/db/DbError.h"
#include "shell/Utilities.h"

namespace Estados {

std::optional<Mes> MesEnProceso(Connection& c)
{
    const std::optional<Mes> mes = ModConta::LeeMesActivo(c);
    if (!mes || !mes->inicio.isValid())
        return std::nullopt;
    return mes;
}

QString NombreMesEnProceso(Connection& c)
{
    const std::optional<Mes> mes = MesEnProceso(c);
    if (!mes)
        throw DbError(kSinParametros);
    return Utilities::MesDelAnioEncabezado(mes->inicio);
}

} // namespace Estados
