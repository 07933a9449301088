// Balances of every account by account-code prefix over a date range, the
// computation under the trial balance and the statements, on SQLite (or on
// PostgreSQL with VELKO_BENCH_PG) with 10k, 100k and 1M entry lines over 685
// accounts in a five-level tree, against the floor of BenchLedger.h.
#include "BenchLedger.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/DeConta.h"
#include "shell/ModConta.h"
#include "shell/Schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <unistd.h>

namespace {

const QDate kFrom(2026, 1, 1);
const QDate kTo(2026, 12, 31);

// A database with about `lines` entry lines (velko-bench-N.db, or a
// database of that name on PostgreSQL), built once per size; the chart's
// codes go to `accounts`.
void database(int lines, QStringList* accounts)
{
    abreLibroCacheado(QString::number(lines), lines, [lines](Connection& c) {
        c.BeginTrans();
        QStringList leaves;
        buildChart(c, &leaves);
        QRandomGenerator rng(12345);
        int written = 0, key = 0;
        while (written < lines) {
            ++key;
            const QDate day = kFrom.addDays(rng.bounded(365));
            c.ExecuteAction(QStringLiteral("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, "
                                           "FechaPartida) VALUES (?, 'PD', ?, ?)"),
                            {key, QString::number(key), day});
            const int n = 2 + rng.bounded(3);
            Money balance;
            for (int i = 0; i < n; ++i) {
                const LadoLinea l =
                    ladoDeLinea(i, n, Money::fromRaw(int64_t(rng.bounded(1, 10'000'000)) * 100), balance);
                c.ExecuteAction(QStringLiteral("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                               "VALUES (?, ?, ?, ?)"),
                                {key, leaves[rng.bounded(int(leaves.size()))], QVariant::fromValue(l.debito),
                                 QVariant::fromValue(l.credito)});
            }
            written += n;
        }
        c.CommitTrans();
    }, true);
    Recordset rs = deConta().ConConta.Execute(QStringLiteral("SELECT CtaContable FROM Catalogo ORDER BY CtaContable"));
    for (const QVariant& v : rs.column(QStringLiteral("CtaContable")))
        *accounts << v.toString();
}

// The floor: the same sums per line account over the range in the fastest
// single query for the engine (BenchLedger.h), every row read.
FilasPiso filasPiso;
double piso() { return pisoPorVentanas({{kFrom, kTo}}, &filasPiso); }

// The program's balances of every account against the floor's rows rolled
// up by the same codes, to the ten-thousandth: the first account that differs, or
// the empty text.
QString difiere(const QMap<QString, Money>& saldos, const QStringList& accounts)
{
    const auto porPrefijo = pisoPorPrefijo(filasPiso, 1, accounts);
    for (const QString& code : accounts)
        if (saldos.value(code) != porPrefijo.value(code).value(0).saldo())
            return QStringLiteral("la cuenta %1 difiere del piso").arg(code);
    return QString();
}

void BM_SaldosPorPrefijoTodasLasCuentas(benchmark::State& state)
{
    QStringList accounts;
    database(int(state.range(0)), &accounts);
    for (auto _ : state) {
        double mejorPiso = 0, mejorPrograma = 0;
        const QMap<QString, Money> balances = mejorDeTres(piso, [&accounts](double* tiempo) {
            QElapsedTimer t;
            t.start();
            QMap<QString, Money> r = ModConta::SaldosPorPrefijo(deConta().ConConta, kFrom, kTo, accounts);
            *tiempo = segundos(t);
            return r;
        }, mejorPiso, mejorPrograma);
        state.SetIterationTime(mejorPrograma);
        if (const QString d = difiere(balances, accounts); !d.isEmpty()) {
            state.SkipWithError(d.toStdString().c_str());
            break;
        }
        state.counters["piso_ms"] = mejorPiso * 1000;
        state.counters["programa_ms"] = mejorPrograma * 1000;
        state.counters["programa_sobre_piso"] = mejorPrograma / mejorPiso;
    }
    state.counters["cuentas"] = double(accounts.size());
}

void BM_SaldoPorPrefijoCuentaPorCuenta(benchmark::State& state)
{
    QStringList accounts;
    database(int(state.range(0)), &accounts);
    for (auto _ : state) {
        Money total;
        for (const QString& code : accounts)
            total += ModConta::SaldoPorPrefijo(kFrom, kTo, code);
        benchmark::DoNotOptimize(total);
    }
}

} // namespace

BENCHMARK(BM_SaldosPorPrefijoTodasLasCuentas)
    ->Arg(talla(10'000))
    ->Arg(talla(100'000))
    ->Arg(talla(1'000'000))
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaldoPorPrefijoCuentaPorCuenta)->Arg(talla(10'000))->Arg(talla(100'000))->Unit(benchmark::kMillisecond)->Iterations(1);

namespace {

// The runs' report, handed on as the library would write it, counting the
// runs that ended in an error: the library reports such a run and goes on,
// and the program's status is to tell that a benchmark failed.
class CuentaErrores : public benchmark::BenchmarkReporter {
public:
    explicit CuentaErrores(std::unique_ptr<benchmark::BenchmarkReporter> salida) : salida_(std::move(salida)) {}
    bool ReportContext(const Context& contexto) override { return salida_->ReportContext(contexto); }
    void ReportRuns(const std::vector<Run>& corridas) override
    {
        for (const Run& r : corridas)
            errores_ += r.error_occurred ? 1 : 0;
        salida_->ReportRuns(corridas);
    }
    void Finalize() override { salida_->Finalize(); }
    int errores() const { return errores_; }

private:
    std::unique_ptr<benchmark::BenchmarkReporter> salida_;
    int errores_ = 0;
};

// The report the command line asks for (read before the library takes its
// flags out): JSON, or the console's table, in colour on a terminal and
// tabular on request.
std::unique_ptr<benchmark::BenchmarkReporter> salidaPedida(int argc, char** argv)
{
    const auto pide = [argc, argv](const char* opcion) {
        return std::any_of(argv + 1, argv + argc, [opcion](const char* a) { return std::strcmp(a, opcion) == 0; });
    };
    if (pide("--benchmark_format=json"))
        return std::make_unique<benchmark::JSONReporter>();
    int opciones = isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color : benchmark::ConsoleReporter::OO_None;
    if (pide("--benchmark_counters_tabular=true"))
        opciones |= benchmark::ConsoleReporter::OO_Tabular;
    return std::make_unique<benchmark::ConsoleReporter>(benchmark::ConsoleReporter::OutputOptions(opciones));
}

} // namespace

// Ends with status 1 when a benchmark reported an error (a result that
// differs from its reference, a transfer that wrote nothing, ...).
int main(int argc, char** argv)
{
    // The printed books measure their texts with fonts: a GUI application,
    // on the offscreen platform unless another is chosen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    Schema::registerColumnTypes();
    CuentaErrores reporte(salidaPedida(argc, argv));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks(&reporte);
    benchmark::Shutdown();
    return reporte.errores() > 0 ? 1 : 0;
}
