#pragma once
// The balance sheet: the computation behind the window "Balance General"
// (frmBalGerAcum, always the month in process) and the printed balance sheet
// (rptBalanceGral, a month chosen in the report window), callable without
// either. It reads ParametroCont, the chart and the entry lines and writes
// nothing.
//
//     const BalanceGeneral::Periodo p = BalanceGeneral::PeriodoDelMes(QDate(2026, 3, 1));
//     const auto filas = BalanceGeneral::Calcula(con, p, 3);   // every listed account, code order
//
// Rows: the chart's accounts of types 10, 20 and 30 whose NivelCuenta is at
// most the level (accounts of level 0, not yet placed in the tree, at every
// level of 0 or more), in code order. Balance of a row: debits minus credits
// of every line up to the period's end E whose code begins with the row's
// code (without surrounding blanks), of every year, opening entries ("PI")
// and unposted entries included.
//
// The income statement is never closed into capital by entries, so its
// result R (debits minus credits of the lines whose own account has type 40
// or 50: a profit is negative) is folded in while computing. With P and N
// the result accounts of ParametroCont (CtaResultadoPeriodo and
// CtaResultadoNeto without surrounding blanks, read at every run) and Y the
// first of January of the period's year, a row whose code
//   (a) is N receives R of the lines dated before Y (earlier years);
//   (b) is P receives R of the lines dated Y to E (the year);
//   (c)-(f) is the first 6, 3, 2 or 1 characters of the stored
//       CtaResultadoPeriodo, blanks then removed, receives R of every line up
//       to E (the accumulated result), once per test it passes.
// The tests are independent: a row passing several receives each amount.
// With the usual codes (groups of 1, 2, 3 and 6 characters, P and N deeper
// and under the same groups) each group above them receives what P and N
// receive together, so the level-1 capital row carries the whole result and
// a balanced book gives assets = -(liabilities + capital). An empty P or N,
// or one that no listed account bears, folds nothing for its test.
//
// Sums: one grouped pass over the lines up to E, split at Y
// (ModConta::SumaPorCuentaYVentana), gives every balance and the three
// results (ModConta::SumasPorTipoCuenta); memory grows with the number of
// line accounts, never with the number of lines. Another balance sheet
// with folds of its own takes the same sums from SumaSaldosYResultados.
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "shell/ModConta.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class Connection;

namespace BalanceGeneral {

// One account of the balance sheet.
struct Fila {
    QString CtaContable;     // as stored in the chart
    QString NombreCta;       // as stored (each caller indents it its own way)
    int TipoCta = 0;         // 10, 20 or 30
    int NivelCuenta = 0;
    Money DebitoMensual;     // the balance with the folds, debit-positive
    Money CreditoMensual;    // the credits of the prefix lines up to E
    Money Acumulado;         // DebitoMensual, sign turned for types 20 and 30
};

// The period of a balance sheet: the last day counted (E) and the first day
// of its year (Y).
struct Periodo {
    QDate fin;
    QDate inicioAnio;
};

// The month in process of ParametroCont: E = MesActivoFin, Y = 1 January of
// the year of MesActivoInicio. Throws DbError (kSinParametros) without a
// parameter row or without those dates.
Periodo PeriodoEnProceso(Connection& c);
// A chosen month: E its last day, Y 1 January of its year.
Periodo PeriodoDelMes(const QDate& diaDelMes);

inline const QString kSinParametros =
    QStringLiteral("Error 207: Error en el archivo de parametros, llame a soporte tecnico.");

// The steps of a long computation, for a progress dialog: the callback is
// told each step before it runs, with its text, and once more with an empty
// text when all is done; answering false stops the computation there.
// While the one long query runs, the callback is called again and again
// with step 0 and no text (about every 30 ms; see ConsultaInterrumpible):
// answering false then stops the query itself on the engine.
using Avance = std::function<bool(int paso, const QString& texto)>;
inline const QString kPasoSaldos = QStringLiteral("Sumando saldos…");
inline const QString kPasoResultado = QStringLiteral("Calculando el resultado del período…");
constexpr int kPasos = 3;

// The sums of one pass over the lines up to E: per listed code (keyed as
// listed) the debits and credits of its prefix lines up to E, and the
// result R of the lines before Y, from Y to E and up to E.
struct Sumas {
    QHash<QString, ModConta::DebitoCredito> porCodigo;
    Money resultadoAnterior;
    Money resultadoDelAnio;
    Money resultadoAcumulado;
};
// Answers nullopt when `avance` stopped it; database errors reach the caller.
std::optional<Sumas> SumaSaldosYResultados(Connection& c, const Periodo& periodo, const QStringList& codigos,
                                           const Avance& avance = {});

// Every listed account with its balance, folds and signs, zero balances
// included (the window removes them, the printed report hides them).
// Throws DbError (kSinParametros) without a parameter row; answers nullopt
// when `avance` stopped it; database errors reach the caller.
std::optional<QVector<Fila>> Calcula(Connection& c, const Periodo& periodo, int nivel, const Avance& avance = {});

// The two totals of a balance sheet for a chosen month, as the printed page
// and its workbook show them under the rows: "Activos:" is the balance of
// the level-1 asset account (type 10), the later in code order when there
// are several; "Pasivo + Capital:" is the sum of the credit-positive
// balances of every level-1 liability and capital account (types 20 and
// 30). Rows of level 0 or deeper never count; a row without a balance
// counts as what it is. Taken from the rows Calcula gives, zero rows
// included.
struct Totales {
    Money activos;
    Money pasivoCapital;
};
Totales TotalesImpresos(const QVector<Fila>& filas);

// The rows as the balance table: an in-memory recordset with the columns
// CtaContable, NombreCta, TipoCta, NivelCuenta, DebitoMensual,
// CreditoMensual and Acumulado (money as Money), positioned on its first row.
Recordset ComoRecordset(const QVector<Fila>& filas);

// From the table's current row to its end, removes every row whose TipoCta
// is not 30 and whose NivelCuenta is deeper than `nivel`: liabilities and
// assets deeper than the level leave, capital accounts of every depth stay.
void PodaNiveles(Recordset& tabla, int nivel);

} // namespace BalanceGeneral
