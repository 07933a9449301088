#pragma once
#include "platform/db/Money.h"

#include "MesActivo.h"

#include <QDate>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>

class Connection;
class Recordset;

// Accounting routines shared by the subsystems.
namespace ModConta {

// Writes "Mes en Proceso: " and the month in process, read afresh from
// ParametroCont, into the first panel of the main window's status bar, and
// keeps it as the month this workstation knows. Errors (no parameter row, no
// month) reach the caller.
void MuestraMesEnProceso();

// The month in process as the parameter row holds it now, for a window that
// checks a date against it. Another workstation may have closed the month
// (or reversed a closing) since this one last showed it: then the main
// window's status bar and the year in process follow, and `aviso` holds
// what the user is told before the date is checked: "El mes en proceso
// cambió en otra estación: ahora Enero del 2027." Empty when the month is
// the one this workstation knew (after its own closing, or once told), and
// at the first reading of a run. `mes` is nullopt without a parameter row.
// Errors reach the caller.
struct MesVigente {
    std::optional<MesActivo> mes;
    QString aviso;
};
MesVigente LeeMesVigente(Connection& c);
// The same for a window about to test a date: the notice, when there is
// one, is shown here, and the month comes back.
std::optional<MesActivo> MesVigenteAvisado(Connection& c);

// The balance (debits minus credits) of the lines dated in the range whose
// account code begins with the prefix; 0 when no line matches.
Money SaldoPorPrefijo(const QDate& desde, const QDate& hasta, const QString& prefijo);

// The same balance for many account codes at once: one pass over the lines
// of the range, then each code takes the sum of the line accounts it is a
// prefix of (compared without surrounding blanks; keyed by the code as
// given). Built on SumasPorPrefijo below with one window.
QMap<QString, Money> SaldosPorPrefijo(Connection& c, const QDate& desde, const QDate& hasta, const QStringList& codigos);

// Whether the entries dated in the range (every entry up to `hasta` without
// `desde`) are few against the whole book, under a tenth: then reaching them
// through the date index, each of their lines or rows by key, beats reading
// the book in key order, since a row reached by key costs a random read,
// about three read in order. The range is counted through the date index,
// the book taken as the span of its keys.
bool PocasPartidasEnRango(Connection& c, const QDate& desde, const QDate& hasta);

// The lines whose account code begins with `codigo` (compared as text of
// `largo` characters, so '%' or '_' match only themselves) and whose entry
// is dated in the range (every entry up to `hasta` without `desde`; before
// `hasta` itself with `antesDeHasta`): the "from" and "where" of a statement
// over them, the entry as A and the line as B, with its values. On SQLite
// it is written for the plan that reads the fewest pages: the account's
// lines through the account index when they are few in the book; the
// range's entries through the date index when they are few; otherwise every
// line in table order, each joined to its entry by key (a line or entry
// reached by an index costs a random read; a book read in order costs
// about a third of that per row). PostgreSQL plans it by its statistics.
struct SeleccionLineas {
    QString sql;
    QVariantList valores;
};
SeleccionLineas LineasDePrefijo(Connection& c, const QString& codigo, int largo, const QDate& desde, const QDate& hasta,
                                bool antesDeHasta = false);

// The order in which the general-ledger book lists the lines of such a
// selection, printed and in its workbook alike: by date, then document
// number as text ("10" before "9"; an entry without one first, before an
// empty one too), then entry; an entry's lines by account and, on one
// account, in the order they were written (IdTransaccion), which is the
// order they were typed. The running balance after each line is then the
// same on the page and in the sheet, however the rows lie in the table (a
// copy restored from a dump lays them down in the order it read them).
QString OrdenLibroMayor();

// ---------------------------------------------- sums by prefix and window
//
// The statements sum the entry lines by account-code prefix ("11" collects
// "110", "1105" and every other code beginning with "11", whatever the
// CtaMayor tree says) over a few date windows at once: the trial balance the
// month, the rest of the year before it and the earlier years; the income
// statement the year to date without opening entries; the balance sheet
// everything up to the month's end. One grouped query reads the lines once
// and keeps one row per (line account, window); the roll-up by prefix then
// runs in memory over the line accounts in code order. Memory grows with the
// number of distinct line accounts, never with the number of lines.
//
//     const QVector<ModConta::VentanaFechas> v = {{mesInicio, mesFin}, {{}, mesInicio.addDays(-1)}};
//     const auto sumas = ModConta::SumasPorPrefijo(con, v, {"1", "11", "4"});
//     Money debitosDelMes = sumas.value("11").at(0).debito;
//
// Or in two steps, when a long run shows its progress between them:
//     const ModConta::SumasPorCuenta porCuenta = ModConta::SumaPorCuentaYVentana(con, v);   // the query
//     const auto sumas = ModConta::AcumulaPorPrefijo(porCuenta, codigos);                   // in memory

// A date window: the lines dated from `desde` to `hasta`, both days
// included; without `desde` (an invalid date) every line up to `hasta`.
// With `sinAperturas` the lines of opening entries (document type "PI")
// stay out of the window. Windows of one call must not overlap: a line
// counts in the first window that holds it.
struct VentanaFechas {
    QDate desde;
    QDate hasta;
    bool sinAperturas = false;
};

// The debit and credit sums of one window (0 when no line falls in it).
struct DebitoCredito {
    Money debito;
    Money credito;
    Money saldo() const { return debito - credito; }
    DebitoCredito& operator+=(const DebitoCredito& o)
    {
        debito += o.debito;
        credito += o.credito;
        return *this;
    }
};

// The result of the grouped query: the line accounts (codes without
// surrounding blanks, in ascending order of their characters) and, for each,
// one DebitoCredito per window in the windows' order.
struct SumasPorCuenta {
    int ventanas = 0;
    QVector<QString> cuentas;
    QVector<DebitoCredito> sumas;   // cuentas.size() * ventanas, account by account
    const DebitoCredito& at(int cuenta, int ventana) const { return sumas.at(cuenta * ventanas + ventana); }
};

// The grouped query: every line dated in some window (posted or not, of any
// document type unless a window leaves opening entries out), summed per line
// account and window. Runs on the given connection; errors reach the caller.
SumasPorCuenta SumaPorCuentaYVentana(Connection& c, const QVector<VentanaFechas>& ventanas);
// The same for a window with a progress dialog: `sigue` is asked while the
// query runs (see ConsultaInterrumpible) and a "no" stops the query on the
// engine; then nothing comes back.
std::optional<SumasPorCuenta> SumaPorCuentaYVentana(Connection& c, const QVector<VentanaFechas>& ventanas,
                                                    const std::function<bool()>& sigue);
// That `sigue` from a long computation's progress callback (the query going
// on is its step 0 without text); none without a callback. The callback must
// outlive the query.
inline std::function<bool()> SigueMientras(const std::function<bool(int, const QString&)>& avance)
{
    if (!avance)
        return {};
    return [&avance] { return avance(0, QString()); };
}
std::function<bool()> SigueMientras(std::function<bool(int, const QString&)>&&) = delete;

// The roll-up: for each listed code, without its surrounding blanks, the
// sums of every line account that begins with it, one DebitoCredito per
// window. Keyed by the code as listed; an empty code collects nothing.
QHash<QString, QVector<DebitoCredito>> AcumulaPorPrefijo(const SumasPorCuenta& porCuenta, const QStringList& codigos);

// Both steps at once.
QHash<QString, QVector<DebitoCredito>> SumasPorPrefijo(Connection& c, const QVector<VentanaFechas>& ventanas,
                                                       const QStringList& codigos);

// The sums by the type of each line's own account: for each window, the
// debits and credits of the line accounts that are accounts of the chart
// (the same code, compared without surrounding blanks as above) whose
// TipoCta is one of `tipos`. A line on a code the chart lacks counts in no
// type (it still counts in every prefix it begins with); a type never
// reaches the groups above its accounts. The balance sheet takes the result
// of the income statement this way, types 40 and 50 over the same pass that
// gives its balances:
//
//     const auto porCuenta = ModConta::SumaPorCuentaYVentana(con, {{{}, y.addDays(-1)}, {y, e}});
//     const auto resultado = ModConta::SumasPorTipoCuenta(con, porCuenta, {40, 50});
//     Money aniosAnteriores = resultado[0].saldo(), delAnio = resultado[1].saldo();
//
// Reads the chart on the given connection; errors reach the caller.
QVector<DebitoCredito> SumasPorTipoCuenta(Connection& c, const SumasPorCuenta& porCuenta, const QList<int>& tipos);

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
// A new opening entry meets the chart as it stands. A modified one whose
// posting stood is posted again after ReversaPartidaInicial has taken that
// posting back: what the accounts carry besides (the year's result the
// year-end closing moved into the retained earnings, another entry's
// posting) stays and is added to, and a line is refused only where an
// earlier line of the same entry has posted, as if the chart had been
// emptied before. A modified entry whose posting no longer stood (the
// reversal of closings emptied the chart since) is a new one.
enum class Apertura { Nueva, Modificada };
bool MayorizaPartida(Recordset& rsLineas);
// With `rechazo` given, a refusal is handed back instead of shown, so that the
// caller can roll back and release its locks before the user reads it. With
// the entry's key, what the posting added to each account is recorded in
// AperturaPosteada as that entry's posting, which is how
// ReversaPartidaInicial knows it later; without a key (0) nothing is recorded.
bool MayorizaPartida(Connection& con, Recordset& rsLineas, RechazoMayoriza* rechazo = nullptr,
                     Apertura apertura = Apertura::Nueva, qint64 llave = 0);

// Takes back the posting of the opening entry with that key, when it stands:
// exactly what AperturaPosteada records that the posting added to each
// account is subtracted from it, whatever a closing or a change of the
// CtaMayor tree has done since, so every other posting stays as it is; then
// the record goes. The year-end closing moves the period-result account's
// credits into the retained earnings and empties it; taking back a credit
// posted there leaves it below zero by that much, while the retained
// earnings keep what they received. A posting the reversal of closings has
// emptied (or an entry never posted) has no record, and nothing is taken.
// True when a posting stood and was taken back. A total left that the
// database cannot keep is refused naming its account, followed by
// `consecuencia` (what was not done: "No se eliminó la partida."). Runs
// inside the caller's transaction; errors reach the caller.
bool ReversaPartidaInicial(Connection& con, qint64 partSequencial, const QString& consecuencia);

// Records the postings of opening entries that stand in the chart but have
// no record in AperturaPosteada: the chart of a database written before
// postings were recorded, or one built with its opening totals in place.
// Judged by the amounts: what each entry's posting would have added (its
// lines carried up the CtaMayor chain as it is now) is compared with what
// the accounts hold beyond the postings recorded already, and the
// combination of entries that leaves the accounts the year-end closing
// leaves alone exactly as they are stands (of several, the one that also
// explains what the emptied income, expense and period-result accounts
// still hold; the retained earnings, which the closing adds to, tell
// nothing). An entry that stands in every such combination is recorded; one
// that stands in some only (two entries of the same amounts on the same
// accounts, or accounts whose totals no combination explains) is recorded
// in none, and the answer is the Spanish notice naming those entries and
// what to check, empty when there are none. Runs inside the caller's
// transaction; errors reach the caller.
QString RegistraAperturasVigentes(Connection& con);

// The name of a ledger account for display: the empty text for an empty or
// blank code (without asking the database), "Error" when no account of the
// chart has the code (compared without trailing blanks), else its NombreCta
// ("" when it has none). Reads on ConConta; errors reach the caller.
QString NombreCuenta(const QString& codigo);

// An account name indented by the account's level for a report line: level 1
// keeps the name, levels 2 to 5 put 2, 4, 6 and 8 blanks before it. A level
// 0 account (created since the last recalculation of levels) keeps its name
// unindented and one deeper than 5 gets eight blanks, so no account shown in
// a report loses its name.
QString SangriaNivel(quint8 nivel, const QString& nombre);

// The level-1 balances of a computed balance sheet (the balance table of
// the window "Balance General": fields NivelCuenta, TipoCta and
// DebitoMensual, debit-positive). The account types of the classes 0
// (assets), 1 (liabilities) and 2 (capital) are read from TipoCuenta in
// CodigoTipoCuenta order, a later type of a class replacing an earlier one;
// a CodigoTipoCuenta that is not a whole number from 0 to 255 is skipped. Each
// level-1 row whose TipoCta is the type of a class (assets tried first, then
// liabilities, then capital) SETS that class's total to its DebitoMensual, so
// of two level-1 rows of one type the later in the table counts. A total
// whose class has no type or no level-1 row in the table, or an empty table,
// keeps the value the caller passed. The table's cursor does not move.
// Reads TipoCuenta on ConConta; errors reach the caller.
void TotalesPorTipoCuenta(const Recordset& tabla, Money& activos, Money& pasivos, Money& capital);
void TotalesPorTipoCuenta(Connection& c, const Recordset& tabla, Money& activos, Money& pasivos, Money& capital);
// The five financial ratios of a date range (both days included), built
// into `tabla` (emptied first) as an in-memory table with the fields
// NombreRazon, Valor1, Valor2, Valor3 (money) and Descripcion, in the
// ratios' order, the last row current. The nine balances they need (the
// lines whose code begins "4", "5", "11", "21", "111", "112", "2", "3" and
// "12", opening entries included, each the same as SaldoPorPrefijo) come
// from one pass over the lines on ConConta. Valor3 is Valor1 / Valor2 to
// four decimals, a half to the even neighbour, and 0 when Valor2 is 0. A
// failing statement raises DbError before the table is touched: no ratio is
// ever built without its terms. Built in statements/RazonesFinancieras.cpp.
void RazonesFinancieras(const QDate& desde, const QDate& hasta, Recordset& tabla);

} // namespace ModConta
