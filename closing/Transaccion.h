#pragma once
// What the closing routines share: their transaction begins by locking the
// parameter row.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QString>

namespace Cierres::Interno {

// The parameter row read by a statement that also locks it until the end of
// the transaction, so that every other closing, posting or journal-entry
// save waits for this one (and this one for them). No row when the table is
// empty.
inline Recordset bloqueaParametros(Connection& con)
{
    return con.Execute(QStringLiteral(
        "update ParametroCont set MesActivoInicio = MesActivoInicio returning MesActivoInicio, MesActivoFin, "
        "NumPartidaActual, FechaCierreAnual, CtaResultadoPeriodo, CtaResultadoNeto"));
}

} // namespace Cierres::Interno
