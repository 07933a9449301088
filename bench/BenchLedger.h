#pragma once
// What the benchmarks share: the chart, the balanced entry lines, the books
// of the statement benchmarks and the floor they are measured against.
#include "platform/db/DataSource.h"
#include "platform/db/Money.h"
#include "shell/ModConta.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantList>
#include <algorithm>
#include <functional>
#include <vector>

class Connection;

// The small-book run: with VELKO_BENCH_PEQUENO set, every benchmark runs
// one iteration on books of a hundredth of their size, to show in a few
// seconds that each one runs to its end and that its results agree with its
// references; its times mean nothing. Its books are built under names of
// their own size, apart from the real runs' books.
bool libroPequeno();
// A size of a real run (entry lines, receipts, entries a month): itself, or
// in the small-book run a hundredth of it.
int talla(int real);
// A benchmark's iterations: `real`, or one in the small-book run.
int iteraciones(int real);

// The seconds a timer has run.
inline double segundos(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e9; }

// The median of some times (0 when there are none).
double mediana(std::vector<double> v);

// The chart: five level-1 accounts ("1" to "5", of types 10 to 50), each
// with 4 x 3 x 2 x 4 accounts below it in a five-level tree, 685 codes in
// all of which 480 are operable leaves. Writes it into Catalogo and returns
// every code; the leaves go to `leaves`.
QStringList buildChart(Connection& c, QStringList* leaves);

// The memory of a run itself: the constructor resets the process's peak
// resident size (through /proc/self/clear_refs) and notes the resident size;
// crecimientoKb() is the peak since then over that size (-1 when the
// system gives no figures).
class MedidaMemoria {
public:
    MedidaMemoria();
    long crecimientoKb() const;

private:
    long antes_ = -1;
};
// The process's peak resident size (VmHWM), -1 when the system gives none.
long memoriaPicoKb();

// Whether the statement benchmarks run on PostgreSQL: VELKO_BENCH_PG names
// a server (postgresql://user@host/db?host=socket-folder), on which each
// book is a database of its own (velko_bench_<name>).
bool enPostgres();

// Opens DeConta's connections on the cached book `nombre` (the SQLite file
// velko-bench-<nombre>.db in the temporary folder or, with `admitePostgres`
// and VELKO_BENCH_PG, the database velko_bench_<nombre>). The cache is used
// only when the book records the size it was built for (`lineas`) and a
// check of its contents (the count of entries and lines and the total of
// the debits) still gives the recorded figures. Otherwise `construye` writes
// it afresh, with the accounting tables already there, under a temporary
// name; the figures are recorded and the book takes its name only once
// complete, so that a stopped run leaves no book behind that a later run
// would take.
//
// With `alDia` false the book stays at the version `construye` leaves it at
// (a book of an earlier program, for the upgrade's benchmark): the program's
// upgrade never runs on it here.
void abreLibroCacheado(const QString& nombre, qint64 lineas, const std::function<void(Connection&)>& construye,
                       bool admitePostgres = false, bool alDia = true);

// What differs between the contents of the book `c` is open on (a cached
// book or a copy of one) and what the book recorded of them when it was
// built: the empty text when they agree.
QString difiereDelRegistro(Connection& c, qint64 lineas);

// A copy of the cached book `nombre` (abreLibroCacheado), made afresh under
// the name `copia` for a benchmark that changes its book: the file copied
// beside it, or on PostgreSQL a database made with the book as its
// template. DeConta's connections are closed first. Returns the copy's data
// source; quitaCopia removes it.
DataSource copiaDelLibro(const QString& nombre, const QString& copia);
void quitaCopia(const DataSource& copia);

// Line `i` of an entry of `n` lines whose earlier lines net `neto` (debits
// less credits): an even line debits `monto`, an odd one credits it, and
// the last one balances the entry whatever its amount. The line is added to
// `neto`.
struct LadoLinea {
    Money debito, credito;
};
LadoLinea ladoDeLinea(int i, int n, Money monto, Money& neto);

// A book of about `lineas` entry lines on the chart above from 1 January of
// `primerAnio` to 31 December of `ultimoAnio`: each year opens with an
// opening entry ("PI") on 1 January with a line on every fifth leaf, and
// entries of 2 to 4 lines drawn from `semilla` fall on random days. Built
// once (abreLibroCacheado, book <nombre>-<lineas>, on PostgreSQL too),
// `prepara` adding what the benchmark needs besides the chart before the
// entries are written, and opened on DeConta's connections.
struct LibroConApertura {
    const char* nombre;
    int lineas;
    int primerAnio;
    int ultimoAnio;
    quint32 semilla;
    std::function<void(Connection&)> prepara = {};
};
void abreLibro(const LibroConApertura& libro);

// The book of the trial-balance and income-statement benchmarks: 2021 to
// 2026 (velko-bench-balance-<lineas>.db).
constexpr int kLibroPrimerAnio = 2021;
constexpr int kLibroUltimoAnio = 2026;
void abreLibroBalance(int lineas);

// The book of the balance-sheet benchmarks: 2024 to 2026, whose
// ParametroCont names the result accounts (31100102 for the period,
// 31100101 net) with December 2026 in process, and whose TipoCuenta gives
// each type its class (velko-bench-balgen-<lineas>.db).
void abreLibroBalanceGeneral(int lineas);

// The floors' own connection to the book DeConta's connections are open on,
// opened once per book and kept warm: a plain connection of the Qt driver,
// without the program's SQL functions (on SQLite its own sum(), not the
// program's) nor the program's reading of fields.
QSqlDatabase conexionPiso();

// The floor of the statement benchmarks: the same sums the program's
// grouped query gives (Debito and Credito per line account and date window,
// ModConta::VentanaFechas), exact to the ten-thousandth, as an expert writes
// one query for them on the engine, on a plain connection of the Qt driver
// of its own (neither the program's SQL functions nor its reading of
// fields). On SQLite each amount is summed as a whole number of
// ten-thousandths by SQLite's own integer sum, in two forms: the lines in
// table order joined to their entries by key, and the entries of the range
// through their date index joined to their lines by key. On PostgreSQL two
// forms the planner hashes: one row per account and window, and one row per
// account with a FILTER sum per window. Every row is read, each form is
// timed and the fastest kept, and the forms' rows must agree. Returns the
// seconds; the rows go to `filas` (keyed by the code without surrounding
// blanks and the window's index), and a disagreement between the forms is
// reported there.
struct FilasPiso {
    QMap<QPair<QString, int>, ModConta::DebitoCredito> sumas;
    QString desacuerdo;   // empty when the forms agree
};
double pisoPorVentanas(const QVector<ModConta::VentanaFechas>& ventanas, FilasPiso* filas = nullptr);

// What differs between the program's grouped sums and the floor's rows,
// compared to the ten-thousandth: the empty text when they agree, else the
// first difference.
QString difiereDelPiso(const ModConta::SumasPorCuenta& programa, const FilasPiso& piso);

// The floor's sums rolled up by prefix, as ModConta::AcumulaPorPrefijo
// does, written naively: for each listed code (trimmed), every line account
// that begins with it, one DebitoCredito per window.
QHash<QString, QVector<ModConta::DebitoCredito>> pisoPorPrefijo(const FilasPiso& piso, int ventanas,
                                                                const QStringList& codigos);

// The statement benchmarks' measure: the floor and the program run by
// turns, three times each, and the best time of each kept. The program is
// called as `programa(&segundos)`; its last result is returned.
template <class Piso, class Programa>
auto mejorDeTres(Piso piso, Programa programa, double& mejorPiso, double& mejorPrograma)
{
    mejorPiso = mejorPrograma = 1e9;
    decltype(programa(static_cast<double*>(nullptr))) r;
    for (int i = 0; i < 3; ++i) {
        mejorPiso = std::min(mejorPiso, piso());
        double t = 0;
        r = programa(&t);
        mejorPrograma = std::min(mejorPrograma, t);
    }
    return r;
}
