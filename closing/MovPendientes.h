#pragma once
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"

#include <QDate>

class Connection;

// The entries not yet posted into the monthly totals (Posteada = 0) of a
// date range, each with the sums of its lines: what the window of unposted
// movements lists and the printed report rptMovPend prints. Every request
// reads its own rows; nothing is kept in a shared work table, so two
// workstations asking at once never see each other's lists.
namespace MovPendientes {

// One grouped query: the entries dated from `desde` to `hasta` (both
// included) with Posteada = 0, by date and internal key, with the columns
// PartSequencial, NumPartida, TipoDocumento, NumDocumento,
// DescripcionPartida, FechaPartida, Debitos and Creditos (the exact sums of
// the entry's lines, cents included; NULL for an entry without lines).
// A first date after the last selects nothing. Database errors reach the
// caller.
Recordset Consulta(Connection& con, const QDate& desde, const QDate& hasta);

struct Totales {
    Money debitos;
    Money creditos;
};

// The sums of the listed entries' debits and credits (entries without lines
// add nothing).
Totales Suma(const Recordset& filas);

// "Período del 01/03/2026 al 31/03/2026": the report's period subtitle.
QString TextoPeriodo(const QDate& desde, const QDate& hasta);

} // namespace MovPendientes
