// The journal window's searches over the book of about 1,000,000 entry lines
// in six years (velko-bench-balance-1000000.db, or its database on
// PostgreSQL with VELKO_BENCH_PG), each against its floor in the same run:
//  - the program: the search's statement read into the list's model, as the
//    window fills its list (without the view);
//  - the floor: the same entries with the same columns (key, number,
//    document, date, description) in the same order, each field of every row
//    read, through the fastest of a few statements an expert would write for
//    the engine (each timed), read through the engine's own client
//    (LectorNativo.h: sqlite3, libpq).
// BM_BuscaPorCuenta, the search by account, which runs at every keystroke
// in the account box: twelve accounts spread over the chart, each searched
// by turns with its floor, three rounds; without a range (Arg 0) and with the
// range of the whole book typed in "Fecha desde" and "Hasta" (Arg 1).
// Counters: segundos_por_busqueda (median over the searches, target at most
// 0.1), piso_s (median of the floor), programa_sobre_piso and entradas (the
// entries listed, summed over the accounts).
// BM_BuscaPorFechas, the search by dates with no account: the whole book
// (Arg 0) and one month (Arg 1), three rounds by turns with the floor;
// counters segundos, piso_s (medians), programa_sobre_piso (target at most
// 1.5) and entradas.
// A run fails when the program lists other entries, or in another order,
// than its floor.
#include "BenchLedger.h"
#include "LectorNativo.h"
#include "journal/ListaPartidas.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"
#include "shell/DeConta.h"

#include <QDate>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

#include <algorithm>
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

// What the list shows of an entry, as the floor keeps it: the numbers as
// numbers, the date as its day, the two texts in one UTF-8 buffer.
struct FilaPiso {
    qint64 llave = 0;
    qint64 numero = 0;
    qint64 dia = 0;
    qsizetype documento = 0, descripcion = 0;
};

// The floor: the fastest of the statements `sqls` (each returning the list's
// columns in the list's order, every field of every row read), each read
// in every form libpq hands rows over. The keys go
// to `llaves`, and a disagreement between the statements to `desacuerdo`.
double pisoLista(const QStringList& sqls, const QVariantList& valores, std::vector<qint64>* llaves,
                 QString* desacuerdo)
{
    double mejor = 1e9;
    bool primera = true;
    for (const QString& sql : sqls) {
        for (const LectorNativo::Forma forma : LectorNativo::formas()) {
            QElapsedTimer t;
            t.start();
            std::vector<FilaPiso> filas;
            QByteArray textos;
            try {
                LectorNativo q(sql, valores, forma);
                while (q.next()) {
                    FilaPiso f{q.entero(0), q.nulo(1) ? 0 : q.entero(1), q.dia(3)};
                    const std::string_view documento = q.texto(2), descripcion = q.texto(4);
                    textos.append(documento.data(), qsizetype(documento.size()));
                    f.documento = textos.size();
                    textos.append(descripcion.data(), qsizetype(descripcion.size()));
                    f.descripcion = textos.size();
                    filas.push_back(f);
                }
            } catch (const DbError& e) {
                *desacuerdo = QStringLiteral("el piso falló: ") + e.description();
                return 0;
            }
            mejor = std::min(mejor, segundos(t));
            std::vector<qint64> estas;
            estas.reserve(filas.size());
            for (const FilaPiso& f : filas)
                estas.push_back(f.llave);
            if (primera)
                *llaves = estas;
            else if (estas != *llaves)
                *desacuerdo = QStringLiteral("las formas del piso no dan las mismas partidas");
            primera = false;
        }
    }
    return mejor;
}

const QString kColumnas = QStringLiteral(
    "select P.PartSequencial, P.NumPartida, P.NumDocumento, P.FechaPartida, P.DescripcionPartida from ");
const QString kOrden = QStringLiteral(" order by P.FechaPartida, P.PartSequencial");

// The floor of the search by account: the account's lines through their
// index and their entries by key, as a join with each entry once, as an
// "in", and on PostgreSQL as the array of keys.
double pisoCuenta(const QString& cuenta, bool conRango, std::vector<qint64>* llaves, QString* desacuerdo)
{
    const QString rango = conRango ? QStringLiteral(" and P.FechaPartida between ? and ?") : QString();
    QVariantList valores{cuenta};
    if (conRango)
        valores << kDesde << kHasta;
    QStringList sqls{
        kColumnas + QStringLiteral("Partida P where P.PartSequencial in "
                                   "(select PartSequencial from Transaccion where CtaContable = ?)") + rango + kOrden,
        QStringLiteral("select distinct P.PartSequencial, P.NumPartida, P.NumDocumento, P.FechaPartida, "
                       "P.DescripcionPartida from Transaccion T inner join Partida P on P.PartSequencial = "
                       "T.PartSequencial where T.CtaContable = ?") + rango + kOrden};
    if (!deConta().ConConta.isSqlite())
        sqls << kColumnas + QStringLiteral("Partida P where P.PartSequencial = any(array("
                                           "select PartSequencial from Transaccion where CtaContable = ?))") +
                    rango + kOrden;
    return pisoLista(sqls, valores, llaves, desacuerdo);
}

// The floor of the search by dates: the entries of the range through their
// date index that have a line, tested by "in" over the lines' key index or
// by a correlated "exists", or found by a join with each entry once.
double pisoFechas(const QDate& desde, const QDate& hasta, std::vector<qint64>* llaves, QString* desacuerdo)
{
    const QString rango = QStringLiteral("P.FechaPartida between ? and ?");
    const QStringList sqls{
        kColumnas + QStringLiteral("Partida P where ") + rango +
            QStringLiteral(" and P.PartSequencial in (select PartSequencial from Transaccion)") + kOrden,
        kColumnas + QStringLiteral("Partida P where ") + rango +
            QStringLiteral(" and exists (select 1 from Transaccion T where T.PartSequencial = P.PartSequencial)") +
            kOrden,
        QStringLiteral("select P.PartSequencial, P.NumPartida, P.NumDocumento, P.FechaPartida, P.DescripcionPartida "
                       "from Partida P inner join (select distinct PartSequencial from Transaccion) T "
                       "on T.PartSequencial = P.PartSequencial where ") + rango + kOrden};
    return pisoLista(sqls, {desde, hasta}, llaves, desacuerdo);
}

// The keys the program lists for a search, read into the list's model.
std::vector<qint64> lista(const ListaPartidas::Consulta& c, double* tiempo)
{
    QElapsedTimer t;
    t.start();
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
                double tPrograma = 0;
                std::vector<qint64> llavesPiso;
                QString desacuerdo;
                const double tPiso = pisoCuenta(cuenta, conRango, &llavesPiso, &desacuerdo);
                const std::vector<qint64> listadas =
                    lista(conRango ? ListaPartidas::PorCuenta(deConta().ConConta, cuenta, kDesde, kHasta)
                                   : ListaPartidas::PorCuenta(deConta().ConConta, cuenta),
                          &tPrograma);
                tiemposPiso.push_back(tPiso);
                tiemposPrograma.push_back(tPrograma);
                total += tPrograma;
                // The same entries in the same order.
                if (!desacuerdo.isEmpty() || listadas != llavesPiso || llavesPiso.empty()) {
                    state.SkipWithError(("las partidas listadas para " + cuenta.toStdString() + " no son las del piso " +
                                         desacuerdo.toStdString())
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

void BM_BuscaPorFechas(benchmark::State& state)
{
    abreLibroBalance(kLineas);
    const bool unMes = state.range(0) != 0;
    const QDate desde = unMes ? QDate(kLibroUltimoAnio, 6, 1) : kDesde;
    const QDate hasta = unMes ? QDate(kLibroUltimoAnio, 6, 30) : kHasta;
    std::vector<double> tiemposPrograma, tiemposPiso;
    qint64 entradas = 0;
    for (auto _ : state) {
        double total = 0;
        for (int ronda = 0; ronda < kRondas; ++ronda) {
            std::vector<qint64> llavesPiso;
            QString desacuerdo;
            const double tPiso = pisoFechas(desde, hasta, &llavesPiso, &desacuerdo);
            double tPrograma = 0;
            const std::vector<qint64> listadas =
                lista(ListaPartidas::PorFechas(deConta().ConConta, desde, hasta), &tPrograma);
            if (!desacuerdo.isEmpty() || listadas != llavesPiso || listadas.empty()) {
                state.SkipWithError(("las partidas listadas no son las del piso " + desacuerdo.toStdString()).c_str());
                return;
            }
            tiemposPiso.push_back(tPiso);
            tiemposPrograma.push_back(tPrograma);
            total += tPrograma;
            entradas = qint64(listadas.size());
        }
        state.SetIterationTime(total);
    }
    const double mPrograma = mediana(tiemposPrograma);
    const double mPiso = mediana(tiemposPiso);
    state.counters["segundos"] = mPrograma;
    state.counters["piso_s"] = mPiso;
    state.counters["programa_sobre_piso"] = mPiso > 0 ? mPrograma / mPiso : 0;
    state.counters["entradas"] = double(entradas);
}

} // namespace

BENCHMARK(BM_BuscaPorFechas)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuscaPorCuenta)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
