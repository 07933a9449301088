#pragma once
// The income statement: the computation behind the window "Estado de
// Resultado" (frmEstResAcum), the printed statement of a month
// (rptEstResAcum) and the income workbook, and the result of the monthly
// statement read from the chart's running totals (frmEstResMes,
// rptEstResMes). It reads the chart and the entry lines and writes nothing.
#include "MesEnProceso.h"
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>
#include <optional>

class Connection;

namespace EstadoResultado {

// One income (type 40) or expense (type 50) account, every amount
// debit-positive.
struct Fila {
    QString CtaContable;   // as stored in the chart
    QString NombreCta;
    int NivelCuenta = 0;
    int TipoCta = 0;
    Money Debito;     // debits from 1 January to the end of the month
    Money Credito;    // credits of the same days
    Money Saldo;      // Debito - Credito
    Money SaldoMes;   // debits minus credits of the month alone
};

// The statement of one month.
struct Estado {
    // The chart's accounts of types 40 and 50 up to the level, moved or not;
    // 0 tells "no account up to that level" from "no movement".
    int cuentas = 0;
    // The accounts that moved: a debit or credit sum of the year or of the
    // month other than 0 (a negative line is movement), in code order.
    QVector<Fila> filas;
    // The balances of the level-1 rows, debit-positive: the level-1 rows of
    // each type added, as the month's posting adds them; 0 when the type has
    // no level-1 row that moved.
    Money ingresosAnio, ingresosMes;
    Money gastosAnio, gastosMes;
    // The result of the period, a surplus positive: income less expenses.
    Money resultadoAnio() const { return -(ingresosAnio + gastosAnio); }
    Money resultadoMes() const { return -(ingresosMes + gastosMes); }
};

// The steps of a long computation, for a progress dialog: told each step
// before it runs, with its text, and once more with an empty text when all
// is done; answering false stops the computation there. While the one long
// query runs, the callback is called again and again with step 0 and no
// text (about every 30 ms; see ConsultaInterrumpible): answering false then
// stops the query itself on the engine.
using Avance = std::function<bool(int paso, const QString& texto)>;
inline const QString kPasoAnio = QStringLiteral("Sumando movimientos del año…");
inline const QString kPasoMes = QStringLiteral("Sumando movimientos del mes…");
constexpr int kPasos = 3;

// The statement for the accounts of types 40 and 50 whose NivelCuenta is
// at most `nivel` (bound as a number): the year runs from 1 January of
// the year of `inicioMes` to `fin`, the month from `inicioMes` to `fin`.
//
// An account takes every line whose code begins with its code (both without
// surrounding blanks; "41" takes "410" and codes missing from the chart),
// dated in the days, both ends included, of every entry except the opening
// entries ("PI"), posted or not. Each line is read once: the lines of the
// year before the month in one grouped query, those of the month in
// another. Answers nullopt when `avance` stopped it; database errors reach
// the caller.
std::optional<Estado> Calcula(Connection& c, const QDate& inicioMes, const QDate& fin, qint64 nivel,
                              const Avance& avance = {});

// The rows as the window lists them: CtaContable, NombreCta, NivelCuenta,
// TipoCta, and the year's DebitoMensual, CreditoMensual and Saldo (money).
Recordset ComoLista(const Estado& estado);

// The rows as the printed statement shows them: the fields of ComoLista and
// AcumReport (the year's balance) and MensualReport (the month's), both
// credit-positive for income; every row of the window, one whose two
// balances are 0 as well.
Recordset ComoInforme(const Estado& estado);

// The monthly statement's result from the rows of the command
// EstResultadoMes (NivelCuenta, TipoCta, DebitoMensual, CreditoMensual):
// the debits minus credits of the level-1 rows of each type, added as the
// month's posting adds them; the result is minus their sum. The list's
// cursor does not move.
Money ResultadoDelMes(const Recordset& lista);

// The level typed in a statement window: a whole number, with an optional
// minus sign and blanks around ("3", " 12 ", "-1"); nullopt for anything
// else ("", "x", ".", "3.5"). It only ever goes into SQL as a bound value.
std::optional<qint64> NivelTecleado(const QString& texto);

// The messages of the statement windows.
inline const QString kNivelNoValido = QStringLiteral("Error 207: Debe ingresar un nivel válido.");
inline const QString kSinCuentas = QStringLiteral("Error 207: Ningun registro fue seleccionado..!");
using Estados::kSinParametros;

} // namespace EstadoResultado
