#pragma once
#include "platform/db/Money.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

class Connection;
class Recordset;

// Accounting routines shared by the subsystems.
namespace ModConta {

// Writes "Mes en Proceso: " and the month in process, read afresh from
// ParametroCont, into the first panel of the main window's status bar.
// Errors (no parameter row, no month) reach the caller.
void MuestraMesEnProceso();

// The balance (debits minus credits) of the lines dated in the range whose
// account code begins with the prefix; 0 when no line matches.
Money SaldoPorPrefijo(const QDate& desde, const QDate& hasta, const QString& prefijo);

// The same balance for many account codes at once: one pass over the lines
// of the range, then each code takes the sum of the line accounts it is a
// prefix of.
QMap<QString, Money> SaldosPorPrefijo(Connection& c, const QDate& desde, const QDate& hasta, const QStringList& codigos);

// Posts an opening entry ("PI") into the accumulated totals of the chart.
// rsLineas holds the entry's lines (CtaContable, Debito, Credito) and is
// walked from its first row. Each line's own account must carry no
// accumulated total yet: it is set to the line's amounts, and the same
// amounts are added to every account up its CtaMayor chain. A line on a code
// missing from the chart, or on an account that already carries a total
// (also one an earlier line of the same entry has just posted), is refused
// with its message and the answer is false; the lines posted before it stay
// written, so the caller rolls its transaction back. No transaction is begun,
// committed or rolled back here and no error is caught: every statement runs
// inside the caller's transaction on the given connection (ConConta without
// one).
// Why an opening entry could not be posted: the message and its title.
struct RechazoMayoriza {
    QString texto;
    QString titulo;
};
bool MayorizaPartida(Recordset& rsLineas);
// With `rechazo` given, a refusal is handed back instead of shown, so that the
// caller can roll back and release its locks before the user reads it.
bool MayorizaPartida(Connection& con, Recordset& rsLineas, RechazoMayoriza* rechazo = nullptr);

// Takes back what the posting of the opening entry with that key added, from
// its lines as they stand in Transaccion: each line's amounts are subtracted
// from its account and from every account up the CtaMayor chain, so the
// totals that other postings left stay as they were. A line whose account no
// longer carries any accumulated total has already been cleared by a closing
// process (the reversal of closings zeroes every account, the year-end close
// the income and expense accounts with their ancestors) and is skipped with
// its chain. Runs inside the caller's transaction; errors reach the caller.
void ReversaPartidaInicial(Connection& con, qint64 partSequencial);

// The name of a ledger account for display: the empty text for an empty or
// blank code (without asking the database), "Error" when no account of the
// chart has the code (compared without trailing blanks), else its NombreCta
// ("" when it has none). Reads on ConConta; errors reach the caller.
QString NombreCuenta(const QString& codigo);

} // namespace ModConta
