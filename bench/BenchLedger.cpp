/*
 * Builds, caches and measures the benchmarks' test ledgers. A book is written under a temporary
 * name, either into a SQLite file in the temporary directory or, when VELKO_BENCH_PG is set and
 * the caller allows it, into a PostgreSQL database. Alongside it goes a table recording its asked
 * size, counts and debit total; the book then takes its final name, and a later run reuses it only
 * while that record still matches the contents. Copies serve benchmarks that change a book, and
 * peak memory is read from the process's status under /proc. The floor runs plain SQL sums per
 * account and date window on its own connection, in two forms checked against each other, as the
 * reference the program's sums are compared with.
 */
#include "BenchLedger.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/DeConta.h"
#include "shell/Schema.h"

#include <QDate>
#include <algorithm>
#include <cstdlib>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <optional>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

// 5 x 4 x 3 x 2 x 4 = 480 leaves under 5 + 20 + 60 + 120 groups: 685 codes.
QStringList buildChart(Connection& c, QStringList* leaves)
{
    QStringList all;
    // Every account takes its level-1 digit times ten as TipoCta (10 to 50), and only level-5
    // accounts are operable.
    const char* ins = "INSERT INTO Catalogo (CtaContable, CtaMayor, NombreCta, NivelCuenta, Operable, TipoCta) "
                      "VALUES (?, ?, ?, ?, ?, ?)";
    for (int a = 1; a <= 5; ++a) {
        const QString l1 = QString::number(a);
        // Level-1 accounts have an empty CtaMayor; each deeper account names its parent.
        c.ExecuteAction(ins, {l1, "", "Cuenta " + l1, 1, 0, a * 10});
        all << l1;
        for (int b = 1; b <= 4; ++b) {
            const QString l2 = l1 + QString::number(b);
            c.ExecuteAction(ins, {l2, l1, "Cuenta " + l2, 2, 0, a * 10});
            all << l2;
            for (int d = 1; d <= 3; ++d) {
                const QString l3 = l2 + QString::number(d);
                c.ExecuteAction(ins, {l3, l2, "Cuenta " + l3, 3, 0, a * 10});
                all << l3;
                for (int e = 1; e <= 2; ++e) {
                    // Level 4 appends a three-digit number and level 5 a two-digit one, giving
                    // codes such as 1, 11, 111, 111001, 11100101.
                    const QString l4 = l3 + QStringLiteral("%1").arg(e, 3, 10, QChar('0'));
                    c.ExecuteAction(ins, {l4, l3, "Cuenta " + l4, 4, 0, a * 10});
                    all << l4;
                    // leaves must point to a list: each level-5 code is appended to it, after
                    // whatever it already holds, with no null check.
                    for (int f = 1; f <= 4; ++f) {
                        const QString l5 = l4 + QStringLiteral("%1").arg(f, 2, 10, QChar('0'));
                        c.ExecuteAction(ins, {l5, l4, "Cuenta " + l5, 5, 1, a * 10});
                        all << l5;
                        *leaves << l5;
                    }
                }
            }
        }
    }
    // All 685 codes, in insertion order, with each parent before its children.
    return all;
}

namespace {
// Reads a field's value in kB from the process's status; for example, "VmRSS:   5120 kB" gives
// 5120. It returns -1 when the file cannot be read or no line starts with the field.
long estadoKb(const char* campo)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& linea : f.readAll().split('\n'))
        if (linea.startsWith(campo))
            return linea.mid(int(qstrlen(campo))).trimmed().split(' ').value(0).toLong();
    return -1;
}
} // namespace

MedidaMemoria::MedidaMemoria()
{
    // Writing 5 to clear_refs makes Linux reset the peak resident size to the current one, so the
    // peak read later covers only what follows; if the write fails, the peak may be older.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
    // -1 when the status cannot be read, which then makes crecimientoKb give -1.
    antes_ = estadoKb("VmRSS:");
}

long memoriaPicoKb() { return estadoKb("VmHWM:"); }

long MedidaMemoria::crecimientoKb() const
{
    const long pico = memoriaPicoKb();
    // Peak since construction minus the size at construction, for example 80000 - 50000 = 30000
    // kB; -1 when either reading failed.
    return pico < 0 || antes_ < 0 ? -1 : pico - antes_;
}

bool libroPequeno()
{
    // Read once per process; the variable being set at all, even to an empty value, selects the
    // small books.
    static const bool pequeno = std::getenv("VELKO_BENCH_PEQUENO") != nullptr;
    return pequeno;
}

// A hundredth of the size, never below 1: 250000 gives 2500, and 50 gives 1.
int talla(int real) { return libroPequeno() ? std::max(1, real / 100) : real; }

int iteraciones(int real) { return libroPequeno() ? 1 : real; }

// Taken by value, so sorting leaves the caller's vector alone; {4, 1, 3, 2} gives (2 + 3) / 2 =
// 2.5, and an empty vector gives 0.
double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : (n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2);
}

// Unlike the small-book switch, an empty VELKO_BENCH_PG counts as unset.
bool enPostgres() { return !qEnvironmentVariable("VELKO_BENCH_PG").isEmpty(); }

namespace {
// What a complete book records about itself, and what its contents give.
struct Registro {
    qint64 pedidas = -1;   // the size it was built for
    qint64 partidas = -1;
    qint64 lineas = -1;
    QString debitos;       // to the cent
    // Compares all four fields, the asked size included, so a book built for another size never
    // matches.
    bool operator==(const Registro&) const = default;
};

const QString kTablaRegistro = QStringLiteral("VelkoLibroDePrueba");

Registro contenido(Connection& c, qint64 pedidas)
{
    Registro r;
    // The asked size is copied in, not read, so comparing with the stored record checks it against
    // what the book was built for.
    r.pedidas = pedidas;
    r.partidas = c.scalar(QStringLiteral("select count(*) from Partida")).toLongLong();
    Recordset rs = c.Execute(QStringLiteral("select count(*) as n, sum(Debito) as d from Transaccion"));
    r.lineas = rs.integer(QStringLiteral("n"));
    // Rounded to cents and kept as text, so the comparison is exact on either engine.
    r.debitos = rs.money(QStringLiteral("d")).rounded(2).toDecimalString();
    return r;
}

std::optional<Registro> registrado(Connection& c)
{
    try {
        // Only the first row is read; an empty table gives no record.
        Recordset rs = c.Execute(QStringLiteral("select Pedidas, Partidas, Lineas, Debitos from ") + kTablaRegistro);
        if (rs.isEOF())
            return std::nullopt;
        return Registro{rs.integer(QStringLiteral("Pedidas")), rs.integer(QStringLiteral("Partidas")),
                        rs.integer(QStringLiteral("Lineas")), rs.text(QStringLiteral("Debitos"))};
    } catch (const DbError&) {
        return std::nullopt;   // no record: an old or unfinished book
    }
}

// The server's maintenance connection, for creating, renaming and dropping
// the books' databases.
DataSource servidor() { return DataSource::fromText(qEnvironmentVariable("VELKO_BENCH_PG")); }

DataSource fuentePostgres(const QString& base)
{
    QUrl url(qEnvironmentVariable("VELKO_BENCH_PG"));
    // The server, user and password of the maintenance connection are kept; only the URL's path
    // becomes the book's database.
    url.setPath(QLatin1Char('/') + base);
    return DataSource::fromText(url.toString());
}

// Database names come from the benchmarks' own book names, never from input.
QString nombrePostgres(const QString& nombre)
{
    // For example, "balance-250000" gives "velko_bench_balance_250000".
    QString n = QStringLiteral("velko_bench_") + nombre;
    n.replace(QLatin1Char('-'), QLatin1Char('_'));
    return n;
}

bool existePostgres(Connection& admin, const QString& base)
{
    return admin.scalar(QStringLiteral("select count(*) from pg_database where datname = ?"), {base}).toInt() > 0;
}

// A statement on the books' databases: the text with each "%I" replaced
// by a database's name, quoted by the server.
QString sobreBases(Connection& admin, const QString& plantilla, const QStringList& bases)
{
    QString sql = QStringLiteral("select format(?::text");
    QVariantList valores{plantilla};
    for (const QString& base : bases) {
        sql += QStringLiteral(", ?::text");
        valores << base;
    }
    return admin.scalar(sql + QLatin1Char(')'), valores).toString();
}

// Drops a book's database, when there is one, for a role that may create
// databases without being a superuser. The benchmark's own sessions on it,
// of the same role, are ended first; the drop itself then ends a worker of
// the server's autovacuum there and waits for the sessions to go. DROP ...
// WITH (FORCE) would end them all, but it refuses a role that is not a
// superuser whenever the autovacuum is at work on the database, as it often
// is right after a book was written. A session of another role still there
// makes the drop fail with the server's words.
void quitaBase(Connection& admin, const QString& base)
{
    // Counted so the statement yields one row; the admin connection's own session is left alone.
    admin.scalar(QStringLiteral("select count(pg_terminate_backend(pid)) from pg_stat_activity where datname = ? "
                                "and usename = current_user and pid <> pg_backend_pid()"),
                 {base});
    admin.ExecuteAction(sobreBases(admin, QStringLiteral("DROP DATABASE IF EXISTS %I"), {base}));
}
} // namespace

// Empty when the book's record matches what it holds for this size; otherwise the message gives
// the counts found and those recorded.
QString difiereDelRegistro(Connection& c, qint64 lineas)
{
    const std::optional<Registro> r = registrado(c);
    if (!r)
        return QStringLiteral("el libro no tiene su registro");
    const Registro hay = contenido(c, lineas);
    if (r->pedidas != lineas || !(*r == hay))
        return QStringLiteral("el libro tiene %1 partidas y %2 líneas que suman %3; su registro dice %4, %5 y %6")
            .arg(hay.partidas)
            .arg(hay.lineas)
            .arg(hay.debitos)
            .arg(r->partidas)
            .arg(r->lineas)
            .arg(r->debitos);
    return QString();
}

namespace {
QString archivoDelLibro(const QString& nombre)
{
    // For example, "balance-250000" gives <temp>/velko-bench-balance-250000.db.
    return QDir::tempPath() + QStringLiteral("/velko-bench-") + nombre + QStringLiteral(".db");
}

void quitaArchivo(const QString& f)
{
    // Removes the database together with SQLite's write-ahead log, shared-memory and
    // rollback-journal side files; a missing file just makes QFile::remove return false.
    for (const char* sufijo : {"", "-wal", "-shm", "-journal"})
        QFile::remove(f + QLatin1String(sufijo));
}
} // namespace

DataSource copiaDelLibro(const QString& nombre, const QString& copia)
{
    // The engine is that of the book now open, so a book must be open before it is copied.
    const bool pg = !deConta().ConConta.dataSource().isSqlite();
    // Every connection closes first: PostgreSQL will not use a database with sessions as a
    // template, and a SQLite book's log is then in its file. The caller must open the returned
    // source itself.
    deConta().reset();
    DataSource ds;
    if (pg) {
        Connection admin(QStringLiteral("admin-bench"));
        admin.setDataSource(servidor());
        const QString base = nombrePostgres(copia);
        // A copy left by an earlier run is dropped so the name is free.
        quitaBase(admin, base);
        admin.ExecuteAction(sobreBases(admin, QStringLiteral("CREATE DATABASE %I TEMPLATE %I"), {base, nombrePostgres(nombre)}));
        return fuentePostgres(base);
    }
    ds.file = archivoDelLibro(copia);
    // QFile::copy does not overwrite, so the old copy and its side files go first.
    quitaArchivo(ds.file);
    if (!QFile::copy(archivoDelLibro(nombre), ds.file))
        throw DbError(QStringLiteral("No se pudo copiar el libro ") + nombre);
    return ds;
}

void quitaCopia(const DataSource& copia)
{
    // The copy's own source, not the environment, decides the engine.
    if (copia.isSqlite()) {
        quitaArchivo(copia.file);
        return;
    }
    Connection admin(QStringLiteral("admin-bench"));
    admin.setDataSource(servidor());
    quitaBase(admin, copia.database);
}

void abreLibroCacheado(const QString& nombre, qint64 lineas, const std::function<void(Connection&)>& construye,
                       bool admitePostgres, bool alDia)
{
    // PostgreSQL only when the caller allows it and VELKO_BENCH_PG is set; otherwise a SQLite
    // file.
    const bool pg = admitePostgres && enPostgres();
    Connection admin(QStringLiteral("admin-bench"));
    DataSource final, parcial;
    const QString base = nombrePostgres(nombre);
    const QString baseParcial = base + QStringLiteral("_parcial");
    const QString archivo = archivoDelLibro(nombre);
    const QString archivoParcial = archivo + QStringLiteral(".parcial");
    bool existe = false;
    // The admin connection is opened only for PostgreSQL; on SQLite it stays unused.
    if (pg) {
        admin.setDataSource(servidor());
        admin.Open();
        final = fuentePostgres(base);
        parcial = fuentePostgres(baseParcial);
        existe = existePostgres(admin, base);
    } else {
        final.file = archivo;
        parcial.file = archivoParcial;
        existe = QFile::exists(archivo);
    }
    Connection& c = deConta().ConConta;
    if (existe) {
        deConta().configure(final, final);
        try {
            const std::optional<Registro> r = registrado(c);
            // Reused only with a record for this size that still matches the counts and debit
            // total; any DbError while checking falls through to a rebuild.
            if (r && r->pedidas == lineas && *r == contenido(c, lineas)) {
                if (alDia)
                    Schema::ensureAccounting(c);
                return;
            }
        } catch (const DbError&) {
        }
        // Closed before the book under this name is dropped or replaced.
        deConta().reset();
    }
    // Built afresh under the temporary name.
    if (pg) {
        // A partial book left by an interrupted run is removed first.
        quitaBase(admin, baseParcial);
        // template0 is needed to choose the encoding and collation; the C.UTF-8 collation orders
        // text by code point whatever the server's default.
        admin.ExecuteAction(sobreBases(admin,
                                       QStringLiteral("CREATE DATABASE %I TEMPLATE template0 ENCODING 'UTF8' "
                                                      "LC_COLLATE 'C.UTF-8' LC_CTYPE 'C.UTF-8'"),
                                       {baseParcial}));
    } else {
        quitaArchivo(archivoParcial);
    }
    deConta().configure(parcial, parcial);
    // The schema exists before construye writes into it.
    Schema::ensureAccounting(c);
    construye(c);
    const Registro r = contenido(c, lineas);
    // The record lives inside the book, so it travels with the book and with its copies.
    c.ExecuteAction(QStringLiteral("create table ") + kTablaRegistro +
                    QStringLiteral(" (Pedidas bigint, Partidas bigint, Lineas bigint, Debitos varchar(40))"));
    c.ExecuteAction(QStringLiteral("insert into ") + kTablaRegistro +
                        QStringLiteral(" (Pedidas, Partidas, Lineas, Debitos) values (?, ?, ?, ?)"),
                    {r.pedidas, r.partidas, r.lineas, r.debitos});
    // The book's own tables: the whole database's would warn, for a role
    // that is not a superuser, of every shared catalog it may not analyze.
    if (pg)
        c.ExecuteAction(QStringLiteral("analyze ") +
                        c.scalar(QStringLiteral("select string_agg(format('%I', tablename), ', ') from pg_tables "
                                                "where schemaname = current_schema()"))
                            .toString());
    // All connections close so that PostgreSQL can rename the database and SQLite's log reaches
    // the file.
    deConta().reset();
    if (pg) {
        // The final name is freed first and given only to a finished book; an interrupted build
        // leaves just the partial one, which the next run removes.
        quitaBase(admin, base);
        admin.ExecuteAction(sobreBases(admin, QStringLiteral("ALTER DATABASE %I RENAME TO %I"), {baseParcial, base}));
    } else {
        // The last connection closed has written the log into the file.
        quitaArchivo(archivo);
        if (!QFile::rename(archivoParcial, archivo))
            throw DbError(QStringLiteral("No se pudo dar su nombre al libro ") + archivo);
    }
    // Opened under its final name, whether built or reused.
    deConta().configure(final, final);
    if (alDia)
        Schema::ensureAccounting(c);
}

// Even lines debit monto and odd ones credit it; the last line ignores monto and takes whatever
// balances neto. Amounts 100 and 40 over three lines give debit 100 (neto 100), credit 40 (neto
// 60), credit 60 (neto 0). With neto starting at zero, every entry balances.
LadoLinea ladoDeLinea(int i, int n, Money monto, Money& neto)
{
    LadoLinea l;
    if (i == n - 1) {
        l.debito = neto < Money() ? -neto : Money();
        l.credito = neto > Money() ? neto : Money();
    } else if (i % 2 == 0) {
        l.debito = monto;
    } else {
        l.credito = monto;
    }
    neto += l.debito - l.credito;
    return l;
}

static void escribeLibro(const LibroConApertura& libro, Connection& c);

void abreLibro(const LibroConApertura& libro)
{
    // The size is part of the name, for example "balance-250000", so each size is its own cached
    // book; PostgreSQL is allowed.
    abreLibroCacheado(QStringLiteral("%1-%2").arg(QLatin1String(libro.nombre)).arg(libro.lineas), libro.lineas,
                      [&libro](Connection& c) { escribeLibro(libro, c); }, true);
}

void escribeLibro(const LibroConApertura& libro, Connection& c)
{
    // The whole book goes in one transaction.
    c.BeginTrans();
    QStringList leaves;
    buildChart(c, &leaves);
    // The optional hook runs after the chart and before any entry.
    if (libro.prepara)
        libro.prepara(c);
    // Two prepared statements are reused for every entry and line.
    QSqlQuery partida(c.database());
    partida.prepare(QStringLiteral("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida) "
                                   "VALUES (?, ?, ?, ?)"));
    QSqlQuery linea(c.database());
    linea.prepare(QStringLiteral("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (?, ?, ?, ?)"));
    // A fixed seed makes the book come out the same on every build.
    QRandomGenerator rng(libro.semilla);
    int written = 0, key = 0;
    // key serves as both the entry's sequence and its document number; the date is bound as ISO
    // text.
    auto escribePartida = [&](const QString& tipo, const QDate& day, const QStringList& cuentas) {
        ++key;
        partida.addBindValue(key);
        partida.addBindValue(tipo);
        partida.addBindValue(QString::number(key));
        partida.addBindValue(day.toString(Qt::ISODate));
        partida.exec();
        Money neto;
        const int n = int(cuentas.size());
        for (int i = 0; i < n; ++i) {
            // Raw units are ten-thousandths, as the floor reads them, so every amount is a whole
            // number of cents from 0.01 to 99,999.99.
            const LadoLinea l = ladoDeLinea(i, n, Money::fromRaw(int64_t(rng.bounded(1, 10'000'000)) * 100), neto);
            linea.addBindValue(key);
            linea.addBindValue(cuentas[i]);
            linea.addBindValue(l.debito.toDouble());
            linea.addBindValue(l.credito.toDouble());
            linea.exec();
        }
        written += n;
    };
    QStringList apertura;
    // Every fifth leaf, 96 accounts, goes into one opening entry dated January 1 of each year;
    // these lines count toward the size too.
    for (int i = 0; i < leaves.size(); i += 5)
        apertura << leaves[i];
    for (int anio = libro.primerAnio; anio <= libro.ultimoAnio; ++anio)
        escribePartida(QStringLiteral("PI"), QDate(anio, 1, 1), apertura);
    const QDate primerDia(libro.primerAnio, 1, 1);
    // Days are counted inclusively; for example, 2023 to 2024 gives 365 + 366 = 731.
    const int dias = int(primerDia.daysTo(QDate(libro.ultimoAnio, 12, 31))) + 1;
    // Entries of 2 to 4 lines on random leaves, with repeats allowed, are written until the size
    // is reached; the last entry may overshoot it by up to 3 lines.
    while (written < libro.lineas) {
        QStringList cuentas;
        for (int i = 2 + rng.bounded(3); i > 0; --i)
            cuentas << leaves[rng.bounded(int(leaves.size()))];
        escribePartida(QStringLiteral("PD"), primerDia.addDays(rng.bounded(dias)), cuentas);
    }
    c.CommitTrans();
}

void abreLibroBalance(int lineas) { abreLibro({"balance", lineas, kLibroPrimerAnio, kLibroUltimoAnio, 4242}); }

// A separate plain Qt connection to the open book, so the floor's statements bypass the program's
// connection; it is reused while the book's place stays the same.
QSqlDatabase conexionPiso()
{
    static const QString kNombre = QStringLiteral("PisoCrudo");
    static QString abierta;
    const DataSource& ds = deConta().ConConta.dataSource();
    // The place is the file for SQLite and the connection text otherwise.
    const QString donde = ds.isSqlite() ? ds.file : ds.connectionText();
    if (QSqlDatabase::contains(kNombre) && abierta == donde)
        return QSqlDatabase::database(kNombre);
    // A connection to another book is closed and removed before its name is reused.
    if (QSqlDatabase::contains(kNombre)) {
        QSqlDatabase::database(kNombre).close();
        QSqlDatabase::removeDatabase(kNombre);
    }
    QSqlDatabase db;
    if (ds.isSqlite()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kNombre);
        db.setDatabaseName(ds.file);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), kNombre);
        db.setHostName(ds.host);
        db.setPort(ds.port);
        db.setDatabaseName(ds.database);
        db.setUserName(ds.user);
        db.setPassword(ds.password);
    }
    if (!db.open())
        throw DbError(QStringLiteral("El piso no pudo abrir la base: ") + db.lastError().text());
    abierta = donde;
    return db;
}

namespace {

// Runs the floor's statement and reads every row: Debito and Credito per
// line account and window, the window either a column ("Ventana") or a
// suffix of the sums' names (Debito0, Credito0 ...). On SQLite the sums are
// whole ten-thousandths; on PostgreSQL exact decimals.
QMap<QPair<QString, int>, ModConta::DebitoCredito> leePiso(QSqlDatabase db, const QString& sql,
                                                         const QVariantList& valores, const QVector<int>& columnas,
                                                         bool enteros)
{
    // Reads forward only, and with HighPrecision, so decimals arrive as text rather than doubles.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!q.prepare(sql))
        throw DbError(QStringLiteral("El piso no se pudo preparar: ") + q.lastError().text());
    // Dates go as ISO text, the way escribeLibro writes FechaPartida.
    for (const QVariant& v : valores)
        q.addBindValue(v.metaType().id() == QMetaType::QDate ? QVariant(v.toDate().toString(Qt::ISODate)) : v);
    if (!q.exec())
        throw DbError(QStringLiteral("El piso falló: ") + q.lastError().text());
    auto dinero = [enteros](const QVariant& v) {
        // A null sum is zero. On SQLite the integer is taken as raw ten-thousandths; elsewhere the
        // text is parsed exactly, and text that is not an amount throws.
        if (v.isNull())
            return Money();
        if (enteros)
            return Money::fromRaw(v.toLongLong());
        const std::optional<Money> m = Money::parse(v.toString());
        if (!m)
            throw DbError(QStringLiteral("El piso leyó una suma que no es cantidad: ") + v.toString());
        return *m;
    };
    QMap<QPair<QString, int>, ModConta::DebitoCredito> sumas;
    while (q.next()) {
        const QString cuenta = q.value(0).toString().trimmed();
        if (columnas.isEmpty()) {   // one row per account and window
            // A null window means a line in a gap between windows or an excluded opening entry.
            if (q.value(1).isNull())
                continue;
            // Rows whose trimmed account and window coincide are added together.
            sumas[{cuenta, q.value(1).toInt()}] += ModConta::DebitoCredito{dinero(q.value(2)), dinero(q.value(3))};
            continue;
        }
        for (int j = 0; j < columnas.size(); ++j) {   // one row per account
            // Window j's pair sits in columns 1 + 2j and 2 + 2j; a pair that is all null means no
            // line of that account falls in the window, so both forms give the same keys.
            const QVariant d = q.value(1 + 2 * j), c = q.value(2 + 2 * j);
            if (d.isNull() && c.isNull())
                continue;
            sumas[{cuenta, columnas[j]}] += ModConta::DebitoCredito{dinero(d), dinero(c)};
        }
    }
    return sumas;
}
} // namespace

double pisoPorVentanas(const QVector<ModConta::VentanaFechas>& ventanas, FilasPiso* filas)
{
    // The windows do not overlap: taken from the latest down, each line's
    // window is the first whose first day it reaches (one comparison per
    // window), a gap between two windows naming none. The range is that of
    // every window together.
    QVector<int> orden;
    // Windows without an end, or ending before they begin, are left out.
    for (int i = 0; i < ventanas.size(); ++i)
        if (ventanas[i].hasta.isValid() && !(ventanas[i].desde.isValid() && ventanas[i].desde > ventanas[i].hasta))
            orden << i;
    std::sort(orden.begin(), orden.end(), [&ventanas](int a, int b) { return ventanas[a].hasta > ventanas[b].hasta; });
    QString casos;
    QVariantList valores;
    QString filtros;   // the same windows as FILTERs of one row per account
    QVariantList valoresFiltros;
    QVector<int> columnas;
    QDate desde, hasta;
    bool sinInicio = false;
    for (int i : orden) {
        const ModConta::VentanaFechas& v = ventanas[i];
        // For windows 0 = January and 1 = March, March gives "when >= Mar 1 then 1". January ends
        // more than a day before March 1, so it first gives "when > Jan 31 then null" for
        // February, then "when >= Jan 1 then 0".
        if (desde.isValid() && v.hasta.addDays(1) < desde) {
            casos += QStringLiteral(" when A.FechaPartida > ? then null");
            valores << v.hasta;
        }
        casos += v.desde.isValid() ? QStringLiteral(" when A.FechaPartida >= ? then ")
                                   : QStringLiteral(" when A.FechaPartida <= ? then ");
        // Values are appended in the order their ? appear, as positional binding requires.
        valores << (v.desde.isValid() ? v.desde : v.hasta);
        QString filtro = QStringLiteral("A.FechaPartida between ? and ?");
        // A window without a first day is bounded below by 0001-01-01 in the filter.
        QVariantList valoresFiltro{v.desde.isValid() ? v.desde : QDate(1, 1, 1), v.hasta};
        if (v.sinAperturas) {
            // Opening entries (PI) in such a window give null, as if they fell outside it.
            casos += QStringLiteral("case when A.TipoDocumento <> ? then %1 end").arg(i);
            valores << QStringLiteral("PI");
            filtro += QStringLiteral(" and A.TipoDocumento <> ?");
            valoresFiltro << QStringLiteral("PI");
        } else {
            casos += QString::number(i);
        }
        filtros += QStringLiteral(", sum(B.Debito) filter (where %1), sum(B.Credito) filter (where %1)").arg(filtro);
        // Appended twice because the filter appears once for the debit sum and once for the credit
        // sum.
        valoresFiltros << valoresFiltro << valoresFiltro;
        columnas << i;
        if (!hasta.isValid())
            hasta = v.hasta;
        // A window open at the start covers everything earlier, so later windows in the order go
        // unused and the range has no lower bound.
        if (!v.desde.isValid()) {
            sinInicio = true;
            break;
        }
        desde = v.desde;
    }
    // Cleared first, so a call without usable windows leaves empty rows.
    if (filas)
        *filas = FilasPiso();
    // With nothing to measure, it returns 0 and runs no statement.
    if (casos.isEmpty())
        return 0;
    QString rango = QStringLiteral("A.FechaPartida <= ?");
    QVariantList valoresRango{hasta};
    if (!sinInicio) {
        rango += QStringLiteral(" and A.FechaPartida >= ?");
        valoresRango << desde;
    }
    // The range's values come last in both lists, since the WHERE follows the select list; in the
    // example above the range is January 1 to March 31.
    valores << valoresRango;
    valoresFiltros << valoresRango;
    QSqlDatabase db = conexionPiso();
    const bool sqlite = deConta().ConConta.isSqlite();
    struct Forma {
        QString sql;
        // Points at the local lists, so it is valid only within this call.
        const QVariantList* valores;
        QVector<int> columnas;   // empty: a row per account and window
    };
    QVector<Forma> formas;
    if (sqlite) {
        // Exact on SQLite: each amount as a whole number of ten-thousandths,
        // summed by SQLite's own integer sum.
        const QString select = QStringLiteral("select B.CtaContable, case") + casos +
            QStringLiteral(" end as Ventana, sum(cast(round(B.Debito * 10000) as integer)), "
                           "sum(cast(round(B.Credito * 10000) as integer)) from ");
        // 12.34 is summed as 123400. SQLite's cross join fixes two join orders: from the lines,
        // and from the entries through their date index, which must exist for the statement to
        // prepare.
        formas << Forma{select + QStringLiteral("Transaccion B cross join Partida A on A.PartSequencial = B.PartSequencial "
                                                "where ") + rango + QStringLiteral(" group by +B.CtaContable, Ventana"),
                        &valores, {}}
               << Forma{select + QStringLiteral("Partida A indexed by ix_partida_fecha cross join Transaccion B "
                                                "on B.PartSequencial = A.PartSequencial where ") +
                            rango + QStringLiteral(" group by +B.CtaContable, Ventana"),
                        &valores, {}};
    } else {
        // PostgreSQL sums decimals exactly; the second form gives one row per account with a
        // FILTERed pair per window, read through columnas.
        formas << Forma{QStringLiteral("select B.CtaContable, case") + casos +
                            QStringLiteral(" end as Ventana, sum(B.Debito), sum(B.Credito) from Partida A inner join "
                                           "Transaccion B on B.PartSequencial = A.PartSequencial where ") +
                            rango + QStringLiteral(" group by B.CtaContable, Ventana"),
                        &valores, {}}
               << Forma{QStringLiteral("select B.CtaContable") + filtros +
                            QStringLiteral(" from Partida A inner join Transaccion B on B.PartSequencial = "
                                           "A.PartSequencial where ") +
                            rango + QStringLiteral(" group by B.CtaContable"),
                        &valoresFiltros, columnas};
    }
    // Keeps the fastest form's time.
    double mejor = 1e9;
    bool primera = true;
    for (const Forma& forma : formas) {
        QElapsedTimer t;
        t.start();
        const QMap<QPair<QString, int>, ModConta::DebitoCredito> sumas =
            leePiso(db, forma.sql, *forma.valores, forma.columnas, sqlite);
        mejor = std::min(mejor, segundos(t));
        if (!filas)
            continue;
        // The first form's rows are the reference. Each later form must give equal sums and the
        // same number of keys, or desacuerdo names the difference, the last one found winning.
        if (primera) {
            filas->sumas = sumas;
            primera = false;
            continue;
        }
        for (auto it = sumas.cbegin(); it != sumas.cend(); ++it) {
            // A key missing from the reference reads as zero here; the size check below catches
            // it.
            const ModConta::DebitoCredito o = filas->sumas.value(it.key());
            if (o.debito != it.value().debito || o.credito != it.value().credito)
                filas->desacuerdo = QStringLiteral("las formas del piso difieren en %1").arg(it.key().first);
        }
        if (sumas.size() != filas->sumas.size())
            filas->desacuerdo = QStringLiteral("las formas del piso no dan las mismas cuentas");
    }
    return mejor;
}

QString difiereDelPiso(const ModConta::SumasPorCuenta& programa, const FilasPiso& piso)
{
    // A disagreement between the floor's forms is reported before any comparison.
    if (!piso.desacuerdo.isEmpty())
        return piso.desacuerdo;
    int vistas = 0;
    // Window indexes line up because the floor's case values are the windows' original indexes.
    for (int cuenta = 0; cuenta < programa.cuentas.size(); ++cuenta)
        for (int v = 0; v < programa.ventanas; ++v) {
            const ModConta::DebitoCredito& p = programa.at(cuenta, v);
            const QPair<QString, int> clave{programa.cuentas.at(cuenta), v};
            // A missing row is acceptable only where the program's sums are zero too.
            if (!piso.sumas.contains(clave)) {
                if (!p.debito.isZero() || !p.credito.isZero())
                    return QStringLiteral("el piso no tiene %1 en la ventana %2").arg(clave.first).arg(v);
                continue;
            }
            ++vistas;
            const ModConta::DebitoCredito& f = piso.sumas.value(clave);
            if (p.debito != f.debito || p.credito != f.credito)
                return QStringLiteral("%1 en la ventana %2: programa %3/%4, piso %5/%6")
                    .arg(clave.first)
                    .arg(v)
                    .arg(p.debito.toDecimalString(), p.credito.toDecimalString(), f.debito.toDecimalString(),
                         f.credito.toDecimalString());
        }
    // Every floor row must have been met; more rows means accounts or windows the program lacks.
    if (vistas != piso.sumas.size())
        return QStringLiteral("el piso tiene filas que el programa no tiene");
    return QString();
}

QHash<QString, QVector<ModConta::DebitoCredito>> pisoPorPrefijo(const FilasPiso& piso, int ventanas,
                                                                const QStringList& codigos)
{
    QHash<QString, QVector<ModConta::DebitoCredito>> out;
    // Each listed code, trimmed for matching but kept as given for the key, collects every floor
    // row whose account begins with it. For example, "11" takes 11100101 and 11100102; an empty
    // code gets zeros, and windows at or beyond ventanas are dropped.
    for (const QString& listado : codigos) {
        QVector<ModConta::DebitoCredito> total(ventanas);
        const QString code = listado.trimmed();
        // The whole map is scanned once per code.
        for (auto it = piso.sumas.cbegin(); it != piso.sumas.cend(); ++it)
            if (!code.isEmpty() && it.key().first.startsWith(code) && it.key().second < ventanas)
                total[it.key().second] += it.value();
        out.insert(listado, total);
    }
    return out;
}
