#include "MesEnProceso.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/Utilities.h"

namespace Estados {

std::optional<Mes> MesEnProceso(Connection& c)
{
    const Recordset rs = c.Execute(QStringLiteral("select MesActivoInicio, MesActivoFin from ParametroCont"));
    if (rs.isEOF() || !rs.date(QStringLiteral("MesActivoInicio")).isValid())
        return std::nullopt;
    return Mes{rs.date(QStringLiteral("MesActivoInicio")), rs.date(QStringLiteral("MesActivoFin"))};
}

QString NombreMesEnProceso(Connection& c)
{
    const std::optional<Mes> mes = MesEnProceso(c);
    if (!mes)
        throw DbError(kSinParametros);
    return Utilities::MesDelAnio(mes->inicio);
}

} // namespace Estados
