// The printed income statement of the book's last month (December 2026) at
// level 3, over the statement benchmarks' book (BenchLedger.h) of 100,000
// and of 1,000,000 entry lines, on SQLite (or on PostgreSQL with
// VELKO_BENCH_PG), in one run against two references:
//  - the floor: the same sums per line account for the year before the
//    month and the month (opening entries left out) in the fastest single
//    query for the engine, every row read (BenchLedger.h; best of three);
//  - the program: the computation as rptEstResAcum::SetupData runs it,
//    without the report: the sums of the year and of the month, the roll-up
//    by prefix, the kept rows, the level-1 totals and the printed rows (best
//    of three);
//  - the naive computation, at 100,000 lines only: one statement per listed
//    account for the year to date and one more for the month of those that
//    moved, as the statement used to be computed (once).
// Counters: programa_sobre_piso (target at most 1.5) and
// ingenuo_sobre_programa (target at least 20, at 100,000 lines). The run
// fails when the program's rows or results differ from the naive ones, or
// its grouped sums from the floor's.
#include "BenchLedger.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/DeConta.h"
#include "shell/ModConta.h"
#include "statements/EstadoResultado.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

const QDate kMes(kLibroUltimoAnio, 12, 1);
const QDate kFin(kLibroUltimoAnio, 12, 31);
constexpr int kNivel = 3;
const int kLineasIngenuo = talla(100'000);

// The program's windows: the year before the month and the month, opening
// entries left out.
QVector<ModConta::VentanaFechas> ventanas()
{
    return {{QDate(kMes.year(), 1, 1), kMes.addDays(-1), true}, {kMes, kFin, true}};
}

// The floor: the same sums in one query as an expert writes it, every row
// read; its rows are kept for the comparison.
FilasPiso filasPiso;
double piso() { return pisoPorVentanas(ventanas(), &filasPiso); }

// The printed rows ("name year month") and the two results.
struct Impreso {
    QStringList filas;
    Money acumulado, mensual;
    bool operator==(const Impreso&) const = default;
};

Impreso programa(double* tiempo)
{
    QElapsedTimer t;
    t.start();
    const EstadoResultado::Estado e = *EstadoResultado::Calcula(deConta().ConConta, kMes, kFin, kNivel);
    Recordset rs = EstadoResultado::ComoInforme(e);
    *tiempo = segundos(t);
    Impreso p;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        p.filas << rs.text(QStringLiteral("NombreCta")) + ' ' + rs.money(QStringLiteral("AcumReport")).toDecimalString() +
                       ' ' + rs.money(QStringLiteral("MensualReport")).toDecimalString();
    p.acumulado = e.resultadoAnio();
    p.mensual = e.resultadoMes();
    return p;
}

Impreso ingenuo(double* tiempo)
{
    QElapsedTimer t;
    t.start();
    Connection& c = deConta().ConConta;
    const QString suma = QStringLiteral(
        "select sum(Transaccion.Debito) as Debito, sum(Transaccion.Credito) as Credito, "
        "sum(Transaccion.Debito - Transaccion.Credito) as Saldo from Partida inner join Transaccion "
        "on Partida.PartSequencial = Transaccion.PartSequencial where substr(Transaccion.CtaContable, 1, ?) = ? "
        "and Partida.FechaPartida between ? and ? and TipoDocumento <> 'PI'");
    Impreso p;
    Money ingA, ingM, gasA, gasM;
    Recordset cuentas = c.Execute(QStringLiteral("select CtaContable, NombreCta, NivelCuenta, TipoCta from Catalogo "
                                                 "where NivelCuenta <= ? and (TipoCta = 40 or TipoCta = 50) "
                                                 "order by CtaContable"),
                                  {kNivel});
    for (; !cuentas.isEOF(); cuentas.MoveNext()) {
        const QString code = cuentas.text(QStringLiteral("CtaContable")).trimmed();
        const int n = int(code.size());
        Recordset anio = c.Execute(suma, {n, code, QDate(kMes.year(), 1, 1), kFin});
        if (!(anio.money(QStringLiteral("Debito")) > Money() || anio.money(QStringLiteral("Credito")) > Money()))
            continue;
        Money acum = anio.money(QStringLiteral("Saldo"));
        Money mens = c.Execute(suma, {n, code, kMes, kFin}).money(QStringLiteral("Saldo"));
        const qint64 tipo = cuentas.integer(QStringLiteral("TipoCta"));
        if (tipo == 40) {
            acum = -acum;
            mens = -mens;
        }
        if (cuentas.integer(QStringLiteral("NivelCuenta")) == 1) {
            (tipo == 40 ? ingA : gasA) = acum;
            (tipo == 40 ? ingM : gasM) = mens;
        }
        if (!acum.isZero() || !mens.isZero())
            p.filas << cuentas.text(QStringLiteral("NombreCta")) + ' ' + acum.toDecimalString() + ' ' +
                           mens.toDecimalString();
    }
    p.acumulado = ingA - gasA;
    p.mensual = ingM - gasM;
    *tiempo = segundos(t);
    return p;
}

void BM_EstadoResultado(benchmark::State& state)
{
    const int lineas = int(state.range(0));
    abreLibroBalance(lineas);
    for (auto _ : state) {
        double mejorPiso = 0, mejorPrograma = 0;
        const Impreso r = mejorDeTres(piso, programa, mejorPiso, mejorPrograma);
        state.SetIterationTime(mejorPrograma);
        if (const QString d = difiereDelPiso(ModConta::SumaPorCuentaYVentana(deConta().ConConta, ventanas()), filasPiso);
            !d.isEmpty()) {
            state.SkipWithError(d.toStdString().c_str());
            break;
        }
        state.counters["piso_ms"] = mejorPiso * 1000;
        state.counters["programa_ms"] = mejorPrograma * 1000;
        state.counters["programa_sobre_piso"] = mejorPrograma / mejorPiso;
        state.counters["filas"] = double(r.filas.size());
        if (lineas <= kLineasIngenuo) {
            double tIngenuo = 0;
            const Impreso referencia = ingenuo(&tIngenuo);
            if (!(r == referencia)) {
                state.SkipWithError("el programa y el cálculo ingenuo no dan el mismo estado");
                break;
            }
            state.counters["ingenuo_ms"] = tIngenuo * 1000;
            state.counters["ingenuo_sobre_programa"] = tIngenuo / mejorPrograma;
        }
    }
}

} // namespace

BENCHMARK(BM_EstadoResultado)
    ->Arg(talla(100'000))
    ->Arg(talla(1'000'000))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
