#pragma once
// The trial balance the report window prints or hands to the trial-balance
// workbook (report kind 6): the figures of every account of the chart down
// to a level (BalanceComprobacion::Calcula, the same figures as the window
// "Balance de Comprobación"), the rows that have something to show and the
// totals of the top-level accounts. Reads the chart and the entry lines
// only: the running totals stored in Catalogo are neither read for the
// figures nor written.
#include "platform/db/Money.h"
#include "statements/BalanceComprobacion.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class Connection;

namespace BalanceImpreso {

// The steps of the run, in the order a progress dialog shows them.
inline const QString kPasoMes = QStringLiteral("Movimientos del mes");
inline const QString kPasoAnteriores = QStringLiteral("Saldos anteriores");
inline const QString kPasoReporte = QStringLiteral("Preparando el reporte");

// Told each step (1 to 3) before it runs, with its text; answering false
// ends the computation there.
using Avance = std::function<bool(int paso, const QString& texto)>;

struct Totales {
    Money SaldoAnterior;
    Money DebitoMensual;
    Money CreditoMensual;
    Money Saldo;
};

struct Resultado {
    // The kept rows, in code order.
    QVector<BalanceComprobacion::Fila> filas;
    // Sums over the kept rows whose code, without surrounding blanks, has
    // one character, whatever their NivelCuenta.
    Totales totales;
};

// Whether an account has something to show: a month debit, a month credit
// or a balance before the month other than 0. An account whose only lines
// are negative shows them; one left out has only zeros, so the kept rows
// still add up to the totals.
bool SeMuestra(const BalanceComprobacion::Fila& f);

// The trial balance of the month of `mes` for the accounts whose
// NivelCuenta is at most `nivel` (level 0 or below lists only the accounts
// of level 0, those not yet placed in the tree). Month figures: the lines
// from the month's first to its last day; the balance before the month:
// every earlier line, but for codes beginning "4" or "5" only those from
// 1 January of the month's year (0 in January), with the earlier years'
// result on the net-result account (BalanceComprobacion::Calcula). nullopt
// when `avance` stopped it. Database errors reach the caller.
std::optional<Resultado> Calcula(Connection& c, const QDate& mes, int nivel, const Avance& avance = {});

// Leaves the kept rows in the data environment's recordset of the command
// BalanceComprob, where the printed report and the trial-balance workbook
// read them: the command is run again for `nivel` (its columns as it selects
// them) and, in the client copy only, each kept account gets its four
// figures (DebitoMensual, CreditoMensual, SaldoAnterior, Saldo) and every
// other row is deleted. Nothing is ever sent back to Catalogo. The
// recordset is left positioned at its end. Database errors reach the
// caller.
void DejaEnBalanceComprob(int nivel, const QVector<BalanceComprobacion::Fila>& filas);

} // namespace BalanceImpreso
