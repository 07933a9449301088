// The opening of a connection to the accounting database as the program
// opens one, against the fastest opening of the same database an expert
// writes with the engine's own client, in the same run, on SQLite or, with
// VELKO_BENCH_PG, on PostgreSQL. The book is the demo municipality
// (velko-bench-conexion.db, or its database on the server), built once.
//
// The program: Connection::Open of a connection kept across the openings,
// as the program keeps ConConta, then Connection::Close. Timed is all of
// it: Qt's driver and its own statements, the program's settings of the
// session (on SQLite its functions, busy handler and two pragmas; on
// PostgreSQL its settings in one round trip) and the close.
//
// The reference, the same opening bare, then its close:
//  - SQLite: sqlite3_open_v2 of the same file for reading and writing, the
//    two pragmas the program's connection needs to behave as the program's
//    does (foreign_keys = ON, journal_mode = WAL, which reads the file's
//    header and its log), sqlite3_close; no function, busy handler or time
//    limit registered.
//  - PostgreSQL: PQconnectdbParams with the same server, port, database,
//    user and password, nothing else sent, PQfinish.
//
// An iteration is a round of 100 openings of each, by turns (which goes
// first changes every second opening); its time is the program's openings.
// Counters, medians per opening: abre_ms, ref_abre_ms, and their ratio
// razon; and extra_ms, the median of what each opening of the program took
// beyond the reference's opening next to it: on a server, where most of an
// opening is the server starting the session's process and that varies
// with the machine's load, what the program adds shows there best. The run fails when either side does not open (the program's
// connection not open after Open, the reference's status not good, or the
// journal mode not "wal").
#include "BenchLedger.h"
#include "platform/db/Connection.h"
#include "shell/DeConta.h"
#include "shell/DemoData.h"

#include <QElapsedTimer>
#include <QFile>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Openings of each side in a round; two at least, so that each side goes
// first once.
const int kPorRonda = std::max(2, talla(100));

// The bare opening of the same database through the engine's own client;
// opens and closes it, answering what went wrong (empty when it opened).
class AperturaDesnuda {
public:
    explicit AperturaDesnuda(const DataSource& ds)
        : sqlite_(ds.isSqlite()), archivo_(QFile::encodeName(ds.file)), host_(ds.host.toUtf8()),
          puerto_(QByteArray::number(ds.port)), base_(ds.database.toUtf8()), usuario_(ds.user.toUtf8()),
          clave_(ds.password.toUtf8())
    {
        // Only what names the server, the database and the user.
        const std::pair<const char*, const QByteArray*> claves[] = {
            {"host", &host_}, {"port", &puerto_}, {"dbname", &base_}, {"user", &usuario_}, {"password", &clave_}};
        for (const auto& [clave, valor] : claves) {
            if (valor->isEmpty())
                continue;
            claves_.push_back(clave);
            valores_.push_back(valor->constData());
        }
        claves_.push_back(nullptr);
        valores_.push_back(nullptr);
    }

    QString abreYCierra()
    {
        if (!sqlite_) {
            PGconn* pg = PQconnectdbParams(claves_.data(), valores_.data(), 0);
            const bool bien = PQstatus(pg) == CONNECTION_OK;
            const QString por = bien ? QString() : QString::fromUtf8(PQerrorMessage(pg));
            PQfinish(pg);
            return por;
        }
        sqlite3* db = nullptr;
        QString por;
        if (sqlite3_open_v2(archivo_.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            por = QString::fromUtf8(sqlite3_errmsg(db));
        } else if (sqlite3_exec(db, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr) != SQLITE_OK) {
            por = QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            sqlite3_stmt* modo = nullptr;
            if (sqlite3_prepare_v2(db, "PRAGMA journal_mode = WAL", -1, &modo, nullptr) != SQLITE_OK ||
                sqlite3_step(modo) != SQLITE_ROW)
                por = QString::fromUtf8(sqlite3_errmsg(db));
            else if (std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(modo, 0)), "wal") != 0)
                por = QStringLiteral("el libro no quedó en modo wal");
            sqlite3_finalize(modo);
        }
        sqlite3_close(db);
        return por;
    }

private:
    bool sqlite_;
    QByteArray archivo_, host_, puerto_, base_, usuario_, clave_;
    std::vector<const char*> claves_, valores_;
};

void BM_AbreConexion(benchmark::State& state)
{
    abreLibroCacheado(QStringLiteral("conexion"), 0,
                      [](Connection& c) { DemoData::seed(c, QDate(2026, 6, 15)); }, true);
    const DataSource ds = deConta().ConConta.dataSource();
    // Nothing else holds the book: each opening finds it as the program's
    // first connection of the day does.
    deConta().reset();
    Connection con(QStringLiteral("BenchAbreConexion"));
    con.setDataSource(ds);
    AperturaDesnuda referencia(ds);
    std::vector<double> programa, desnuda;
    QString error;
    try {
        int j = 0;
        for (auto _ : state) {
            if (!error.isEmpty())
                break;
            double ronda = 0;
            for (int i = 0; i < kPorRonda && error.isEmpty(); ++i, ++j) {
                auto delPrograma = [&] {
                    QElapsedTimer t;
                    t.start();
                    con.Open();
                    const bool abierta = con.State();
                    con.Close();
                    programa.push_back(segundos(t) * 1000);
                    ronda += programa.back();
                    if (!abierta)
                        error = QStringLiteral("el programa no abrió la conexión");
                };
                auto deLaReferencia = [&] {
                    QElapsedTimer t;
                    t.start();
                    const QString por = referencia.abreYCierra();
                    desnuda.push_back(segundos(t) * 1000);
                    if (!por.isEmpty())
                        error = QStringLiteral("la referencia no abrió la base: ") + por;
                };
                if ((j / 2) % 2 == 0)
                    delPrograma(), deLaReferencia();
                else
                    deLaReferencia(), delPrograma();
            }
            state.SetIterationTime(ronda / 1000);
        }
    } catch (const DbError& e) {
        error = e.description();
    }
    con.Close();
    if (!error.isEmpty()) {
        state.SkipWithError(error.toStdString().c_str());
        return;
    }
    if (programa.empty())
        return;
    const double abre = mediana(programa), ref = mediana(desnuda);
    std::vector<double> extra;
    for (size_t i = 0; i < programa.size() && i < desnuda.size(); ++i)
        extra.push_back(programa[i] - desnuda[i]);
    state.counters["aperturas"] = double(programa.size());
    state.counters["abre_ms"] = abre;
    state.counters["ref_abre_ms"] = ref;
    state.counters["razon"] = abre / ref;
    state.counters["extra_ms"] = mediana(extra);
}

} // namespace

BENCHMARK(BM_AbreConexion)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iteraciones(5));
