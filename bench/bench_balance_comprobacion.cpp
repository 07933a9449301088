// The trial balance of one month at level 3 over a book of about 1,000,000
// entry lines in six years (an opening entry each 1 January), on SQLite (or
// on PostgreSQL with VELKO_BENCH_PG), in one run against two references:
//  - the floor: the same sums per line account and window (the month, the
//    year before it, the earlier years) in the fastest single query for
//    the engine, every row read (BenchLedger.h; best of three);
//  - the program: the computation as the window runs it, without widgets:
//    the grouped sums by window, the roll-up by prefix, the level-1 totals and
//    the rows that moved in the month (best of three);
//  - the naive computation: two statements per listed account, as the
//    trial balance used to be computed (once).
// Counters: programa_sobre_piso (target at most 1.5) and
// ingenuo_sobre_programa (target at least 20). The run fails when the
// program's rows differ from the naive ones or from the floor's.
#include "BenchLedger.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/DeConta.h"
#include "shell/ModConta.h"
#include "reports/BalanceImpreso.h"
#include "statements/BalanceComprobacion.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

const QDate kMes(2026, 6, 1);
const int kLineas = talla(1'000'000);
constexpr int kNivel = 3;

// The book, built once into a database of its own.
void libro() { abreLibroBalance(kLineas); }

// The program's windows: the month, the year before it, the earlier years.
QVector<ModConta::VentanaFechas> ventanas()
{
    const QDate anio(kMes.year(), 1, 1);
    return {{kMes, kMes.addMonths(1).addDays(-1)}, {anio, kMes.addDays(-1)}, {QDate(), anio.addDays(-1)}};
}

// The floor: the same sums in one query as an expert writes it, every row
// read; its rows are kept for the comparison.
FilasPiso filasPiso;
double piso() { return pisoPorVentanas(ventanas(), &filasPiso); }

// What differs between the program and the floor: the grouped sums, and
// each listed account's figures rolled up from the floor's rows.
QString difiere(const QVector<BalanceComprobacion::Fila>& filas)
{
    const QString grupos = difiereDelPiso(ModConta::SumaPorCuentaYVentana(deConta().ConConta, ventanas()), filasPiso);
    if (!grupos.isEmpty())
        return grupos;
    QStringList codigos;
    for (const auto& f : filas)
        codigos << f.CtaContable;
    const auto porPrefijo = pisoPorPrefijo(filasPiso, 3, codigos);
    for (const auto& f : filas) {
        const auto s = porPrefijo.value(f.CtaContable);
        Money anterior = s[1].saldo();
        if (!f.CtaContable.startsWith('4') && !f.CtaContable.startsWith('5'))
            anterior += s[2].saldo();
        if (f.DebitoMensual != s[0].debito || f.CreditoMensual != s[0].credito || f.SaldoAnterior != anterior)
            return QStringLiteral("la cuenta %1 difiere del piso").arg(f.CtaContable);
    }
    return QString();
}

struct Resultado {
    QVector<BalanceComprobacion::Fila> filas;   // every listed account
    Money debitos, creditos;                    // the level-1 totals
    int mostradas = 0;                          // rows that moved in the month
};

// The program, as the window computes and keeps its rows.
Resultado programa(double* tiempo)
{
    QElapsedTimer t;
    t.start();
    Resultado r;
    r.filas = *BalanceComprobacion::Calcula(deConta().ConConta, kMes, kNivel);
    for (const auto& f : r.filas) {
        if (f.NivelCuenta == 1) {
            r.debitos += f.DebitoMensual;
            r.creditos += f.CreditoMensual;
        }
        if (!f.DebitoMensual.isZero() || !f.CreditoMensual.isZero())
            ++r.mostradas;
    }
    *tiempo = segundos(t);
    return r;
}

// Two statements per listed account: the month's sums and the sums before
// the month (from 1 January for codes beginning "4" or "5").
QVector<BalanceComprobacion::Fila> ingenuo(double* tiempo)
{
    QElapsedTimer t;
    t.start();
    Connection& c = deConta().ConConta;
    const QDate fin = kMes.addMonths(1).addDays(-1);
    const QString suma = QStringLiteral(
        "select sum(Transaccion.Debito) as Debito, sum(Transaccion.Credito) as Credito, "
        "sum(Transaccion.Debito - Transaccion.Credito) as Saldo from Partida inner join Transaccion "
        "on Partida.PartSequencial = Transaccion.PartSequencial where substr(Transaccion.CtaContable, 1, ?) = ? ");
    QVector<BalanceComprobacion::Fila> out;
    Recordset cuentas = c.Execute(QStringLiteral("select NivelCuenta, CtaContable, NombreCta from Catalogo "
                                                 "where NivelCuenta <= ? order by CtaContable"),
                                  {kNivel});
    for (; !cuentas.isEOF(); cuentas.MoveNext()) {
        BalanceComprobacion::Fila f;
        f.NivelCuenta = int(cuentas.integer(QStringLiteral("NivelCuenta")));
        f.CtaContable = cuentas.text(QStringLiteral("CtaContable"));
        f.NombreCta = cuentas.text(QStringLiteral("NombreCta"));
        const QString code = f.CtaContable.trimmed();
        const int n = int(code.size());
        Recordset m = c.Execute(suma + QStringLiteral("and Partida.FechaPartida between ? and ?"), {n, code, kMes, fin});
        f.DebitoMensual = m.money(QStringLiteral("Debito"));
        f.CreditoMensual = m.money(QStringLiteral("Credito"));
        Recordset p = code.startsWith('4') || code.startsWith('5')
            ? c.Execute(suma + QStringLiteral("and Partida.FechaPartida >= ? and Partida.FechaPartida < ?"),
                        {n, code, QDate(kMes.year(), 1, 1), kMes})
            : c.Execute(suma + QStringLiteral("and Partida.FechaPartida < ?"), {n, code, kMes});
        f.SaldoAnterior = p.money(QStringLiteral("Saldo"));
        f.Saldo = f.SaldoAnterior + m.money(QStringLiteral("Saldo"));
        out << f;
    }
    *tiempo = segundos(t);
    return out;
}

bool iguales(const QVector<BalanceComprobacion::Fila>& a, const QVector<BalanceComprobacion::Fila>& b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].CtaContable != b[i].CtaContable || a[i].DebitoMensual != b[i].DebitoMensual ||
            a[i].CreditoMensual != b[i].CreditoMensual || a[i].SaldoAnterior != b[i].SaldoAnterior ||
            a[i].Saldo != b[i].Saldo)
            return false;
    return true;
}

void BM_BalanceComprobacion(benchmark::State& state)
{
    libro();
    for (auto _ : state) {
        double mejorPiso = 0, mejorPrograma = 0, tIngenuo = 0;
        const Resultado r = mejorDeTres(piso, programa, mejorPiso, mejorPrograma);
        const QVector<BalanceComprobacion::Fila> referencia = ingenuo(&tIngenuo);
        state.SetIterationTime(mejorPrograma);
        if (!iguales(r.filas, referencia)) {
            state.SkipWithError("el programa y el cálculo ingenuo no dan las mismas filas");
            break;
        }
        if (const QString d = difiere(r.filas); !d.isEmpty()) {
            state.SkipWithError(d.toStdString().c_str());
            break;
        }
        state.counters["piso_ms"] = mejorPiso * 1000;
        state.counters["programa_ms"] = mejorPrograma * 1000;
        state.counters["ingenuo_ms"] = tIngenuo * 1000;
        state.counters["programa_sobre_piso"] = mejorPrograma / mejorPiso;
        state.counters["ingenuo_sobre_programa"] = tIngenuo / mejorPrograma;
        state.counters["cuentas"] = double(r.filas.size());
        state.counters["filas_mostradas"] = double(r.mostradas);
    }
}

// The printed trial balance of the report window, without widgets: the
// figures, the kept rows and the one-character totals, and the kept rows
// left in the command's recordset for the report and the workbook.
BalanceImpreso::Resultado impreso(double* tiempo)
{
    QElapsedTimer t;
    t.start();
    BalanceImpreso::Resultado r = *BalanceImpreso::Calcula(deConta().ConConta, kMes, kNivel);
    BalanceImpreso::DejaEnBalanceComprob(kNivel, r.filas);
    *tiempo = segundos(t);
    return r;
}

// The same run against the same two references: one grouped query (the
// floor) and two statements per account (the naive computation), whose
// rows, kept by the same rule, must be the printed ones.
void BM_BalanceComprobacionImpreso(benchmark::State& state)
{
    libro();
    for (auto _ : state) {
        double mejorPiso = 0, mejorImpreso = 0, tIngenuo = 0;
        const BalanceImpreso::Resultado r = mejorDeTres(piso, impreso, mejorPiso, mejorImpreso);
        QVector<BalanceComprobacion::Fila> referencia = ingenuo(&tIngenuo);
        referencia.erase(std::remove_if(referencia.begin(), referencia.end(),
                                        [](const BalanceComprobacion::Fila& f) { return !BalanceImpreso::SeMuestra(f); }),
                         referencia.end());
        state.SetIterationTime(mejorImpreso);
        if (!iguales(r.filas, referencia) || deConta().rsBalanceComprob().RecordCount() != r.filas.size()) {
            state.SkipWithError("el balance impreso y el cálculo ingenuo no dan las mismas filas");
            break;
        }
        if (const QString d = difiere(r.filas); !d.isEmpty()) {
            state.SkipWithError(d.toStdString().c_str());
            break;
        }
        state.counters["piso_ms"] = mejorPiso * 1000;
        state.counters["impreso_ms"] = mejorImpreso * 1000;
        state.counters["ingenuo_ms"] = tIngenuo * 1000;
        state.counters["impreso_sobre_piso"] = mejorImpreso / mejorPiso;
        state.counters["ingenuo_sobre_impreso"] = tIngenuo / mejorImpreso;
        state.counters["filas_impresas"] = double(r.filas.size());
    }
}

} // namespace

BENCHMARK(BM_BalanceComprobacion)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BalanceComprobacionImpreso)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
