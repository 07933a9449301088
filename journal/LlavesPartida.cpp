/*
 * Takes consecutive entry keys by advancing the parameter row's counter and reading back the
 * counter and active period in one statement, refusing when that row or its counter is missing.
 */
#include "LlavesPartida.h"

#include "Partidas.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace Partidas {

Llaves TomaLlaves(Connection& con, int cuantas)
{
    Llaves r;
    const Recordset p = con.Execute(QStringLiteral("update ParametroCont set SeqPartidaActual = SeqPartidaActual + ? "
                                                   "returning SeqPartidaActual, MesActivoInicio, MesActivoFin"),
                                    {cuantas});
    if (p.isEOF() || p.isNull(QStringLiteral("SeqPartidaActual"))) {
        r.rechazo = kSinParametros;
        return r;
    }
    r.hecho = true;
    r.ultima = p.integer(QStringLiteral("SeqPartidaActual"));
    // The counter now holds the last key: asking for 5 with the counter back at 107 gives keys 103
    // to 107.
    r.primera = r.ultima - cuantas + 1;
    r.inicioPeriodo = p.date(QStringLiteral("MesActivoInicio"));
    r.finPeriodo = p.date(QStringLiteral("MesActivoFin"));
    return r;
}

} // namespace Partidas
