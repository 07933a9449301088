#pragma once
// What the printed movements of one account (report kind 3) need besides
// its lines (MovimientosCuenta::Lineas): the account's name and the balance
// printed beside "Saldo:" at the report's foot. Reads only.
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <optional>

class Connection;

namespace MovCuentaImpreso {

// The name of the chart account whose code is exactly the code typed
// (surrounding blanks left out; "%" and "_" are plain characters here);
// nullopt when the chart has no such account.
std::optional<QString> NombreCuenta(Connection& c, const QString& cuenta);

// The balance at the report's foot, for the code typed and the period:
//   round to cents ( P + F ) - A
// where P is the net (debits minus credits) of the period's lines whose code
// matches the code's pattern (the code followed by "%", as the listed lines),
// F the amount (debit minus credit) of the earliest line of exactly the code
// dated up to the last day, of any year (0 when it has none, as for a parent
// account without lines of its own; same-day lines taken by entry key), and
// A the net of the period's opening-entry ("PI") lines matching the pattern.
// A period that starts on 1 January with the year's opening entry as the
// account's earliest line counts that entry once. Database errors reach the
// caller.
Money SaldoPie(Connection& c, const QString& cuenta, const QDate& desde, const QDate& hasta);

} // namespace MovCuentaImpreso
