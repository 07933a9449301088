#pragma once
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;

// The posting of unposted entries into the monthly totals of the chart and
// its reversal, as routines callable without a window. Each runs in one
// transaction that begins by locking the parameter row, and writes nothing
// when it fails.
namespace Mayorizacion {

// The month's result from the monthly totals of the level-1 accounts:
// -(I + E), where I and E are DebitoMensual - CreditoMensual of the income
// (TipoCta 40) and expense (TipoCta 50) accounts; several level-1 accounts
// of one type are added. Positive for a profit, negative for a loss.
Money ResultadoMes(Connection& con);

struct Hecho {
    bool hecho = false;      // committed
    int seleccionadas = 0;   // unposted entries selected, opening entries included
    int mayorizadas = 0;     // entries marked posted
    Money resultado;         // what was added to the period-result account and its ancestors
    QStringList errores;     // when not done: the messages to show, in order
};

// Called before each entry is posted: its internal key and the progress in
// percent (the opening entries count in the whole but are skipped).
using AlMayorizar = std::function<void(qint64 llave, int progreso)>;

// Posts the unposted entries dated from `inicio` to `hasta`, in the order of
// their date and internal key. Opening entries ("PI") are skipped and stay
// unposted. Every line's debit and credit is added to the monthly totals of
// its account and of every account above it; an entry is marked posted once
// its lines are in (an entry without lines stays unposted). Only the lines
// of the selected entries are read, a slice of entries at a time.
//
// With `todoElMes` the month's entries other than the opening ones are first
// marked unposted again and every monthly total is zeroed, so the month is
// posted afresh. The period-result account `ctaPeriodo` and its ancestors
// receive in CreditoMensual the change of the month's result that this run
// caused (the result after the run minus the result before it), so no part
// of a result is ever added twice.
//
// A line whose account, or an account above it, is not in the chart (or a
// parent chain that comes back on itself) gives one "Error 205" per
// occurrence in that entry, then "Error 206", and nothing of the run stays;
// so does a missing account in the period-result account's chain. A run that
// selects no entry commits only the zeroing of a whole-month run.
Hecho Mayorizar(Connection& con, const QDate& inicio, const QDate& hasta, bool todoElMes, const QString& ctaPeriodo,
                const AlMayorizar& alMayorizar = {});

// The reversal of posting: every entry of the month in process but the
// opening entries reads not posted and every monthly total is zeroed, in one
// transaction. Answers an empty text when done, else why nothing was done.
QString Desmayorizar(Connection& con);

} // namespace Mayorizacion
