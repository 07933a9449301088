// The printed general-ledger book of prefix "1" for 2026 over the book of
// the statement benchmarks (six years, an opening entry each 1 January;
// velko-bench-balance-<lineas>.db, or its database on PostgreSQL with
// VELKO_BENCH_PG), 100,000 and 1,000,000 lines, against its true floor:
//  - the program: RprLibroMayor laid out into its page spool, without a
//    preview window (its lines counted for the progress, the opening: the
//    balance before the year and the year's opening entry, the lines
//    streamed, each laid out);
//  - the floor: the lines and the balance before the year read through the
//    engine's own client (LectorNativo.h), each by the fastest of a few
//    plans (each timed), plus the layout of the same book from those lines
//    already in memory (the same report, its lines handed over without a
//    database; the opening entry's lines, which open the book, moving
//    neither its totals nor its running balance).
// Three rounds by turns; counters (medians): lineas, paginas, libro_s,
// lectura_s (the floor's two reads), maquetacion_s (the layout from
// memory), piso_s (their sum), programa_sobre_piso (target at most 1.5)
// and, at 1,000,000 lines when the 100,000 run came first in the same
// process, crecimiento (the book's time over the 100,000 book's) against
// crecimiento_lineas. The run fails when the program's lines, totals or
// opening balance differ from the floor's.
#include "BenchLedger.h"
#include "LectorNativo.h"
#include "platform/db/Connection.h"
#include "platform/print/PageSpool.h"
#include "reports/LibroImpreso.h"
#include "reports/RprLibroMayor.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

const QDate kDesde(2026, 1, 1);
const QDate kHasta(2026, 12, 31);
const QString kPrefijo = QStringLiteral("1");
constexpr int kRondas = 3;
const QString kMonto = QStringLiteral("#,##0.00");

// A line as the floor keeps it: numbers as numbers, texts in one buffer.
struct Linea {
    long long dia = 0;
    long long partida = 0;
    bool sinPartida = true;
    qsizetype documento = 0, largoDocumento = 0, detalle = 0, largoDetalle = 0;
    long long debito = 0, credito = 0;   // ten-thousandths
    bool apertura = false;               // an opening entry's line
};
struct LineasPiso {
    std::vector<Linea> filas;
    QByteArray textos;
    long long anterior = 0;   // the balance before the year, ten-thousandths
};

// The floor's two reads, each by the fastest of its plans (the lines in
// each form libpq hands rows over); the lines of the last plan read go to
// `out`. Answers the seconds of the two, or -1 when
// the plans disagree.
double lecturaNativa(LineasPiso& out)
{
    const bool sqlite = deConta().ConConta.isSqlite();
    const QString junta = sqlite ? QStringLiteral(" cross join ") : QStringLiteral(" inner join ");
    const QString columnas = QStringLiteral(
        "select A.FechaPartida, A.NumPartida, A.NumDocumento, A.DescripcionPartida, B.Debito, B.Credito, "
        "A.TipoDocumento from ");
    // The book's order: lines of one entry on one account as they were
    // written.
    const QString orden = QStringLiteral(" order by A.FechaPartida, case when A.NumDocumento is null then 0 else 1 end, "
                                         "A.NumDocumento, A.PartSequencial, B.CtaContable, B.IdTransaccion");
    const QString prefijo = QStringLiteral("substr(B.CtaContable, 1, 1) = ?");
    const QString porCuenta = QStringLiteral("B.CtaContable >= ? and B.CtaContable < ? and ");
    // The lines in table order with their entry by key; the prefix's lines
    // through the account index; the year's entries through the date index.
    const QStringList planes{
        QStringLiteral("Transaccion B") + junta + QStringLiteral("Partida A on A.PartSequencial = B.PartSequencial where ") +
            prefijo + QStringLiteral(" and A.FechaPartida between ? and ?"),
        QStringLiteral("Transaccion B") + junta + QStringLiteral("Partida A on A.PartSequencial = B.PartSequencial where ") +
            porCuenta + prefijo + QStringLiteral(" and A.FechaPartida between ? and ?"),
        QStringLiteral("Partida A") + junta + QStringLiteral("Transaccion B on B.PartSequencial = A.PartSequencial where ") +
            QStringLiteral("A.FechaPartida between ? and ? and ") + prefijo};
    const QList<QVariantList> valores{{kPrefijo, kDesde, kHasta},
                                      {kPrefijo, QStringLiteral("2"), kPrefijo, kDesde, kHasta},
                                      {kDesde, kHasta, kPrefijo}};
    double mejorLineas = 1e9;
    std::vector<long long> primeras;
    bool primera = true;
    for (int p = 0; p < planes.size(); ++p) {
        for (const LectorNativo::Forma forma : LectorNativo::formas()) {
            QElapsedTimer t;
            t.start();
            LineasPiso l;
            LectorNativo q(columnas + planes[p] + orden, valores[p], forma);
            while (q.next()) {
                Linea f;
                f.dia = q.dia(0);
                f.sinPartida = q.nulo(1);
                f.partida = f.sinPartida ? 0 : q.entero(1);
                const std::string_view documento = q.texto(2), detalle = q.texto(3);
                f.documento = l.textos.size();
                f.largoDocumento = qsizetype(documento.size());
                l.textos.append(documento.data(), f.largoDocumento);
                f.detalle = l.textos.size();
                f.largoDetalle = qsizetype(detalle.size());
                l.textos.append(detalle.data(), f.largoDetalle);
                f.debito = q.diezmilesimos(4);
                f.credito = q.diezmilesimos(5);
                f.apertura = q.texto(6) == std::string_view("PI");
                l.filas.push_back(f);
            }
            mejorLineas = std::min(mejorLineas, segundos(t));
            std::vector<long long> estas;
            for (const Linea& f : l.filas)
                estas.push_back(f.debito - f.credito);
            if (primera)
                primeras = estas;
            else if (estas != primeras)
                return -1;
            primera = false;
            out.filas.swap(l.filas);
            out.textos.swap(l.textos);
        }
    }
    // The balance before the year: every line of the prefix in table order,
    // or the prefix's lines through the account index.
    const QString suma = sqlite ? QStringLiteral("select sum(cast(round(B.Debito * 10000) as integer)), "
                                                 "sum(cast(round(B.Credito * 10000) as integer)) from ")
                                : QStringLiteral("select sum(B.Debito), sum(B.Credito) from ");
    const QStringList sumas{
        suma + QStringLiteral("Transaccion B") + junta + QStringLiteral("Partida A on A.PartSequencial = B.PartSequencial "
                                                                      "where ") + prefijo + QStringLiteral(" and A.FechaPartida < ?"),
        suma + QStringLiteral("Transaccion B") + junta + QStringLiteral("Partida A on A.PartSequencial = B.PartSequencial "
                                                                      "where ") + porCuenta + prefijo +
            QStringLiteral(" and A.FechaPartida < ?")};
    const QList<QVariantList> valoresSumas{{kPrefijo, kDesde}, {kPrefijo, QStringLiteral("2"), kPrefijo, kDesde}};
    double mejorSuma = 1e9;
    for (int p = 0; p < sumas.size(); ++p) {
        QElapsedTimer t;
        t.start();
        LectorNativo q(sumas[p], valoresSumas[p]);
        long long anterior = 0;
        if (q.next())
            anterior = sqlite ? q.entero(0) - q.entero(1) : q.diezmilesimos(0) - q.diezmilesimos(1);
        mejorSuma = std::min(mejorSuma, segundos(t));
        if (p > 0 && anterior != out.anterior)
            return -1;
        out.anterior = anterior;
    }
    return mejorLineas + mejorSuma;
}

// The same book laid out from lines already in memory: the program's
// report, its start and detail handed the floor's lines instead of the
// database's.
class LibroDesdeMemoria : public RprLibroMayor {
public:
    explicit LibroDesdeMemoria(const LineasPiso& lineas) : lineas_(lineas) {}

protected:
    void ReportStart() override
    {
        LibroImpreso::LlenaEncabezado(*this, {kDesde.toString(QStringLiteral("dd/MM/yyyy")),
                                              kHasta.toString(QStringLiteral("dd/MM/yyyy")), kPrefijo});
        control(QStringLiteral("tXTCuenta2")).setText(kPrefijo + QStringLiteral(" - Cuenta 1"));
        // The balance before the year and the year's opening entry.
        long long apertura = lineas_.anterior;
        for (const Linea& f : lineas_.filas)
            if (f.apertura)
                apertura += f.debito - f.credito;
        saldo_ = Money::fromRaw(apertura).rounded(2);
        control(QStringLiteral("TxtSaldoAnterior")).setText(saldo_.format(QStringLiteral("#,###,##0.00")));
        setOrientation(PageOrientation::Landscape);
        i_ = 0;
    }
    void DetailFormat() override
    {
        if (i_ >= lineas_.filas.size()) {
            skipDetail();
            return;
        }
        const Linea& f = lineas_.filas[i_++];
        const Money debito = Money::fromRaw(f.debito), credito = Money::fromRaw(f.credito);
        control(QStringLiteral("TxtFecha")).setText(QDate::fromJulianDay(f.dia).toString(QStringLiteral("dd/MM/yyyy")));
        control(QStringLiteral("TxtCuenta")).setText(f.sinPartida ? QString() : QString::number(f.partida));
        control(QStringLiteral("TxtDoc")).setText(QString::fromUtf8(lineas_.textos.constData() + f.documento, f.largoDocumento));
        control(QStringLiteral("TxtNombre")).setText(QString::fromUtf8(lineas_.textos.constData() + f.detalle, f.largoDetalle));
        control(QStringLiteral("TxtDebito")).setText(debito.format(kMonto));
        control(QStringLiteral("TxtCredito")).setText(credito.format(kMonto));
        if (!f.apertura) {
            saldo_ += debito - credito;
            debitos_ += debito;
            creditos_ += credito;
        }
        control(QStringLiteral("TxtSaldo")).setText(saldo_.format(kMonto));
        formatDetailAgain();
    }
    void ReportFooterFormat() override
    {
        control(QStringLiteral("TxtSumDebito")).setText(debitos_.format(kMonto));
        control(QStringLiteral("TxtSumCredito")).setText(creditos_.format(kMonto));
        control(QStringLiteral("TxtSumSaldo")).setText(saldo_.format(kMonto));
    }
    void ReportEnd() override {}

private:
    const LineasPiso& lineas_;
    size_t i_ = 0;
    Money saldo_, debitos_, creditos_;
};

// The opening on the first page and the totals on the last, as printed.
QStringList totales(const PageSpool& spool)
{
    QStringList out;
    const auto busca = [&out](const PrintedPage& pagina, std::initializer_list<const char*> campos) {
        for (const char* campo : campos)
            for (const auto& item : pagina.items)
                if (item.name == QLatin1String(campo))
                    out << item.text;
    };
    busca(spool.page(0), {"TxtSaldoAnterior"});
    busca(spool.page(spool.pageCount() - 1), {"TxtSumDebito", "TxtSumCredito", "TxtSumSaldo"});
    return out;
}

struct Medida {
    double segundos = 0;
    qint64 lineas = 0;
    int paginas = 0;
    QStringList totales;
};

Medida programa()
{
    QElapsedTimer t;
    t.start();
    RprLibroMayor l;
    l.setCampos({kDesde.toString(QStringLiteral("dd/MM/yyyy")), kHasta.toString(QStringLiteral("dd/MM/yyyy")), kPrefijo});
    const std::shared_ptr<PageSpool> spool = l.runToSpool();
    Medida m;
    m.segundos = segundos(t);
    m.lineas = l.totalLineas();
    m.paginas = spool ? spool->pageCount() : 0;
    if (spool)
        m.totales = totales(*spool);
    return m;
}

double anteriorCienMil = 0;

void BM_MayorContraPiso(benchmark::State& state)
{
    const int lineasLibro = int(state.range(0));
    abreLibroBalance(lineasLibro);
    // The book asks for the month in process; the statements' book has none,
    // so the run gives it one and takes it away at its end.
    Connection& con = deConta().ConConta;
    const bool sinParametros = con.scalar(QStringLiteral("select count(*) from ParametroCont")).toInt() == 0;
    if (sinParametros)
        con.ExecuteAction(QStringLiteral("insert into ParametroCont (MesActivoInicio, MesActivoFin, InicioSistema) "
                                         "values (?, ?, ?)"),
                          {QDate(2026, 12, 1), QDate(2026, 12, 31), QDate(kLibroPrimerAnio, 1, 1)});
    struct Quita {
        Connection& con;
        bool quitar;
        ~Quita()
        {
            if (quitar)
                con.ExecuteAction(QStringLiteral("delete from ParametroCont"));
        }
    } quita{con, sinParametros};
    DatosEmpresa.sNombreEmpresa = QStringLiteral("MUNICIPALIDAD DE PRUEBA");
    DatosEmpresa.sNombreDepartamento = QStringLiteral("FRANCISCO MORAZAN");
    {
        // Fonts are loaded once per process, before any round.
        RprLibroMayor calentamiento;
        calentamiento.setCampos({QStringLiteral("01/01/2026"), QStringLiteral("01/01/2026"), kPrefijo});
        calentamiento.run();
    }
    std::vector<double> libro, lectura, maquetacion;
    Medida m;
    for (auto _ : state) {
        double total = 0;
        for (int ronda = 0; ronda < kRondas; ++ronda) {
            LineasPiso l;
            const double leido = lecturaNativa(l);
            if (leido < 0) {
                state.SkipWithError("los planes del piso no dan las mismas líneas");
                return;
            }
            QElapsedTimer t;
            t.start();
            LibroDesdeMemoria desdeMemoria(l);
            const std::shared_ptr<PageSpool> spoolPiso = desdeMemoria.runToSpool();
            maquetacion.push_back(segundos(t));
            lectura.push_back(leido);
            m = programa();
            libro.push_back(m.segundos);
            total += m.segundos;
            const QStringList delPiso = spoolPiso ? totales(*spoolPiso) : QStringList();
            if (m.lineas != qint64(l.filas.size()) || m.lineas == 0 || m.totales != delPiso ||
                m.paginas != (spoolPiso ? spoolPiso->pageCount() : 0)) {
                state.SkipWithError(("el libro no es el del piso: " + m.totales.join(' ').toStdString() + " / " +
                                     delPiso.join(' ').toStdString())
                                        .c_str());
                return;
            }
        }
        state.SetIterationTime(total);
    }
    const double p = mediana(libro), r = mediana(lectura), q = mediana(maquetacion);
    state.counters["lineas"] = double(m.lineas);
    state.counters["paginas"] = m.paginas;
    state.counters["libro_s"] = p;
    state.counters["lectura_s"] = r;
    state.counters["maquetacion_s"] = q;
    state.counters["piso_s"] = r + q;
    state.counters["programa_sobre_piso"] = r + q > 0 ? p / (r + q) : 0;
    if (lineasLibro == talla(100'000))
        anteriorCienMil = p;
    else if (anteriorCienMil > 0) {
        state.counters["crecimiento"] = p / anteriorCienMil;
        state.counters["crecimiento_lineas"] = double(lineasLibro) / talla(100'000);
    }
}

} // namespace

BENCHMARK(BM_MayorContraPiso)->Arg(talla(100'000))->Arg(talla(1'000'000))->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
