// The balance sheet of December 2026 at level 3 (the window's computation,
// without widgets: balances, result folds, rows with a balance, level-1
// totals) over books of 100,000 and 1,000,000 entry lines in three years
// (2024 to 2026, an opening entry each 1 January), on SQLite (or on
// PostgreSQL with VELKO_BENCH_PG), whose
// ParametroCont names result accounts of the chart (P "31100102", N
// "31100101"). One run times, best of three each:
//  - the floor: the same sums per line account and window in the fastest
//    single query for the engine, every row read (BenchLedger.h);
//  - the program;
// and, on the 100,000-line book only, once:
//  - the naive computation: one statement per listed account and two per
//    fold, as the balance sheet used to be computed.
// Counters: programa_sobre_piso (target at most 1.5) and, at 100,000 lines,
// ingenuo_sobre_programa (target at least 20). The run fails when the
// program's rows differ from the naive ones, or its grouped sums from the
// floor's.
#include "BenchLedger.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/DeConta.h"
#include "shell/ModConta.h"
#include "statements/BalanceGeneral.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

namespace {

const QDate kMes(2026, 12, 1);
const QDate kFin(2026, 12, 31);
const int kPrimerAnio = 2024;
const int kUltimoAnio = 2026;
constexpr int kNivel = 3;
const QString kPeriodo = QStringLiteral("31100102");
const QString kNeto = QStringLiteral("31100101");

} // namespace

void abreLibroBalanceGeneral(int lineas)
{
    abreLibro({"balgen", lineas, kPrimerAnio, kUltimoAnio, 1512, [](Connection& c) {
                   c.ExecuteAction(QStringLiteral("INSERT INTO ParametroCont (MesActivoInicio, MesActivoFin, "
                                                  "CtaResultadoPeriodo, CtaResultadoNeto) VALUES (?, ?, ?, ?)"),
                                   {kMes, kFin, kPeriodo, kNeto});
                   const struct { const char* code; int clase; } tipos[] = {
                       {"10", 0}, {"20", 1}, {"30", 2}, {"40", 3}, {"50", 4}};
                   for (const auto& t : tipos)
                       c.ExecuteAction(QStringLiteral("INSERT INTO TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, "
                                                      "TipoCuenta) VALUES (?, ?, ?)"),
                                       {QString::fromLatin1(t.code), QString::fromLatin1(t.code), t.clase});
               }});
}

namespace {

void libro(int lineas) { abreLibroBalanceGeneral(lineas); }

// The program's windows: the earlier years, the year, and the days between
// the end and the year's start (none here).
QVector<ModConta::VentanaFechas> ventanas()
{
    const QDate y(kFin.year(), 1, 1);
    return {{QDate(), std::min(y.addDays(-1), kFin)}, {y, kFin}, {kFin.addDays(1), y.addDays(-1)}};
}

// The floor: the same sums in one query as an expert writes it, every row
// read; its rows are kept for the comparison.
FilasPiso filasPiso;
double piso() { return pisoPorVentanas(ventanas(), &filasPiso); }

struct Resultado {
    QVector<BalanceGeneral::Fila> filas;   // every listed account
    int conSaldo = 0;
    Money activos, pasivos, capital;
};

// The program, as the window computes its table and totals.
Resultado programa(double* tiempo)
{
    QElapsedTimer t;
    t.start();
    Connection& c = deConta().ConConta;
    Resultado r;
    r.filas = *BalanceGeneral::Calcula(c, BalanceGeneral::PeriodoEnProceso(c), kNivel);
    QVector<BalanceGeneral::Fila> quedan;
    for (const BalanceGeneral::Fila& f : r.filas)
        if (!f.DebitoMensual.isZero())
            quedan << f;
    r.conSaldo = int(quedan.size());
    ModConta::TotalesPorTipoCuenta(c, BalanceGeneral::ComoRecordset(quedan), r.activos, r.pasivos, r.capital);
    *tiempo = segundos(t);
    return r;
}

// One statement per listed account and two per fold, the earlier years'
// fold over the lines before 1 January.
QVector<BalanceGeneral::Fila> ingenuo(double* tiempo)
{
    QElapsedTimer t;
    t.start();
    Connection& c = deConta().ConConta;
    const QDate y(kFin.year(), 1, 1);
    auto resultado = [&c](const QString& condicion, const QVariantList& fechas) {
        Money r;
        for (int tipo : {40, 50}) {
            Recordset rs = c.Execute(QStringLiteral("select sum(Transaccion.Debito - Transaccion.Credito) as Saldo "
                                                    "from Partida inner join Transaccion on Partida.PartSequencial = "
                                                    "Transaccion.PartSequencial inner join Catalogo on "
                                                    "Transaccion.CtaContable = Catalogo.CtaContable "
                                                    "where Catalogo.TipoCta = ? and ") +
                                         condicion,
                                     QVariantList{tipo} + fechas);
            r += rs.money(QStringLiteral("Saldo"));
        }
        return r;
    };
    QVector<BalanceGeneral::Fila> out;
    Recordset cuentas = c.Execute(QStringLiteral("select CtaContable, NombreCta, TipoCta, NivelCuenta from Catalogo "
                                                 "where (TipoCta = 10 or TipoCta = 20 or TipoCta = 30) and "
                                                 "NivelCuenta <= ? order by CtaContable"),
                                  {kNivel});
    for (; !cuentas.isEOF(); cuentas.MoveNext()) {
        BalanceGeneral::Fila f;
        f.CtaContable = cuentas.text(QStringLiteral("CtaContable"));
        f.NombreCta = cuentas.text(QStringLiteral("NombreCta"));
        f.TipoCta = int(cuentas.integer(QStringLiteral("TipoCta")));
        f.NivelCuenta = int(cuentas.integer(QStringLiteral("NivelCuenta")));
        const QString code = f.CtaContable.trimmed();
        Recordset s = c.Execute(QStringLiteral("select sum(Transaccion.Debito) as Debito, sum(Transaccion.Credito) as "
                                               "Credito, sum(Transaccion.Debito - Transaccion.Credito) as Saldo from "
                                               "Partida inner join Transaccion on Partida.PartSequencial = "
                                               "Transaccion.PartSequencial where substr(Transaccion.CtaContable, 1, ?) "
                                               "= ? and Partida.FechaPartida <= ?"),
                                {int(code.size()), code, kFin});
        Money saldo = s.money(QStringLiteral("Saldo"));
        f.CreditoMensual = s.money(QStringLiteral("Credito"));
        if (code == kNeto)
            saldo += resultado(QStringLiteral("Partida.FechaPartida < ?"), {y});
        if (code == kPeriodo)
            saldo += resultado(QStringLiteral("Partida.FechaPartida between ? and ?"), {y, kFin});
        for (int n : {6, 3, 2, 1})
            if (code == kPeriodo.left(n))
                saldo += resultado(QStringLiteral("Partida.FechaPartida <= ?"), {kFin});
        f.DebitoMensual = saldo;
        f.Acumulado = f.TipoCta == 20 || f.TipoCta == 30 ? -saldo : saldo;
        out << f;
    }
    *tiempo = segundos(t);
    return out;
}

bool iguales(const QVector<BalanceGeneral::Fila>& a, const QVector<BalanceGeneral::Fila>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].CtaContable != b[i].CtaContable || a[i].DebitoMensual != b[i].DebitoMensual ||
            a[i].CreditoMensual != b[i].CreditoMensual || a[i].Acumulado != b[i].Acumulado)
            return false;
    return true;
}

void BM_BalanceGeneral(benchmark::State& state)
{
    const int lineas = int(state.range(0));
    libro(lineas);
    for (auto _ : state) {
        double mejorPiso = 0, mejorPrograma = 0;
        const Resultado r = mejorDeTres(piso, programa, mejorPiso, mejorPrograma);
        state.SetIterationTime(mejorPrograma);
        if (r.activos.isZero() || r.activos != -(r.pasivos + r.capital)) {
            state.SkipWithError("el balance no cuadra");
            break;
        }
        if (const QString d = difiereDelPiso(ModConta::SumaPorCuentaYVentana(deConta().ConConta, ventanas()), filasPiso);
            !d.isEmpty()) {
            state.SkipWithError(d.toStdString().c_str());
            break;
        }
        if (lineas <= talla(100'000)) {
            double tIngenuo = 0;
            const QVector<BalanceGeneral::Fila> referencia = ingenuo(&tIngenuo);
            if (!iguales(r.filas, referencia)) {
                state.SkipWithError("el programa y el cálculo ingenuo no dan las mismas filas");
                break;
            }
            state.counters["ingenuo_ms"] = tIngenuo * 1000;
            state.counters["ingenuo_sobre_programa"] = tIngenuo / mejorPrograma;
        }
        state.counters["piso_ms"] = mejorPiso * 1000;
        state.counters["programa_ms"] = mejorPrograma * 1000;
        state.counters["programa_sobre_piso"] = mejorPrograma / mejorPiso;
        state.counters["cuentas"] = double(r.filas.size());
        state.counters["filas_con_saldo"] = double(r.conSaldo);
    }
}

} // namespace

BENCHMARK(BM_BalanceGeneral)->Arg(talla(100'000))->Arg(talla(1'000'000))->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
