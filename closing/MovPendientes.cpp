/*
 * Lists a date range's unposted entries with their line sums in one grouped query, totals those
 * sums in money, and formats the report's period text.
 */
#include "MovPendientes.h"

#include "platform/db/Connection.h"

namespace MovPendientes {

Recordset Consulta(Connection& con, const QDate& desde, const QDate& hasta)
{
    // The left join keeps entries with no lines; grouping on every selected Partida column yields
    // one row per entry.
    return con.Execute(
        QStringLiteral("select P.PartSequencial, P.NumPartida, P.TipoDocumento, P.NumDocumento, P.DescripcionPartida, "
                       "P.FechaPartida, sum(T.Debito) as Debitos, sum(T.Credito) as Creditos "
                       "from Partida P left join Transaccion T on T.PartSequencial = P.PartSequencial "
                       "where P.FechaPartida between ? and ? and P.Posteada = 0 "
                       "group by P.PartSequencial, P.NumPartida, P.TipoDocumento, P.NumDocumento, "
                       "P.DescripcionPartida, P.FechaPartida "
                       "order by P.FechaPartida, P.PartSequencial"),
        {desde, hasta});
}

Totales Suma(const Recordset& filas)
{
    Totales t;
    Recordset rs = filas;   // its own cursor; the caller's stays where it is
    // An empty set returns zero totals before MoveFirst is ever called on it.
    if (rs.RecordCount() == 0)
        return t;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        t.debitos += rs.money(QStringLiteral("Debitos"));
        t.creditos += rs.money(QStringLiteral("Creditos"));
    }
    return t;
}

QString TextoPeriodo(const QDate& desde, const QDate& hasta)
{
    // Day and month always take two digits and the year four, so every subtitle has one width.
    const QString f = QStringLiteral("dd/MM/yyyy");
    return QStringLiteral("Período del ") + desde.toString(f) + QStringLiteral(" al ") + hasta.toString(f);
}

} // namespace MovPendientes
