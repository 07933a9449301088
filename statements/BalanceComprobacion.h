#pragma once
// The trial balance of one month: the computation behind the window
// "Balance de Comprobación" (frmBalComprob) and the printed trial balance of
// the report window. It reads the chart and the entry lines and writes
// nothing.
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class Connection;

namespace BalanceComprobacion {

// One account of the trial balance, every amount debit-positive (no sign
// is flipped for any account type).
struct Fila {
    int NivelCuenta = 0;
    QString CtaContable;     // as stored in the chart
    QString NombreCta;
    Money DebitoMensual;     // the month's debits of the code's prefix
    Money CreditoMensual;    // the month's credits of the code's prefix
    Money SaldoAnterior;     // debits minus credits before the month (see Calcula)
    Money Saldo;             // SaldoAnterior + DebitoMensual - CreditoMensual
};

// The steps of a long computation, for a progress dialog: the callback is
// told each step before it runs, with its text, and once more with an empty
// text when all is done; answering false stops the computation there.
// While the one long query runs, the callback is called again and again
// with step 0 and no text (about every 30 ms; see ConsultaInterrumpible):
// answering false then stops the query itself on the engine.
using Avance = std::function<bool(int paso, const QString& texto)>;
inline const QString kPasoSumando = QStringLiteral("Sumando movimientos...");
inline const QString kPasoAcumulando = QStringLiteral("Acumulando por cuenta...");

// The trial balance of the month of `mes` (any day of it) for the chart's
// accounts whose NivelCuenta is at most `nivel` (accounts of level 0, not yet
// placed in the tree, at every level), in code order.
//
// An account's code, without surrounding blanks, is a prefix of the line
// codes it collects ("11" collects "110"). Month figures: the lines dated
// from the month's first to its last day. SaldoAnterior: every line before
// the month, of all years; for codes beginning "4" or "5" (income and
// expenses) only the lines from 1 January of the month's year (0 in
// January). Opening entries ("PI") and unposted entries count like any
// other; Posteada is not looked at.
//
// What the income and expense accounts leave behind on 1 January, the
// balance of their lines of the earlier years (the earlier years' result),
// is carried as the balance sheet carries it: on the net-result account
// (ParametroCont.CtaResultadoNeto, without its blanks), as if it were a line
// of that account dated before the year, so that the account and every
// listed code it begins with have it in SaldoAnterior and Saldo. The balance
// columns of a book whose entries balance then add up to 0 in every month,
// January and February of a new year included. Without a net-result
// account nothing is carried.
//
// Every listed account comes back, with or without movement: each caller
// applies its own rule of which rows to show and which to total (the window
// keeps the rows with movement in the month and totals the level-1 rows;
// the printed report also keeps rows with a previous balance and totals the
// one-character codes). Answers nullopt when `avance` stopped it. One
// grouped query over the lines up to the month's end; database errors reach
// the caller.
std::optional<QVector<Fila>> Calcula(Connection& c, const QDate& mes, int nivel, const Avance& avance = {});

// What the window shows of a computed trial balance: the accounts that
// moved in the month (a debit or a credit sum other than 0: a negative line
// is movement), and the month's debits and credits of the level-1 accounts,
// moved or not, which the listed level-1 rows add up to.
struct Vista {
    QVector<Fila> movidas;
    Money debitos;
    Money creditos;
};
Vista VistaDeVentana(const QVector<Fila>& filas);

// The rows as an in-memory recordset with the columns NivelCuenta,
// CtaContable, NombreCta, DebitoMensual, CreditoMensual, SaldoAnterior and
// Saldo (money as Money), for the grid, the export and rptBalComprob.
Recordset ComoRecordset(const QVector<Fila>& filas);

} // namespace BalanceComprobacion
