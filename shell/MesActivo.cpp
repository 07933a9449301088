/*
 * Reads the bounds of the month in process straight from ParametroCont on every call, and keeps
 * nothing between calls.
 */
#include "MesActivo.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace ModConta {

std::optional<MesActivo> LeeMesActivo(Connection& c)
{
    const Recordset rs = c.Execute(QStringLiteral("select MesActivoInicio, MesActivoFin from ParametroCont"));
    // Only the first row's bounds are read.
    if (rs.isEOF())
        return std::nullopt;
    return MesActivo{rs.date(QStringLiteral("MesActivoInicio")), rs.date(QStringLiteral("MesActivoFin"))};
}

} // namespace ModConta
