// The upgrade of a book an earlier program left (version 3) of 3,000,000
// entry lines, on SQLite or, with VELKO_BENCH_PG, on PostgreSQL: the
// program's routine (Schema::ensureAccounting, followed as the start-up
// window follows it) against the reference an expert would write, in the
// same run, each on a fresh copy of the cached book, checked before use.
//
// The reference: on PostgreSQL the one ALTER TABLE that adds the numbered
// key, its scan unsynchronised so that it reads the rows in their order,
// through libpq; on SQLite the minimal rebuild of the table through
// the sqlite3 API (new table, one INSERT ... SELECT in row order, drop,
// rename, indexes), each in one transaction that also records the version.
// The run fails when the program's lines, numbers included, differ from
// the reference's.
//
// Counters: the times (programa_s, referencia_s, razon) and the disk each
// took beyond the book's own size: at its peak while it ran (sampled every
// few milliseconds) and once done, the program's connection still open as
// a running program keeps it (SQLite: the file and its write-ahead log;
// PostgreSQL: the database's size, and the write-ahead log written).
#include "BenchLedger.h"
#include "platform/db/ClavesLibpq.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStream.h"
#include "shell/DeConta.h"
#include "shell/Schema.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <atomic>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <thread>

namespace {

const int kLineas = talla(3'000'000);

QString nombreLibro() { return QStringLiteral("actualiza-v3-%1").arg(kLineas); }

// The book as the program of version 3 left it: entries of three lines (two
// debits and the credit that balances them) in the order they were written,
// the lines without a number of their own, with that version's indexes.
void escribeVersion3(Connection& c)
{
    const int antes = c.CommandTimeout();
    c.setCommandTimeout(3600);
    const bool pg = !c.isSqlite();
    c.BeginTrans();
    c.ExecuteAction(QStringLiteral("DROP TABLE Transaccion"));
    c.ExecuteAction(pg ? QStringLiteral("CREATE TABLE Transaccion (PartSequencial BIGINT NOT NULL, CtaContable "
                                        "VARCHAR(20) COLLATE \"C\" NOT NULL, Debito NUMERIC(19,4) NOT NULL DEFAULT 0, "
                                        "Credito NUMERIC(19,4) NOT NULL DEFAULT 0)")
                       : QStringLiteral("CREATE TABLE Transaccion (PartSequencial INTEGER NOT NULL, CtaContable TEXT "
                                        "NOT NULL, Debito REAL NOT NULL DEFAULT 0, Credito REAL NOT NULL DEFAULT 0)"));
    const QString filas = pg ? QStringLiteral("(SELECT i::bigint AS g FROM generate_series(0, ? - 1) i) n")
                             : QStringLiteral("(WITH RECURSIVE n(g) AS (SELECT 0 UNION ALL SELECT g + 1 FROM n WHERE "
                                              "g < ? - 1) SELECT g FROM n)");
    c.ExecuteAction(QStringLiteral("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) "
                                   "SELECT 1 + g / 3, '5' || (1000000 + (g * 7919) % 480), "
                                   "CASE g % 3 WHEN 0 THEN (g % 9973 + 1) * 1.25 WHEN 1 THEN (g % 7919 + 1) * 0.5 "
                                   "ELSE 0 END, "
                                   "CASE g % 3 WHEN 2 THEN ((g - 2) % 9973 + 1) * 1.25 + ((g - 1) % 7919 + 1) * 0.5 "
                                   "ELSE 0 END FROM ") + filas,
                    {kLineas});
    c.ExecuteAction(QStringLiteral("CREATE INDEX ix_transaccion_part ON Transaccion (PartSequencial)"));
    c.ExecuteAction(QStringLiteral("CREATE INDEX ix_transaccion_cta ON Transaccion (CtaContable)"));
    c.ExecuteAction(QStringLiteral("UPDATE VelkoEsquema SET Version = 3"));
    c.CommitTrans();
    c.setCommandTimeout(antes);
}

// What a copy must be before an upgrade runs on it: the book as recorded,
// at version 3, its lines not numbered.
QString revisaCopia(Connection& c)
{
    if (const QString d = difiereDelRegistro(c, kLineas); !d.isEmpty())
        return d;
    if (Schema::installedVersion(c) != 3)
        return QStringLiteral("la copia no está en la versión 3");
    const QString numeradas =
        c.isSqlite() ? QStringLiteral("SELECT count(*) FROM pragma_table_info('Transaccion') WHERE name = 'IdTransaccion'")
                     : QStringLiteral("SELECT count(*) FROM information_schema.columns WHERE table_schema = "
                                      "current_schema() AND table_name = 'transaccion' AND column_name = 'idtransaccion'");
    if (c.scalar(numeradas).toInt() != 0)
        return QStringLiteral("las líneas de la copia ya están numeradas");
    return QString();
}

// Every line with its number, in the order of the numbers, as one digest
// (FNV-1a, 64 bits), and the count of lines.
struct Huella {
    quint64 h = 1469598103934665603ull;
    qint64 lineas = 0;
    bool operator==(const Huella&) const = default;
};

Huella huella(Connection& c)
{
    Huella r;
    RowStream filas = c.Stream(QStringLiteral("SELECT IdTransaccion, PartSequencial, CtaContable, Debito, Credito "
                                              "FROM Transaccion ORDER BY IdTransaccion"));
    while (filas.next()) {
        const QByteArray linea = (filas.text(0) + QLatin1Char('|') + filas.text(1) + QLatin1Char('|') + filas.text(2) +
                                  QLatin1Char('|') + filas.money(3).toDecimalString() + QLatin1Char('|') +
                                  filas.money(4).toDecimalString() + QLatin1Char('\n'))
                                     .toUtf8();
        for (const char b : linea)
            r.h = (r.h ^ quint8(b)) * 1099511628211ull;
        ++r.lineas;
    }
    return r;
}

// The disk a book takes: SQLite's file with its write-ahead log; on
// PostgreSQL the database's files, read through a connection of libpq.
class Disco {
public:
    explicit Disco(const DataSource& ds) : ds_(ds)
    {
        if (ds.isSqlite())
            return;
        const ClavesLibpq k(ds);
        pg_ = PQconnectdbParams(k.claves, k.valores, 0);
    }
    ~Disco() { PQfinish(pg_); }
    Disco(const Disco&) = delete;
    Disco& operator=(const Disco&) = delete;

    qint64 bytes() const
    {
        if (ds_.isSqlite())
            return QFileInfo(ds_.file).size() + QFileInfo(ds_.file + QStringLiteral("-wal")).size();
        return valor("SELECT pg_database_size(current_database())");
    }
    // How often a peak is looked for: a file's size costs nothing to read.
    int muestraMs() const { return ds_.isSqlite() ? 5 : 20; }
    // The position of the server's write-ahead log, in bytes.
    qint64 registro() const { return ds_.isSqlite() ? 0 : valor("SELECT pg_current_wal_lsn() - '0/0'::pg_lsn"); }

private:
    qint64 valor(const char* sql) const
    {
        PGresult* r = PQexec(pg_, sql);
        const qint64 v = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0)).toLongLong() : -1;
        PQclear(r);
        return v;
    }

    DataSource ds_;
    pg_conn* pg_ = nullptr;
};

// The largest size seen while something runs, sampled in a thread of its own.
class Pico {
public:
    explicit Pico(const Disco& d) : d_(d), pico_(d.bytes())
    {
        hilo_ = std::thread([this] {
            while (!fin_) {
                pico_ = std::max(pico_.load(), d_.bytes());
                QThread::msleep(d_.muestraMs());
            }
        });
    }
    ~Pico() { para(); }
    Pico(const Pico&) = delete;
    Pico& operator=(const Pico&) = delete;

    qint64 para()
    {
        if (hilo_.joinable()) {
            fin_ = true;
            hilo_.join();
            pico_ = std::max(pico_.load(), d_.bytes());
        }
        return pico_;
    }

private:
    const Disco& d_;
    std::atomic<qint64> pico_;
    std::atomic<bool> fin_{false};
    std::thread hilo_;
};

struct Medida {
    double segundos = 0;
    qint64 picoExtra = 0, finalExtra = 0, registro = 0;   // bytes
    Huella huella;
    QString error;
};

// Runs `corre` (which answers what went wrong, or nothing) on a copy,
// checked first through the program's connection, which stays open
// meanwhile as a running program's does: its time, the disk around it, and
// the digest of the lines it left.
Medida mide(const DataSource& ds, const std::function<QString(Connection&)>& corre)
{
    Medida m;
    Connection c(QStringLiteral("BenchActualiza"));
    c.setDataSource(ds);
    if (m.error = revisaCopia(c); !m.error.isEmpty())
        return m;
    const Disco disco(ds);
    const qint64 antes = disco.bytes(), registroAntes = disco.registro();
    {
        Pico pico(disco);
        QElapsedTimer t;
        t.start();
        m.error = corre(c);
        m.segundos = segundos(t);
        m.picoExtra = pico.para() - antes;
    }
    m.finalExtra = disco.bytes() - antes;
    m.registro = disco.registro() - registroAntes;
    if (m.error.isEmpty())
        m.huella = huella(c);
    return m;
}

// The program's upgrade, followed as the start-up window follows it.
Medida programa(const DataSource& ds)
{
    return mide(ds, [](Connection& c) {
        int avisos = 0;
        Schema::Seguimiento s;
        s.avisa = [&avisos](const Schema::Avance&) { ++avisos; };
        s.sigue = [] { return true; };
        if (Schema::ensureAccounting(c, nullptr, &s) != Schema::Resultado::Actualizada || avisos == 0)
            return QStringLiteral("el programa no actualizó la copia");
        return QString();
    });
}

const char* kReferenciaSqlite =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE TransaccionNueva (PartSequencial INTEGER NOT NULL, CtaContable TEXT NOT NULL, "
    "Debito REAL NOT NULL DEFAULT 0, Credito REAL NOT NULL DEFAULT 0, IdTransaccion INTEGER PRIMARY KEY AUTOINCREMENT);"
    "INSERT INTO TransaccionNueva (PartSequencial, CtaContable, Debito, Credito, IdTransaccion) "
    "SELECT PartSequencial, CtaContable, Debito, Credito, rowid FROM Transaccion ORDER BY rowid;"
    "DROP TABLE Transaccion;"
    "ALTER TABLE TransaccionNueva RENAME TO Transaccion;"
    "CREATE INDEX ix_transaccion_part ON Transaccion (PartSequencial);"
    "CREATE INDEX ix_transaccion_cta ON Transaccion (CtaContable);"
    "UPDATE VelkoEsquema SET Version = 4;"
    "COMMIT;";
const char* kReferenciaPostgres =
    "BEGIN;"
    "SET LOCAL synchronize_seqscans = off;"
    "ALTER TABLE Transaccion ADD COLUMN IdTransaccion INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY;"
    "UPDATE VelkoEsquema SET Version = 4;"
    "COMMIT;";

// The reference, through the engine's own client on a connection of its
// own, opened before it is timed.
Medida referencia(const DataSource& ds)
{
    sqlite3* lite = nullptr;
    pg_conn* pg = nullptr;
    if (ds.isSqlite()) {
        sqlite3_open_v2(ds.file.toUtf8().constData(), &lite, SQLITE_OPEN_READWRITE, nullptr);
    } else {
        const ClavesLibpq k(ds);
        pg = PQconnectdbParams(k.claves, k.valores, 0);
    }
    const Medida m = mide(ds, [lite, pg](Connection&) {
        if (lite) {
            char* falla = nullptr;
            QString error;
            if (sqlite3_exec(lite, kReferenciaSqlite, nullptr, nullptr, &falla) != SQLITE_OK)
                error = QStringLiteral("la referencia falló: ") + QString::fromUtf8(falla ? falla : sqlite3_errmsg(lite));
            sqlite3_free(falla);
            return error;
        }
        if (PQstatus(pg) != CONNECTION_OK)
            return QStringLiteral("la referencia no pudo abrir la copia: ") + QString::fromUtf8(PQerrorMessage(pg));
        PGresult* r = PQexec(pg, kReferenciaPostgres);
        const QString error = PQresultStatus(r) == PGRES_COMMAND_OK
                                  ? QString()
                                  : QStringLiteral("la referencia falló: ") + QString::fromUtf8(PQerrorMessage(pg));
        PQclear(r);
        return error;
    });
    sqlite3_close(lite);
    PQfinish(pg);
    return m;
}

double mib(qint64 bytes) { return double(bytes) / (1024.0 * 1024.0); }

void BM_ActualizacionLibro(benchmark::State& state)
{
    abreLibroCacheado(nombreLibro(), kLineas, escribeVersion3, true, false);
    Medida suma, sumaRef;
    int vueltas = 0;
    for (auto _ : state) {
        const DataSource copia = copiaDelLibro(nombreLibro(), nombreLibro() + QStringLiteral("-programa"));
        const Medida p = programa(copia);
        quitaCopia(copia);
        const DataSource copiaRef = copiaDelLibro(nombreLibro(), nombreLibro() + QStringLiteral("-referencia"));
        const Medida r = referencia(copiaRef);
        quitaCopia(copiaRef);
        const QString error = !p.error.isEmpty() ? p.error
                              : !r.error.isEmpty() ? r.error
                              : p.huella.lineas != kLineas
                                  ? QStringLiteral("el programa dejó %1 líneas de %2").arg(p.huella.lineas).arg(kLineas)
                              : !(p.huella == r.huella)
                                  ? QStringLiteral("el programa y la referencia no numeran igual las líneas")
                                  : QString();
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        state.SetIterationTime(p.segundos);
        for (auto [a, b] : {std::pair{&suma, &p}, std::pair{&sumaRef, &r}}) {
            a->segundos += b->segundos;
            a->picoExtra = std::max(a->picoExtra, b->picoExtra);
            a->finalExtra = std::max(a->finalExtra, b->finalExtra);
            a->registro = std::max(a->registro, b->registro);
        }
        ++vueltas;
    }
    if (vueltas == 0)
        return;
    state.counters["lineas"] = kLineas;
    state.counters["programa_s"] = suma.segundos / vueltas;
    state.counters["referencia_s"] = sumaRef.segundos / vueltas;
    state.counters["razon"] = suma.segundos / sumaRef.segundos;
    state.counters["disco_pico_mib"] = mib(suma.picoExtra);
    state.counters["disco_final_mib"] = mib(suma.finalExtra);
    state.counters["ref_disco_pico_mib"] = mib(sumaRef.picoExtra);
    state.counters["ref_disco_final_mib"] = mib(sumaRef.finalExtra);
    if (enPostgres()) {
        state.counters["registro_mib"] = mib(suma.registro);
        state.counters["ref_registro_mib"] = mib(sumaRef.registro);
    }
}

} // namespace

BENCHMARK(BM_ActualizacionLibro)->UseManualTime()->Unit(benchmark::kSecond)->Iterations(iteraciones(2));
