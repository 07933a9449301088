// The journal window's searches over the book of about 1,000,000 entry lines
// in six years (velko-bench-balance-1000000.db, or its database on
// PostgreSQL with VELKO_BENCH_PG), each against its floor in the same run:
//  - the program: the search's statement read into the list's model, as the
//    window fills its list (without the view);
//  - the floor: the same entries with the same columns (key, number,
//    document, date, description) in the same order, each field of every row
//    read, through the fastest of a few statements an expert would write for
//    the engine, read through the engine's own client (LectorNativo.h:
//    sqlite3, libpq). At each turn every statement is read once in every
//    form to choose the fastest; then that one and the program are timed one
//    read each, by turns which goes first.
// BM_BuscaPorCuenta/<modo>/<lineas>, the search by account, which runs at
// every keystroke in the account box: twelve accounts spread over the chart,
// each searched by turns with its floor, three rounds; without a range (modo
// 0), with the range of the whole book typed in "Fecha desde" and "Hasta"
// (modo 1), and the first keystroke of each account, its first character
// alone, a level-1 code without lines of its own (modo 2); over the book of
// 1,000,000 and of 3,000,000 lines.
// Counters: segundos_por_busqueda (median over the searches, target at most
// 0.1), piso_s (median of the floor), programa_sobre_piso and entradas (the
// entries listed, summed over the accounts).
// BM_BuscaPorFechas, the search by dates with no account: the whole book
// (Arg 0, three rounds) and one month (Arg 1, seven rounds), by turns with
// the floor;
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

const int kLineas = talla(1'000'000);
constexpr int kCuentas = 12;
constexpr int kRondas = 3;
const QDate kDesde(kLibroPrimerAnio, 1, 1);
const QDate kHasta(kLibroUltimoAnio, 12, 31);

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

// One read of a floor's statement in one form: every field of every row
// read and kept; the keys go to `llaves`. Its time in seconds.
double leePiso(const QString& sql, const QVariantList& valores, LectorNativo::Forma forma,
               std::vector<qint64>* llaves)
{
    QElapsedTimer t;
    t.start();
    std::vector<FilaPiso> filas;
    QByteArray textos;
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
    const double tiempo = segundos(t);
    llaves->clear();
    llaves->reserve(filas.size());
    for (const FilaPiso& f : filas)
        llaves->push_back(f.llave);
    return tiempo;
}

// A floor: the fastest of the statements `sqls` (each returning the list's
// columns in the list's order), each read once in every form libpq hands
// rows over, all of them giving the same entries (else `desacuerdo` says
// so). Once chosen, the floor is timed as the program is, one read a turn:
// the best of several reads against one read of the program would set
// the noise of a loaded machine against the program.
struct Piso {
    QString sql;
    QVariantList valores;
    LectorNativo::Forma forma = LectorNativo::Forma::FilaPorFila;
    // The statements its choice read, each once in every form.
    QStringList candidatas;

    // One timed read; the keys to `llaves`, a failure to `desacuerdo`.
    double lee(std::vector<qint64>* llaves, QString* desacuerdo) const
    {
        try {
            return leePiso(sql, valores, forma, llaves);
        } catch (const DbError& e) {
            *desacuerdo = QStringLiteral("el piso falló: ") + e.description();
            return 0;
        }
    }
};

Piso eligePiso(const QStringList& sqls, const QVariantList& valores, QString* desacuerdo)
{
    Piso elegido{sqls.value(0), valores, LectorNativo::Forma::FilaPorFila, sqls};
    double mejor = 1e9;
    std::vector<qint64> primeras;
    bool primera = true;
    for (const QString& sql : sqls) {
        for (const LectorNativo::Forma forma : LectorNativo::formas()) {
            const Piso piso{sql, valores, forma, sqls};
            std::vector<qint64> estas;
            const double tiempo = piso.lee(&estas, desacuerdo);
            if (!desacuerdo->isEmpty())
                return elegido;
            if (tiempo < mejor) {
                mejor = tiempo;
                elegido = piso;
            }
            if (primera)
                primeras = estas;
            else if (estas != primeras)
                *desacuerdo = QStringLiteral("las formas del piso no dan las mismas partidas");
            primera = false;
        }
    }
    return elegido;
}

const QString kColumnas = QStringLiteral(
    "select P.PartSequencial, P.NumPartida, P.NumDocumento, P.FechaPartida, P.DescripcionPartida from ");
const QString kOrden = QStringLiteral(" order by P.FechaPartida, P.PartSequencial");

// The floor of the search by account: the account's lines through their
// index and their entries by key, as a join with each entry once, as an
// "in", and on PostgreSQL as the array of keys.
Piso pisoCuenta(const QString& cuenta, bool conRango, QString* desacuerdo)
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
    return eligePiso(sqls, valores, desacuerdo);
}

// The floor of the search by dates: the entries of the range through their
// date index that have a line, tested by "in" over the lines' key index or
// by a correlated "exists", or found by a join with each entry once.
Piso pisoFechas(const QDate& desde, const QDate& hasta, QString* desacuerdo)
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
    return eligePiso(sqls, {desde, hasta}, desacuerdo);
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

// The floor's choice read again through the program's connection, every
// statement as many times as the choice read it, every row read.
void leeComoElPiso(const Piso& p)
{
    for (const QString& sql : p.candidatas)
        for (qsizetype k = 0; k < LectorNativo::formas().size(); ++k) {
            RowStream filas = deConta().ConConta.Stream(sql, p.valores);
            while (filas.next()) {
            }
        }
}

// The times of a benchmark's turns, program and floor, and the counters
// made of their medians.
struct Turnos {
    std::vector<double> programa, piso;

    // The program's read of a search and one read of its floor, the one
    // that goes first changing from turn to turn; both times kept, the
    // program's added to `total`, the floor's keys to `llavesPiso`. The
    // program's keys.
    std::vector<qint64> lee(const ListaPartidas::Consulta& c, const Piso& p, int turno, double* total,
                            std::vector<qint64>* llavesPiso, QString* desacuerdo)
    {
        double tPrograma = 0, tPiso = 0;
        if (turno % 2)
            tPiso = p.lee(llavesPiso, desacuerdo);
        std::vector<qint64> listadas = lista(c, &tPrograma);
        if (turno % 2 == 0)
            tPiso = p.lee(llavesPiso, desacuerdo);
        piso.push_back(tPiso);
        programa.push_back(tPrograma);
        *total += tPrograma;
        return listadas;
    }

    // `segundos` (the program's median), piso_s and programa_sobre_piso.
    void cuenta(benchmark::State& state, const char* segundos) const
    {
        const double mPrograma = mediana(programa);
        const double mPiso = mediana(piso);
        state.counters[segundos] = mPrograma;
        state.counters["piso_s"] = mPiso;
        state.counters["programa_sobre_piso"] = mPiso > 0 ? mPrograma / mPiso : 0;
    }
};

void BM_BuscaPorCuenta(benchmark::State& state)
{
    const bool conRango = state.range(0) == 1;
    const bool primeraTecla = state.range(0) == 2;
    abreLibroBalance(talla(int(state.range(1))));
    QStringList cuentas = cuentasBuscadas();
    if (cuentas.size() != kCuentas) {
        state.SkipWithError("el libro no tiene catálogo en que buscar");
        return;
    }
    if (primeraTecla)
        for (QString& cuenta : cuentas)
            cuenta.truncate(1);
    const auto consulta = [&](const QString& cuenta) {
        return conRango ? ListaPartidas::PorCuenta(deConta().ConConta, cuenta, kDesde, kHasta)
                        : ListaPartidas::PorCuenta(deConta().ConConta, cuenta);
    };
    // Each account's floor chosen before the rounds and the program's search
    // read once beside it, so that neither side is timed on a cache the
    // other warmed for it. On PostgreSQL each side reads through a server
    // process of its own, whose first reads of the server's shared buffers
    // cost it a page fault each, several times the read itself on a loaded
    // machine: both start afresh with the benchmark (the program's
    // connection opens with the book), the floor's choice is read again
    // through the program's connection, and which side reads an account
    // first, on a cold cache, changes from one account to the next.
    LectorNativo::cierra();
    std::vector<Piso> pisos;
    for (int i = 0; i < cuentas.size(); ++i) {
        const QString& cuenta = cuentas.at(i);
        QString desacuerdo;
        double t = 0;
        if (i % 2)
            lista(consulta(cuenta), &t);
        pisos.push_back(pisoCuenta(cuenta, conRango, &desacuerdo));
        leeComoElPiso(pisos.back());
        if (i % 2 == 0)
            lista(consulta(cuenta), &t);
        if (!desacuerdo.isEmpty()) {
            state.SkipWithError(desacuerdo.toStdString().c_str());
            return;
        }
    }
    Turnos turnos;
    qint64 entradas = 0;
    for (auto _ : state) {
        double total = 0;
        entradas = 0;
        for (int ronda = 0; ronda < kRondas; ++ronda) {
            for (int i = 0; i < cuentas.size(); ++i) {
                const QString& cuenta = cuentas.at(i);
                std::vector<qint64> llavesPiso;
                QString desacuerdo;
                const std::vector<qint64> listadas =
                    turnos.lee(consulta(cuenta), pisos.at(size_t(i)), ronda + i, &total, &llavesPiso, &desacuerdo);
                // The same entries in the same order (a whole code finds some).
                if (!desacuerdo.isEmpty() || listadas != llavesPiso || (llavesPiso.empty() && !primeraTecla)) {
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
    turnos.cuenta(state, "segundos_por_busqueda");
    state.counters["entradas"] = double(entradas / kRondas);
}

void BM_BuscaPorFechas(benchmark::State& state)
{
    abreLibroBalance(kLineas);
    const bool unMes = state.range(0) != 0;
    const QDate desde = unMes ? QDate(kLibroUltimoAnio, 6, 1) : kDesde;
    const QDate hasta = unMes ? QDate(kLibroUltimoAnio, 6, 30) : kHasta;
    // A month's search is short: more rounds for a steadier median.
    const int rondas = unMes ? 7 : kRondas;
    // The floor chosen and the program's search read once before the rounds.
    QString eleccion;
    const Piso piso = pisoFechas(desde, hasta, &eleccion);
    double calentamiento = 0;
    lista(ListaPartidas::PorFechas(deConta().ConConta, desde, hasta), &calentamiento);
    if (!eleccion.isEmpty()) {
        state.SkipWithError(eleccion.toStdString().c_str());
        return;
    }
    Turnos turnos;
    qint64 entradas = 0;
    for (auto _ : state) {
        double total = 0;
        for (int ronda = 0; ronda < rondas; ++ronda) {
            std::vector<qint64> llavesPiso;
            QString desacuerdo;
            const std::vector<qint64> listadas = turnos.lee(ListaPartidas::PorFechas(deConta().ConConta, desde, hasta),
                                                            piso, ronda, &total, &llavesPiso, &desacuerdo);
            if (!desacuerdo.isEmpty() || listadas != llavesPiso || listadas.empty()) {
                state.SkipWithError(("las partidas listadas no son las del piso " + desacuerdo.toStdString()).c_str());
                return;
            }
            entradas = qint64(listadas.size());
        }
        state.SetIterationTime(total);
    }
    turnos.cuenta(state, "segundos");
    state.counters["entradas"] = double(entradas);
}

} // namespace

BENCHMARK(BM_BuscaPorFechas)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuscaPorCuenta)
    ->ArgsProduct({{0, 1, 2}, {1'000'000, 3'000'000}})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
