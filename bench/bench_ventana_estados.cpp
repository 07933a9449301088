// What a statement window's path costs beyond its computation: the same
// statement computed as a workbook or a printed report computes it (no
// callback) and as the window computes it, with the progress callback every
// statement window passes (answering "go on" at every call, as a dialog
// left alone does). On PostgreSQL the window's path runs the statement's one
// long query in a worker thread on the connection kept for the purpose; on
// SQLite on the window's own connection with a progress handler.
//
// BM_EstadoConAvance/<estado>/<lineas>: estado 0 the trial balance of June
// 2026 at level 3 and 1 the income statement of December 2026 at level 3
// (velko-bench-balance-<lineas>.db), 2 the balance sheet of December 2026 at
// level 3 (velko-bench-balgen-<lineas>.db); on PostgreSQL with
// VELKO_BENCH_PG. Seven rounds, the two by turns; counters sin_avance_s and
// con_avance_s (medians), razon (the window's path over the computation,
// target at most 1.1) and llamadas (the callback's calls in the last
// round). The run fails when the two give other rows.
#include "BenchLedger.h"
#include "platform/db/Connection.h"
#include "shell/DeConta.h"
#include "statements/BalanceComprobacion.h"
#include "statements/BalanceGeneral.h"
#include "statements/EstadoResultado.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kRondas = 7;

// One statement computed with or without the window's callback: its rows
// as text, for the comparison.
QStringList calcula(int estado, bool conAvance, int* llamadas)
{
    Connection& c = deConta().ConConta;
    const auto avance = [llamadas](int, const QString&) {
        ++*llamadas;
        return true;
    };
    QStringList filas;
    switch (estado) {
    case 0: {
        const auto r = BalanceComprobacion::Calcula(c, QDate(2026, 6, 1), 3,
                                                    conAvance ? BalanceComprobacion::Avance(avance) : nullptr);
        for (const auto& f : *r)
            filas << f.CtaContable + ' ' + f.SaldoAnterior.toDecimalString() + ' ' + f.DebitoMensual.toDecimalString() +
                         ' ' + f.CreditoMensual.toDecimalString();
        break;
    }
    case 1: {
        const auto r = EstadoResultado::Calcula(c, QDate(2026, 12, 1), QDate(2026, 12, 31), 3,
                                                conAvance ? EstadoResultado::Avance(avance) : nullptr);
        Recordset rs = EstadoResultado::ComoLista(*r);
        for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
            filas << rs.text(QStringLiteral("CtaContable")) + ' ' + rs.text(QStringLiteral("DebitoMensual")) + ' ' +
                         rs.text(QStringLiteral("CreditoMensual"));
        break;
    }
    default: {
        const auto r = BalanceGeneral::Calcula(c, BalanceGeneral::PeriodoDelMes(QDate(2026, 12, 1)), 3,
                                               conAvance ? BalanceGeneral::Avance(avance) : nullptr);
        for (const auto& f : *r)
            filas << f.CtaContable + ' ' + f.DebitoMensual.toDecimalString() + ' ' + f.CreditoMensual.toDecimalString();
        break;
    }
    }
    return filas;
}

void BM_EstadoConAvance(benchmark::State& state)
{
    const int estado = int(state.range(0));
    const int lineas = int(state.range(1));
    if (estado == 2)
        abreLibroBalanceGeneral(lineas);
    else
        abreLibroBalance(lineas);
    std::vector<double> sin, con;
    int llamadas = 0;
    for (auto _ : state) {
        double total = 0;
        for (int ronda = 0; ronda < kRondas; ++ronda) {
            int ninguna = 0;
            QElapsedTimer t;
            t.start();
            const QStringList solo = calcula(estado, false, &ninguna);
            sin.push_back(segundos(t));
            llamadas = 0;
            t.restart();
            const QStringList ventana = calcula(estado, true, &llamadas);
            con.push_back(segundos(t));
            total += con.back();
            if (solo != ventana || solo.isEmpty()) {
                state.SkipWithError("la ventana no da las filas del cálculo");
                return;
            }
        }
        state.SetIterationTime(total);
    }
    const double s = mediana(sin), c = mediana(con);
    state.counters["sin_avance_s"] = s;
    state.counters["con_avance_s"] = c;
    state.counters["razon"] = s > 0 ? c / s : 0;
    state.counters["llamadas"] = llamadas;
}

} // namespace

BENCHMARK(BM_EstadoConAvance)
    ->Args({0, talla(100'000)})
    ->Args({0, talla(1'000'000)})
    ->Args({1, talla(100'000)})
    ->Args({1, talla(1'000'000)})
    ->Args({2, talla(100'000)})
    ->Args({2, talla(1'000'000)})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
