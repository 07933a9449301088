#pragma once
// What the closing routines share: one transaction that begins by locking
// the parameter row, and codes compared as the server compared them.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>

namespace Cierres::Interno {

// Runs the body in one transaction: it commits when the body answers true
// and rolls back when it answers false or throws; the error then goes on to
// the caller (a failing rollback does not hide it).
template <class Cuerpo>
bool enTransaccion(Connection& con, Cuerpo cuerpo)
{
    con.BeginTrans();
    try {
        const bool confirmar = cuerpo();
        if (confirmar)
            con.CommitTrans();
        else
            con.RollbackTrans();
        return confirmar;
    } catch (...) {
        if (con.inTransaction()) {
            try {
                con.RollbackTrans();
            } catch (const DbError&) {
            }
        }
        throw;
    }
}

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
