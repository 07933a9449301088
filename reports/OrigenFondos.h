#pragma once
// The sources-and-uses-of-funds statement of a month: two columns printed
// side by side, the left one ("ACTIVOS Y GASTOS") with the accounts of
// groups 1 "1-1", 2 "1-2" and 3 "5" at their debit balance, the right one
// ("INGRESOS Y PASIVOS") with groups 4 "4" and 5 "2-11" at their credit
// balance. The two columns are filled independently and paired only by
// position. The report (rptIngresosGastos) prints the rows this builds.
//
// Of all funds, the balances are the chart's running totals for the month
// in process and the closing snapshot Cierre for any other month; of one
// fund, each group's code is followed by the fund code and each account's
// own lines are summed up to the month's last day.
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

class Connection;

namespace OrigenFondos {

// One side of a printed line.
struct Linea {
    QString cuenta;
    QString nombre;   // as printed: indented by level, or as stored for a group's own account
    Money saldo;      // as shown in its column
    bool operator==(const Linea&) const = default;
};

// A printed line: a left side, a right side, both or neither.
struct Fila {
    std::optional<Linea> izquierda;
    std::optional<Linea> derecha;
};

struct Estado {
    QVector<Fila> filas;
    // What each column lists, nothing counted twice (groups 1 to 3 on the
    // left, 4 and 5 on the right). Of all funds, where an account's running
    // totals hold its sub-accounts', the balances of each group's top
    // accounts: its own account, or without it the accounts listed under no
    // other listed one. Of one fund, where each account holds only its own
    // lines, the sum of every amount its column lists.
    Money totalIzquierda;
    Money totalDerecha;
    // One fund only: the name of the chart account coded as group 4's
    // prefix ("4-" and the fund), without surrounding blanks; empty when the
    // chart has no such account.
    QString nombreGrupo4;
};

// Of all funds. `primerDia` is the first day of the month; with
// `mesEnProceso` the chart's running totals are read, else the snapshot
// rows of that month. Errors reach the caller.
Estado TodosLosFondos(Connection& con, const QDate& primerDia, bool mesEnProceso);

// The five group codes for a fund code: "1-1", "1-2", "5-", "4-" and
// "2-11", each followed by the fund without its surrounding blanks.
QStringList Prefijos(const QString& fondo);

// Of one fund, from the lines of every entry dated up to the last day of
// the month of `primerDia` (no lower bound, opening and unposted entries
// included). Errors reach the caller.
Estado UnFondo(Connection& con, const QString& fondo, const QDate& primerDia);

// The rows as the report reads them: CtaTes, NombreTes, SaldoTes, CtaIng,
// NombreIng, SaldoIng; a side not written is NULL.
Recordset ComoFilas(const Estado& estado);

} // namespace OrigenFondos
