// The general-ledger book of one account prefix laid out into its page
// spool, without a preview window, over 10,000 and 100,000 lines on SQLite;
// the reference, in the same run, reads the same lines through SQLite's own
// client and formats each line's seven texts without laying anything out.
//
// Each size is measured in a process of its own (the benchmark starts this
// same program again for it), so that the peak memory of one size does not
// hide in the other's: the peak is reset through /proc/self/clear_refs
// before the book and read from VmHWM after it.
#include "BenchLedger.h"
#include "LectorNativo.h"
#include "platform/db/Connection.h"
#include "platform/print/PageSpool.h"
#include "reports/RprLibroMayor.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <benchmark/benchmark.h>

namespace {

const QDate kDesde(2026, 1, 1);
const QDate kHasta(2026, 12, 31);
const QString kCuenta = QStringLiteral("1101");
const char* const kHijo = "VELKO_BENCH_LIBRO_HIJO";

// A book of `lineas` lines on the sub-accounts of 1101 over 2026, as many
// on an income account (not selected), and a year before it for the
// opening balance. Built once per size.
void escribe(Connection& c, int lineas);

QString libro(int lineas)
{
    abreLibroCacheado(QStringLiteral("libros-%1").arg(lineas), lineas, [lineas](Connection& c) { escribe(c, lineas); });
    const QString path = deConta().ConConta.dataSource().file;
    deConta().reset();
    return path;
}

void escribe(Connection& c, int lineas)
{
    c.BeginTrans();
    c.ExecuteAction(QStringLiteral("insert into ParametroCont (MesActivoInicio, MesActivoFin, InicioSistema) values (?, ?, ?)"),
                    {QDate(2026, 12, 1), QDate(2026, 12, 31), QDate(2025, 1, 1)});
    for (const auto& [codigo, nombre] : {std::pair{"1101", "Caja"}, std::pair{"110101", "Caja general"},
                                        std::pair{"110102", "Caja chica"}, std::pair{"41", "Ingresos"}})
        c.ExecuteAction(QStringLiteral("insert into Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta) values (?, '', ?, 2)"),
                        {QString::fromLatin1(codigo), QString::fromLatin1(nombre)});
    c.ExecuteAction(QStringLiteral("insert into Documento (CodigoDoc, NombreDoc, TipoMovDoc) values ('PD', 'Partida de Diario', 'D')"));
    // Entries spread over the days of 2026, a tenth of them in 2025.
    c.ExecuteAction(QStringLiteral(
                        "with recursive n(k) as (select 1 union all select k + 1 from n where k < ?) "
                        "insert into Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, "
                        "DescripcionPartida, Posteada, PosteadaDesde) "
                        "select k, k, 'PD', 'D-' || k, date('2026-01-01', '+' || ((k * 7919) % 365) || ' days'), "
                        "'Movimiento de caja numero ' || k || ' del libro de prueba', 0, 'CG' from n"),
                    {lineas});
    c.ExecuteAction(QStringLiteral(
                        "with recursive n(k) as (select 1 union all select k + 1 from n where k < ?) "
                        "insert into Partida (PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, "
                        "DescripcionPartida, Posteada, PosteadaDesde) "
                        "select ? + k, null, 'PD', 'A-' || k, date('2025-01-01', '+' || (k % 365) || ' days'), "
                        "'Movimiento anterior', 0, 'CG' from n"),
                    {lineas / 10, lineas});
    c.ExecuteAction(QStringLiteral(
        "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) "
        "select PartSequencial, case when PartSequencial % 2 = 0 then '110101' else '110102' end, "
        "case when PartSequencial % 3 = 0 then 0 else 125.25 + PartSequencial % 100 end, "
        "case when PartSequencial % 3 = 0 then 98.75 else 0 end from Partida"));
    c.ExecuteAction(QStringLiteral(
        "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) "
        "select PartSequencial, '41', Credito, Debito from Transaccion"));
    c.CommitTrans();
}

struct Medida {
    qint64 lineas = 0;
    int paginas = 0;
    double libro = 0;        // seconds
    double referencia = 0;   // seconds
    long crecimientoKb = 0;
    qint64 lineasReferencia = 0;   // the lines the reference read
};

// The measurement itself, in the process started for one size.
Medida mide(const QString& path)
{
    DataSource ds;
    ds.file = path;
    deConta().configure(ds, ds);
    DatosEmpresa.sNombreEmpresa = QStringLiteral("MUNICIPALIDAD DE PRUEBA");
    DatosEmpresa.sNombreDepartamento = QStringLiteral("FRANCISCO MORAZAN");
    const CamposLibro campos{kDesde.toString(QStringLiteral("dd/MM/yyyy")), kHasta.toString(QStringLiteral("dd/MM/yyyy")),
                             kCuenta};
    Medida m;

    // The reference: the same lines read through SQLite's own client, the
    // fastest of two plans (the prefix's lines through the account index, or
    // every line in table order), seven texts formatted per line.
    auto referencia = [&] {
        const QString columnas = QStringLiteral(
            "select A.FechaPartida, A.NumPartida, A.NumDocumento, A.DescripcionPartida, B.Debito, B.Credito "
            "from Transaccion B cross join Partida A on A.PartSequencial = B.PartSequencial where ");
        const QString resto = QStringLiteral(
            "substr(B.CtaContable, 1, 4) = ? and A.FechaPartida between ? and ? "
            "order by A.FechaPartida, case when A.NumDocumento is null then 0 else 1 end, A.NumDocumento, "
            "A.PartSequencial, B.CtaContable, B.IdTransaccion");
        const QStringList planes{columnas + QStringLiteral("B.CtaContable >= ? and B.CtaContable < ? and ") + resto,
                                 columnas + resto};
        const QList<QVariantList> valores{{kCuenta, QStringLiteral("1102"), kCuenta, kDesde, kHasta},
                                          {kCuenta, kDesde, kHasta}};
        double mejor = 1e9;
        for (int p = 0; p < planes.size(); ++p) {
            QElapsedTimer reloj;
            reloj.start();
            qint64 largo = 0;
            m.lineasReferencia = 0;
            Money saldo;
            LectorNativo filas(planes[p], valores[p]);
            while (filas.next()) {
                const Money debito = Money::fromRaw(filas.diezmilesimos(4));
                const Money credito = Money::fromRaw(filas.diezmilesimos(5));
                saldo += debito - credito;
                ++m.lineasReferencia;
                largo += QDate::fromJulianDay(filas.dia(0)).toString(QStringLiteral("dd/MM/yyyy")).size() +
                         (filas.nulo(1) ? 0 : QString::number(filas.entero(1)).size()) +
                         QString::fromUtf8(filas.texto(2)).size() + QString::fromUtf8(filas.texto(3)).size() +
                         debito.format(QStringLiteral("#,##0.00")).size() +
                         credito.format(QStringLiteral("#,##0.00")).size() + saldo.format(QStringLiteral("#,##0.00")).size();
            }
            benchmark::DoNotOptimize(largo);
            mejor = std::min(mejor, double(reloj.nsecsElapsed()) / 1e9);
        }
        return mejor;
    };
    referencia();   // warms the file cache for both

    {
        // Fonts are loaded once per process, whatever the book's size.
        RprLibroMayor calentamiento;
        calentamiento.setCampos({campos.txtFechaDesde, campos.txtFechaDesde, kCuenta});
        calentamiento.run();
    }
    const MedidaMemoria memoria;
    QElapsedTimer t;
    t.start();
    {
        RprLibroMayor l;
        l.setCampos(campos);
        const std::shared_ptr<PageSpool> spool = l.runToSpool();
        m.libro = double(t.nsecsElapsed()) / 1e9;
        m.crecimientoKb = memoria.crecimientoKb();
        m.lineas = l.totalLineas();
        m.paginas = spool ? spool->pageCount() : 0;
    }
    m.referencia = referencia();
    deConta().reset();
    return m;
}

void BM_LibroMayor(benchmark::State& state)
{
    const int lineas = int(state.range(0));
    const QString path = libro(lineas);
    const QString hijo = qEnvironmentVariable(kHijo);
    for (auto _ : state) {
        Medida m;
        if (!hijo.isEmpty()) {
            // The process started for this size: measure and hand back.
            m = mide(path);
            QFile f(hijo);
            if (f.open(QIODevice::WriteOnly))
                QTextStream(&f) << m.lineas << ' ' << m.paginas << ' ' << m.libro << ' ' << m.referencia << ' '
                                << m.crecimientoKb << ' ' << m.lineasReferencia;
        } else {
            const QString salida = QDir::tempPath() + QStringLiteral("/velko-bench-libros-%1-%2.txt")
                                                          .arg(lineas)
                                                          .arg(QCoreApplication::applicationPid());
            QFile::remove(salida);
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(kHijo), salida);
            if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
                env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--benchmark_filter=^BM_LibroMayor/%1/").arg(lineas)});
            p.waitForFinished(-1);
            QFile f(salida);
            if (!f.open(QIODevice::ReadOnly)) {
                state.SkipWithError("el proceso de la medida no dio resultado");
                break;
            }
            QTextStream in(&f);
            in >> m.lineas >> m.paginas >> m.libro >> m.referencia >> m.crecimientoKb >> m.lineasReferencia;
            f.close();
            if (m.lineas != m.lineasReferencia || m.lineas == 0) {
                state.SkipWithError("el libro y la referencia no tienen las mismas líneas");
                break;
            }
            f.remove();
        }
        if (m.lineas != lineas) {
            state.SkipWithError("el libro no tiene las líneas esperadas");
            break;
        }
        state.SetIterationTime(m.libro);
        state.counters["lineas"] = double(m.lineas);
        state.counters["paginas"] = m.paginas;
        state.counters["libro_s"] = m.libro;
        state.counters["referencia_s"] = m.referencia;
        state.counters["razon"] = m.referencia > 0 ? m.libro / m.referencia : 0;
        state.counters["memoria_pico_mb"] = double(m.crecimientoKb) / 1024.0;
    }
}

} // namespace

BENCHMARK(BM_LibroMayor)->Arg(talla(10'000))->Arg(talla(100'000))->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
