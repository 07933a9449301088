// The journal window's search by account, which runs at every keystroke in
// the account box, over the book of about 1,000,000 entry lines in six years
// (velko-bench-balance-1000000.db), on SQLite, against its floor in the same
// run:
//  - the program: the search's statement read into the list's model, as the
//    window fills its list (without the view);
//  - the floor: the index lookup of the keys of the account's lines, every
//    key read.
// Twelve accounts spread over the chart, each searched by turns with its
// floor, three rounds; without a range (Arg 0) and with the range of the
// whole book typed in "Fecha desde" and "Hasta" (Arg 1). Counters:
// segundos_por_busqueda (median over the searches, target at most 0.1),
// piso_s (median of the floor), programa_sobre_piso and entradas (the
// entries listed, summed over the accounts). The run fails when the entries
// the program lists are not exactly the entries of the floor's keys.
#include "BenchLedger.h"
#include "journal/ListaPartidas.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"
#include "shell/DeConta.h"

#include <QDate>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <set>
#include <vector>

namespace {

constexpr int kLineas = 1'000'000;
constexpr int kCuentas = 12;
constexpr int kRondas = 3;
const QDate kDesde(kLibroPrimerAnio, 1, 1);
const QDate kHasta(kLibroUltimoAnio, 12, 31);

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// The accounts searched: leaves spread evenly over the chart's operable codes.
QStringList cuentasBuscadas()
{
    QStringList hojas;
    RowStream filas = deConta().ConConta.Stream(
        QStringLiteral("select CtaContable from Catalogo where Operable = 1 order by CtaContable"));
    while (filas.next())
        hojas << filas.text(QStringLiteral("CtaContable"));
    QStringList r;
    for (int i = 0; i < kCuentas && !hojas.isEmpty(); ++i)
        r << hojas.at(int(qint64(i) * hojas.size() / kCuentas));
    return r;
}

// The program: the search as the window runs it; the keys it lists.
std::vector<qint64> programa(const QString& cuenta, bool conRango, double* tiempo)
{
    QElapsedTimer t;
    t.start();
    const ListaPartidas::Consulta c =
        conRango ? ListaPartidas::PorCuenta(deConta().ConConta, cuenta, kDesde, kHasta)
                 : ListaPartidas::PorCuenta(deConta().ConConta, cuenta);
    ModeloListaPartidas modelo;
    RowStream filas = deConta().ConConta.Stream(c.sql, c.valores);
    const int n = modelo.llena(filas);
    *tiempo = segundos(t);
    std::vector<qint64> llaves;
    llaves.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        llaves.push_back(modelo.llave(i));
    return llaves;
}

// The floor: the keys of the account's lines through the account index
// (within the range through their entries' keys), every key read.
std::vector<qint64> piso(const QString& cuenta, bool conRango, double* tiempo)
{
    QElapsedTimer t;
    t.start();
    RowStream filas =
        conRango ? deConta().ConConta.Stream(
                       QStringLiteral("select T.PartSequencial from Transaccion T inner join Partida P "
                                      "on P.PartSequencial = T.PartSequencial "
                                      "where T.CtaContable = ? and P.FechaPartida between ? and ?"),
                       {cuenta, kDesde, kHasta})
                 : deConta().ConConta.Stream(
                       QStringLiteral("select PartSequencial from Transaccion where CtaContable = ?"), {cuenta});
    std::vector<qint64> llaves;
    while (filas.next())
        llaves.push_back(filas.integer(QStringLiteral("PartSequencial")));
    *tiempo = segundos(t);
    return llaves;
}

void BM_BuscaPorCuenta(benchmark::State& state)
{
    const bool conRango = state.range(0) != 0;
    abreLibroBalance(kLineas);
    const QStringList cuentas = cuentasBuscadas();
    if (cuentas.size() != kCuentas) {
        state.SkipWithError("el libro no tiene catálogo en que buscar");
        return;
    }
    std::vector<double> tiemposPrograma, tiemposPiso;
    qint64 entradas = 0;
    for (auto _ : state) {
        double total = 0;
        entradas = 0;
        for (int ronda = 0; ronda < kRondas; ++ronda) {
            for (const QString& cuenta : cuentas) {
                double tPiso = 0, tPrograma = 0;
                std::vector<qint64> llavesPiso = piso(cuenta, conRango, &tPiso);
                std::vector<qint64> listadas = programa(cuenta, conRango, &tPrograma);
                tiemposPiso.push_back(tPiso);
                tiemposPrograma.push_back(tPrograma);
                total += tPrograma;
                // The same entries: each key of the floor once, and nothing else.
                std::sort(llavesPiso.begin(), llavesPiso.end());
                llavesPiso.erase(std::unique(llavesPiso.begin(), llavesPiso.end()), llavesPiso.end());
                std::vector<qint64> ordenadas = listadas;
                std::sort(ordenadas.begin(), ordenadas.end());
                if (ordenadas != llavesPiso || llavesPiso.empty()) {
                    state.SkipWithError(("las partidas listadas para " + cuenta.toStdString() +
                                         " no son las de las llaves del piso")
                                            .c_str());
                    return;
                }
                entradas += qint64(listadas.size());
            }
        }
        state.SetIterationTime(total);
    }
    const double mPrograma = mediana(tiemposPrograma);
    const double mPiso = mediana(tiemposPiso);
    state.counters["segundos_por_busqueda"] = mPrograma;
    state.counters["piso_s"] = mPiso;
    state.counters["programa_sobre_piso"] = mPiso > 0 ? mPrograma / mPiso : 0;
    state.counters["entradas"] = double(entradas / kRondas);
}

} // namespace

BENCHMARK(BM_BuscaPorCuenta)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
