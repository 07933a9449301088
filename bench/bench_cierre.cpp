// The month-end closing of a 50,000-entry month (2 to 4 lines each) on
// SQLite, over a book of 1 or 4 earlier months of the same size: the closing
// transaction (numbering in slices + period move + commit), against a
// reference that rewrites NumPartida of the same rows with one set-based
// UPDATE in one transaction. The period and the counter are put back
// outside the timing.
#include "BenchLedger.h"
#include "closing/Cierres.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/DeConta.h"
#include "shell/Schema.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <algorithm>

namespace {

const int kPorMes = talla(50'000);
const QDate kMes(2026, 6, 1);
const qint64 kBase = 1000;

// A book of `anteriores` earlier months and the month to close, built once
// per size with set-based inserts (every month kPorMes entries, 2 to 4
// lines each).
void escribe(Connection& c, int anteriores);

QString libro(Connection& c, int anteriores)
{
    abreLibroCacheado(QStringLiteral("cierre-%1").arg(anteriores), qint64(kPorMes) * (anteriores + 1),
                      [anteriores](Connection& c) { escribe(c, anteriores); });
    const DataSource ds = deConta().ConConta.dataSource();
    deConta().reset();
    c.setDataSource(ds);
    return ds.file;
}

void escribe(Connection& c, int anteriores)
{
    c.BeginTrans();
    c.ExecuteAction(QStringLiteral("insert into ParametroCont (MesActivoInicio, MesActivoFin, FechaCierreAnual, "
                                   "NumPartidaActual, SeqPartidaActual) values (?, ?, ?, ?, 0)"),
                    {kMes, kMes.addMonths(1).addDays(-1), QDate(2026, 12, 31), kBase});
    for (int m = anteriores; m >= 0; --m) {
        const QDate inicio = kMes.addMonths(-m);
        const int dias = inicio.daysInMonth();
        const qint64 primera = qint64(anteriores - m) * kPorMes;
        // Entries spread over the days of the month; those of earlier
        // months carry their numbers already.
        c.ExecuteAction(QStringLiteral(
                            "with recursive n(k) as (select 1 union all select k + 1 from n where k < ?) "
                            "insert into Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, "
                            "DescripcionPartida, Posteada, PosteadaDesde) "
                            "select ? + k, case when ? then ? + k else null end, 'PD', 'B-' || (? + k), "
                            "date(?, '+' || ((k * 7919) % ?) || ' days'), 'Partida de prueba', 0, 'CG' from n"),
                        {kPorMes, primera, m > 0 ? 1 : 0, primera, primera, inicio, dias});
    }
    c.ExecuteAction(QStringLiteral(
        "with recursive l(i) as (select 1 union all select i + 1 from l where i < 4) "
        "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) "
        "select PartSequencial, '1101' || i, case when i % 2 = 1 then 100.25 else 0 end, "
        "case when i % 2 = 0 then 100.25 else 0 end from Partida, l where i <= 2 + PartSequencial % 3"));
    c.CommitTrans();
}

// The numbers the month's entries carry, in key order.
QVector<qint64> numeros(Connection& c)
{
    QVector<qint64> out;
    Recordset rs = c.Execute(QStringLiteral("select NumPartida from Partida where FechaPartida between ? and ? "
                                            "order by PartSequencial"),
                             {kMes, kMes.addMonths(1).addDays(-1)});
    for (; !rs.isEOF(); rs.MoveNext())
        out << rs.integer(QStringLiteral("NumPartida"));
    return out;
}

void ponMes(Connection& c)
{
    c.ExecuteAction(QStringLiteral("update ParametroCont set MesActivoInicio = ?, MesActivoFin = ?, NumPartidaActual = ?"),
                    {kMes, kMes.addMonths(1).addDays(-1), kBase});
}

void BM_CierreMensual(benchmark::State& state)
{
    Connection c(QStringLiteral("BenchCierre"));
    libro(c, int(state.range(0)));
    double cierre = 0, referencia = 0;
    long memoriaKb = 0;
    int vueltas = 0;
    for (auto _ : state) {
        ponMes(c);
        QElapsedTimer t;
        const MedidaMemoria memoria;
        t.start();
        const auto r = Cierres::CierreMensual(c, kMes);
        const double s = double(t.nsecsElapsed()) / 1e9;
        memoriaKb = std::max(memoriaKb, memoria.crecimientoKb());
        const QVector<qint64> delCierre = numeros(c);
        if (r.fin != Cierres::CierreMensualHecho::Fin::Cerrado || r.numeradas != kPorMes) {
            state.SkipWithError(("el cierre no se hizo: " + r.detalle).toStdString().c_str());
            break;
        }
        state.SetIterationTime(s);
        cierre += s;

        // The reference, outside the iteration's time.
        ponMes(c);
        t.restart();
        c.BeginTrans();
        c.ExecuteAction(QStringLiteral(
                            "update Partida set NumPartida = N.Numero from (select PartSequencial, "
                            "? + row_number() over (order by FechaPartida, PartSequencial) as Numero from Partida "
                            "where FechaPartida between ? and ?) N where Partida.PartSequencial = N.PartSequencial"),
                        {kBase, kMes, kMes.addMonths(1).addDays(-1)});
        c.CommitTrans();
        referencia += double(t.nsecsElapsed()) / 1e9;
        if (numeros(c) != delCierre) {
            state.SkipWithError("el cierre y la referencia no numeran igual las partidas del mes");
            break;
        }
        ++vueltas;
    }
    ponMes(c);
    if (vueltas > 0) {
        state.counters["cierre_s"] = cierre / vueltas;
        state.counters["referencia_s"] = referencia / vueltas;
        state.counters["razon"] = cierre / referencia;
        state.counters["memoria_extra_kb"] = double(memoriaKb);
        state.counters["partidas_libro"] = double(kPorMes) * double(state.range(0) + 1);
    }
    c.Close();
}

} // namespace

BENCHMARK(BM_CierreMensual)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iteraciones(3));
