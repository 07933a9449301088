// The save and the delete of one journal entry as the journal window makes
// them, against the bare statements of the same writes, in the same run, on
// SQLite or, with VELKO_BENCH_PG, on PostgreSQL, over the demo municipality
// with about 30,000 entry lines more (velko-bench-partidas-30000.db, or its
// database on the server).
//
// The program: Partidas::GrabaNueva of an ordinary entry of four lines
// ("PD", a document number, a day of the month in process) through a
// GrabacionIncierta kept across saves, as the window keeps its own; and
// Partidas::Borra of such an entry as Partidas::Carga loaded it (the load is
// not timed), through a GrabacionIncierta of its own for deletes. Neither the
// window's checks before the change and its reads after it, nor the delivery
// of the audit row to the audit database (Partidas::EntregaBitacora), are
// timed: the reference writes the same pending audit row and no more.
//
// The reference, through the engine's own client on a connection of its own,
// each change one transaction with statements prepared once: the save takes
// the next key from ParametroCont.SeqPartidaActual and inserts the header,
// the lines and the pending audit row; the delete deletes the lines and the
// header and inserts the audit row, its document and total those of the entry
// as loaded. On SQLite, statement by statement between BEGIN IMMEDIATE and
// COMMIT. On PostgreSQL in two forms, by turns from entry to entry: statement
// by statement between BEGIN and COMMIT (the lines in one insert), and one
// statement whose data-modifying WITH clauses make every write; the faster
// form's median is the reference.
//
// The program works on one copy of the cached book, the reference on
// another, made afresh for the run: entry by entry, which goes first
// changing by turns, each saves the same entries, then deletes them. After
// the saves and again after the deletes the two copies must hold the same
// rows (the counter; the headers; the lines and their totals; the pending
// audit rows and their totals, their moment aside), else the run fails.
//
// Counters, medians per entry: graba_ms and ref_graba_ms with razon_graba,
// borra_ms and ref_borra_ms with razon_borra; on PostgreSQL each form's
// median as well (ref_*_sentencias_ms, ref_*_una_ms). An iteration is a round
// of 200 entries; its time is the program's saves and deletes.
#include "BenchLedger.h"
#include "journal/Partidas.h"
#include "platform/db/ClavesLibpq.h"
#include "platform/db/Connection.h"
#include "platform/db/GrabacionIncierta.h"
#include "platform/db/RowStream.h"
#include "shell/DeConta.h"
#include "shell/DemoData.h"
#include "shell/Inicio.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <vector>

namespace {

const int kLineas = talla(30'000);
// Entries of a round; two at least, so that each form of the reference on
// PostgreSQL saves one.
const int kPorRonda = std::max(2, talla(200));
// Its month is the month in process of the demo municipality.
const QDate kDiaBase(2026, 6, 15);
const QString kTipo = QStringLiteral("PD");

QString nombreLibro() { return QStringLiteral("partidas-%1").arg(kLineas); }

// Rows inserted a few hundred at a time, one statement each, every value bound.
class Lotes {
public:
    Lotes(Connection& c, const QString& tabla, const QStringList& columnas) : c_(c), tabla_(tabla), columnas_(columnas) {}
    void agrega(const QVariantList& fila)
    {
        valores_ << fila;
        if (++filas_ == 250)
            escribe();
    }
    // Writes the rows still held.
    void escribe()
    {
        if (filas_ == 0)
            return;
        const QString fila = QStringLiteral("(") +
                             QStringList(columnas_.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                             QStringLiteral(")");
        c_.ExecuteAction(QStringLiteral("insert into ") + tabla_ + QStringLiteral(" (") +
                             columnas_.join(QStringLiteral(", ")) + QStringLiteral(") values ") +
                             QStringList(filas_, fila).join(QStringLiteral(", ")),
                         valores_);
        valores_.clear();
        filas_ = 0;
    }

private:
    Connection& c_;
    QString tabla_;
    QStringList columnas_;
    QVariantList valores_;
    int filas_ = 0;
};

QStringList cuentasOperables(Connection& c)
{
    QStringList hojas;
    RowStream filas =
        c.Stream(QStringLiteral("select CtaContable from Catalogo where Operable = 1 order by CtaContable"));
    while (filas.next())
        hojas << filas.text(0);
    return hojas;
}

// The demo municipality, then entries of 2 to 4 lines on its operable
// accounts, on random days from January of the year before to the end of
// the month in process, with the counter after the last key.
void escribeLibro(Connection& c)
{
    DemoData::seed(c, kDiaBase);
    const QStringList hojas = cuentasOperables(c);
    qint64 llave = c.scalar(QStringLiteral("select max(PartSequencial) from Partida")).toLongLong();
    const QDate desde(kDiaBase.year() - 1, 1, 1);
    const int dias = int(desde.daysTo(QDate(kDiaBase.year(), kDiaBase.month(), kDiaBase.daysInMonth()))) + 1;
    QRandomGenerator rng(3141);
    c.BeginTrans();
    Lotes partidas(c, QStringLiteral("Partida"),
                   {QStringLiteral("PartSequencial"), QStringLiteral("TipoDocumento"), QStringLiteral("NumDocumento"),
                    QStringLiteral("FechaPartida"), QStringLiteral("DescripcionPartida"),
                    QStringLiteral("PosteadaDesde")});
    Lotes lineas(c, QStringLiteral("Transaccion"),
                 {QStringLiteral("PartSequencial"), QStringLiteral("CtaContable"), QStringLiteral("Debito"),
                  QStringLiteral("Credito")});
    for (int escritas = 0; escritas < kLineas;) {
        ++llave;
        partidas.agrega({llave, kTipo, QStringLiteral("L-%1").arg(llave), desde.addDays(rng.bounded(dias)),
                         QStringLiteral("Partida del libro"), Partidas::kOrigenContabilidad});
        const int n = 2 + int(rng.bounded(3));
        Money neto;
        for (int i = 0; i < n; ++i) {
            const LadoLinea l = ladoDeLinea(i, n, Money::fromRaw(int64_t(rng.bounded(1, 10'000'000)) * 100), neto);
            lineas.agrega({llave, hojas.at(int(rng.bounded(int(hojas.size())))), QVariant::fromValue(l.debito),
                           QVariant::fromValue(l.credito)});
        }
        escritas += n;
    }
    partidas.escribe();
    lineas.escribe();
    c.ExecuteAction(QStringLiteral("update ParametroCont set SeqPartidaActual = ?"), {llave});
    c.CommitTrans();
}

// An entry of the run: the j-th, of four lines on accounts taken in turn,
// two debits and the two credits that balance them.
struct Entrada {
    Partidas::Encabezado encabezado;
    QVector<Partidas::Linea> lineas;
    Money debitos;
};

Entrada entrada(int j, const QStringList& hojas)
{
    Entrada en;
    en.encabezado.tipo = kTipo;
    en.encabezado.nombreTipo = QStringLiteral("Partida de Diario");
    en.encabezado.numero = QStringLiteral("B-%1").arg(j + 1);
    const QDate mes(kDiaBase.year(), kDiaBase.month(), 1);
    en.encabezado.fecha = mes.addDays(j % mes.daysInMonth());
    en.encabezado.descripcion = QStringLiteral("Partida de prueba %1").arg(j + 1);
    const Money a = Money::fromRaw((1000 + qint64(j) * 7919 % 900'000) * 2500);
    const Money b = Money::fromRaw((1 + qint64(j) * 104'729 % 500'000) * 100);
    const qsizetype n = hojas.size();
    for (int i = 0; i < 4; ++i)
        en.lineas.append({hojas.at((qsizetype(j) * 4 + i * 7) % n), i == 0 ? a : i == 1 ? b : Money(),
                          i == 2 ? a : i == 3 ? b : Money()});
    en.debitos = a + b;
    return en;
}

// The audit row's moment, as the program writes it.
QString ahora() { return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }

double ms(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The reference's writes through the engine's own client (see the top).
class Referencia {
public:
    enum Forma { Sentencias = 0, Una = 1 };

    explicit Referencia(const DataSource& ds)
    {
        if (ds.isSqlite())
            abreSqlite(ds.file);
        else
            abrePostgres(ds);
    }
    ~Referencia()
    {
        for (sqlite3_stmt* s : sentencias_)
            sqlite3_finalize(s);
        sqlite3_close(lite_);
        PQfinish(pg_);
    }
    Referencia(const Referencia&) = delete;
    Referencia& operator=(const Referencia&) = delete;

    // The key the save took, or 0 with the reason in error().
    qint64 graba(const Entrada& en, Forma forma) { return lite_ ? grabaSqlite(en) : grabaPostgres(en, forma); }
    bool borra(qint64 llave, const Entrada& en, Forma forma)
    {
        return lite_ ? borraSqlite(llave, en) : borraPostgres(llave, en, forma);
    }
    const QString& error() const { return error_; }

private:
    // ---- SQLite ----
    enum { Begin, Commit, Llave, Partida, Linea, Bitacora, BorraLineas, BorraPartida, kSentencias };

    void abreSqlite(const QString& archivo)
    {
        if (sqlite3_open_v2(archivo.toUtf8().constData(), &lite_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("La referencia no pudo abrir ") + archivo);
        // As the program's connection: its waits, its pragmas (the log mode
        // stays with the file).
        sqlite3_busy_timeout(lite_, 30'000);
        sqlite3_exec(lite_, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
        const char* sql[kSentencias] = {
            "BEGIN IMMEDIATE",
            "COMMIT",
            "update ParametroCont set SeqPartidaActual = SeqPartidaActual + 1 returning SeqPartidaActual",
            "insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, DescripcionPartida, "
            "PosteadaDesde) values (?, ?, ?, ?, ?, ?)",
            "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) values (?, ?, ?, ?)",
            "insert into BitacoraPendiente (CodModulo, Usuario, CodAccion, DirIp, Computadora, NoDoc, TipoDoc, "
            "ValorActual, ValorAnterior, FechaRegistro) values (?, ?, ?, ?, ?, ?, ?, ?, null, ?)",
            "delete from Transaccion where PartSequencial = ?",
            "delete from Partida where PartSequencial = ?",
        };
        for (int i = 0; i < kSentencias; ++i)
            if (sqlite3_prepare_v3(lite_, sql[i], -1, SQLITE_PREPARE_PERSISTENT, &sentencias_[i], nullptr) != SQLITE_OK)
                throw DbError(QStringLiteral("La referencia no pudo preparar: ") + QString::fromUtf8(sqlite3_errmsg(lite_)));
    }

    void texto(int s, int i, const QString& v)
    {
        const QByteArray b = v.toUtf8();
        sqlite3_bind_text(sentencias_[s], i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    }
    // An amount as the program binds it on SQLite: the double nearest it.
    void monto(int s, int i, const Money& m) { sqlite3_bind_double(sentencias_[s], i, m.toDecimalString().toDouble()); }

    // Runs a statement to its end (its first row read into *fila when
    // given); false, with the reason kept, when it fails.
    bool paso(int s, qint64* fila = nullptr)
    {
        sqlite3_stmt* st = sentencias_[s];
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW && fila)
            *fila = sqlite3_column_int64(st, 0);
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(st);
        sqlite3_reset(st);
        sqlite3_clear_bindings(st);
        if (rc == SQLITE_DONE)
            return true;
        error_ = QStringLiteral("la referencia falló: ") + QString::fromUtf8(sqlite3_errmsg(lite_));
        return false;
    }

    // Ends the transaction: committed when every step went through.
    bool terminaSqlite(bool bien)
    {
        if (bien && paso(Commit))
            return true;
        sqlite3_exec(lite_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }

    void bitacoraSqlite(Partidas::Accion accion, const QString& numero, const Money& total)
    {
        texto(Bitacora, 1, Partidas::kOrigenContabilidad);
        texto(Bitacora, 2, SesionUsuario.sUsuario);
        sqlite3_bind_int(sentencias_[Bitacora], 3, int(accion));
        texto(Bitacora, 4, SesionUsuario.vDirIp.toString());
        texto(Bitacora, 5, SesionUsuario.vComputadora.toString());
        texto(Bitacora, 6, numero);
        texto(Bitacora, 7, QStringLiteral("P"));
        monto(Bitacora, 8, total.rounded(2));
        texto(Bitacora, 9, ahora());
    }

    qint64 grabaSqlite(const Entrada& en)
    {
        qint64 llave = 0;
        bool bien = paso(Begin) && paso(Llave, &llave);
        if (bien) {
            const Partidas::Encabezado& e = en.encabezado;
            sqlite3_bind_int64(sentencias_[Partida], 1, llave);
            texto(Partida, 2, e.tipo);
            texto(Partida, 3, e.numero);
            texto(Partida, 4, e.fecha.toString(Qt::ISODate));
            texto(Partida, 5, e.descripcion);
            texto(Partida, 6, Partidas::kOrigenContabilidad);
            bien = paso(Partida);
        }
        for (const Partidas::Linea& l : en.lineas) {
            if (!bien)
                break;
            sqlite3_bind_int64(sentencias_[Linea], 1, llave);
            texto(Linea, 2, l.cuenta);
            monto(Linea, 3, l.debito);
            monto(Linea, 4, l.credito);
            bien = paso(Linea);
        }
        if (bien) {
            bitacoraSqlite(Partidas::Accion::Creada, en.encabezado.numero, en.debitos);
            bien = paso(Bitacora);
        }
        return terminaSqlite(bien) ? llave : 0;
    }

    bool borraSqlite(qint64 llave, const Entrada& en)
    {
        bool bien = paso(Begin);
        if (bien) {
            sqlite3_bind_int64(sentencias_[BorraLineas], 1, llave);
            bien = paso(BorraLineas);
        }
        if (bien) {
            sqlite3_bind_int64(sentencias_[BorraPartida], 1, llave);
            bien = paso(BorraPartida);
        }
        if (bien) {
            bitacoraSqlite(Partidas::Accion::Borrada, en.encabezado.numero, en.debitos);
            bien = paso(Bitacora);
        }
        return terminaSqlite(bien);
    }

    // ---- PostgreSQL ----
    void abrePostgres(const DataSource& ds)
    {
        const ClavesLibpq k(ds);
        pg_ = PQconnectdbParams(k.claves, k.valores, 0);
        if (PQstatus(pg_) != CONNECTION_OK)
            throw DbError(QStringLiteral("La referencia no pudo abrir la base: ") + QString::fromUtf8(PQerrorMessage(pg_)));
        const char* insertaBitacora = "insert into BitacoraPendiente (CodModulo, Usuario, CodAccion, DirIp, Computadora, "
                               "NoDoc, TipoDoc, ValorActual, ValorAnterior, FechaRegistro) ";
        const QByteArray sql[][2] = {
            {"llave", "update ParametroCont set SeqPartidaActual = SeqPartidaActual + 1 returning SeqPartidaActual"},
            {"partida", "insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                        "DescripcionPartida, PosteadaDesde) values ($1, $2, $3, $4, $5, $6)"},
            // The lines in the order given, which numbers them so.
            {"lineas", "insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) select $1::bigint, x.c, x.d, "
                       "x.h from unnest($2::varchar[], $3::numeric[], $4::numeric[]) with ordinality as x(c, d, h, n) "
                       "order by x.n"},
            {"bitacora", QByteArray(insertaBitacora) + "values ($1, $2, $3, $4, $5, $6, $7, $8, null, $9)"},
            {"borra_lineas", "delete from Transaccion where PartSequencial = $1"},
            {"borra_partida", "delete from Partida where PartSequencial = $1"},
            {"graba_una",
             QByteArray("with k as (update ParametroCont set SeqPartidaActual = SeqPartidaActual + 1 "
                        "returning SeqPartidaActual), "
                        "p as (insert into Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida, "
                        "DescripcionPartida, PosteadaDesde) select SeqPartidaActual, $1::varchar, $2::varchar, "
                        "$3::date, $4::varchar, $5::varchar from k), "
                        "l as (insert into Transaccion (PartSequencial, CtaContable, Debito, Credito) select "
                        "k.SeqPartidaActual, x.c, x.d, x.h from k cross join unnest($6::varchar[], $7::numeric[], "
                        "$8::numeric[]) with ordinality as x(c, d, h, n) order by x.n), "
                        "b as (") + insertaBitacora +
                 "values ($9, $10, $11, $12, $13, $2, $14, $15, null, $16)) select SeqPartidaActual from k"},
            {"borra_una", QByteArray("with l as (delete from Transaccion where PartSequencial = $1), "
                                     "p as (delete from Partida where PartSequencial = $1) ") +
                              insertaBitacora + "values ($2, $3, $4, $5, $6, $7, $8, $9, null, $10)"},
        };
        for (const auto& [nombre, cuerpo] : sql) {
            PGresult* r = PQprepare(pg_, nombre.constData(), cuerpo.constData(), 0, nullptr);
            const bool bien = PQresultStatus(r) == PGRES_COMMAND_OK;
            PQclear(r);
            if (!bien)
                throw DbError(QStringLiteral("La referencia no pudo preparar %1: %2")
                                  .arg(QString::fromUtf8(nombre), QString::fromUtf8(PQerrorMessage(pg_))));
        }
    }

    // Runs a prepared statement with its values as text; its first field
    // into *fila when given. False, with the reason kept, when it fails.
    bool ejecuta(const char* nombre, const QList<QByteArray>& valores, qint64* fila = nullptr)
    {
        std::vector<const char*> v;
        for (const QByteArray& b : valores)
            v.push_back(b.isNull() ? nullptr : b.constData());
        PGresult* r = PQexecPrepared(pg_, nombre, int(v.size()), v.data(), nullptr, nullptr, 0);
        const ExecStatusType s = PQresultStatus(r);
        const bool bien = s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
        if (bien && fila && PQntuples(r) > 0)
            *fila = QByteArray(PQgetvalue(r, 0, 0)).toLongLong();
        PQclear(r);
        if (!bien)
            error_ = QStringLiteral("la referencia falló: ") + QString::fromUtf8(PQerrorMessage(pg_));
        return bien;
    }

    bool orden(const char* sql)
    {
        PGresult* r = PQexec(pg_, sql);
        const bool bien = PQresultStatus(r) == PGRES_COMMAND_OK;
        PQclear(r);
        if (!bien)
            error_ = QStringLiteral("la referencia falló: ") + QString::fromUtf8(PQerrorMessage(pg_));
        return bien;
    }

    bool terminaPostgres(bool bien)
    {
        if (bien && orden("COMMIT"))
            return true;
        orden("ROLLBACK");
        return false;
    }

    static QByteArray u(const QString& s) { return s.toUtf8(); }
    static QByteArray dinero(const Money& m) { return m.toDecimalString().toUtf8(); }

    // The lines as three arrays: accounts, debits, credits.
    struct Arreglos {
        QByteArray cuentas = "{", debitos = "{", creditos = "{";
    };
    static Arreglos arreglos(const QVector<Partidas::Linea>& lineas)
    {
        Arreglos a;
        for (const Partidas::Linea& l : lineas) {
            const char* coma = a.cuentas.size() > 1 ? "," : "";
            QByteArray cuenta = u(l.cuenta);
            cuenta.replace('\\', "\\\\").replace('"', "\\\"");
            a.cuentas += coma + ('"' + cuenta + '"');
            a.debitos += coma + dinero(l.debito);
            a.creditos += coma + dinero(l.credito);
        }
        a.cuentas += '}';
        a.debitos += '}';
        a.creditos += '}';
        return a;
    }

    // The audit row's values after its module: user, action, address,
    // computer, document, 'P', total, moment.
    static QList<QByteArray> bitacora(Partidas::Accion accion, const QString& numero, const Money& total)
    {
        return {u(SesionUsuario.sUsuario), QByteArray::number(int(accion)), u(SesionUsuario.vDirIp.toString()),
                u(SesionUsuario.vComputadora.toString()), u(numero), "P", dinero(total.rounded(2)), u(ahora())};
    }

    qint64 grabaPostgres(const Entrada& en, Forma forma)
    {
        const Partidas::Encabezado& e = en.encabezado;
        const QByteArray origen = u(Partidas::kOrigenContabilidad);
        const Arreglos a = arreglos(en.lineas);
        const QList<QByteArray> audit = bitacora(Partidas::Accion::Creada, e.numero, en.debitos);
        qint64 llave = 0;
        if (forma == Una) {
            QList<QByteArray> v = {u(e.tipo), u(e.numero), u(e.fecha.toString(Qt::ISODate)), u(e.descripcion), origen,
                                   a.cuentas, a.debitos, a.creditos, origen};
            v << audit.mid(0, 4) << audit.mid(5);
            return ejecuta("graba_una", v, &llave) ? llave : 0;
        }
        bool bien = orden("BEGIN") && ejecuta("llave", {}, &llave);
        const QByteArray k = QByteArray::number(llave);
        bien = bien &&
               ejecuta("partida", {k, u(e.tipo), u(e.numero), u(e.fecha.toString(Qt::ISODate)), u(e.descripcion), origen}) &&
               ejecuta("lineas", {k, a.cuentas, a.debitos, a.creditos}) &&
               ejecuta("bitacora", QList<QByteArray>{origen} << audit);
        return terminaPostgres(bien) ? llave : 0;
    }

    bool borraPostgres(qint64 llave, const Entrada& en, Forma forma)
    {
        const QByteArray k = QByteArray::number(llave);
        const QList<QByteArray> audit =
            QList<QByteArray>{u(Partidas::kOrigenContabilidad)}
            << bitacora(Partidas::Accion::Borrada, en.encabezado.numero, en.debitos);
        if (forma == Una)
            return ejecuta("borra_una", QList<QByteArray>{k} << audit);
        const bool bien = orden("BEGIN") && ejecuta("borra_lineas", {k}) && ejecuta("borra_partida", {k}) &&
                          ejecuta("bitacora", audit);
        return terminaPostgres(bien);
    }

    sqlite3* lite_ = nullptr;
    sqlite3_stmt* sentencias_[kSentencias] = {};
    pg_conn* pg_ = nullptr;
    QString error_;
};

// What the two copies must hold alike: each table's rows in key order, the
// audit rows without their moment. The amounts' columns are totalled.
struct Tabla {
    const char* nombre;
    const char* sql;
    QVector<int> montos;
};
const Tabla kTablas[] = {
    {"ParametroCont", "select SeqPartidaActual from ParametroCont", {}},
    {"Partida",
     "select PartSequencial, NumPartida, TipoDocumento, NumDocumento, FechaPartida, DescripcionPartida, Posteada, "
     "PosteadaDesde from Partida order by PartSequencial",
     {}},
    {"Transaccion",
     "select IdTransaccion, PartSequencial, CtaContable, Debito, Credito from Transaccion order by IdTransaccion",
     {3, 4}},
    {"BitacoraPendiente",
     "select IdPendiente, CodModulo, Usuario, CodAccion, DirIp, Computadora, NoDoc, TipoDoc, ValorActual, "
     "ValorAnterior from BitacoraPendiente order by IdPendiente",
     {8, 9}},
};

// A table's rows: how many, the totals of its amounts and one digest of
// every field of every row in order (FNV-1a, 64 bits).
struct Resumen {
    qint64 filas = 0;
    QVector<Money> totales;
    quint64 huella = 1469598103934665603ull;
    bool operator==(const Resumen&) const = default;
    QString texto() const
    {
        QStringList t;
        for (const Money& m : totales)
            t << m.toDecimalString();
        return QStringLiteral("%1 filas").arg(filas) +
               (t.isEmpty() ? QString() : QStringLiteral(", totales ") + t.join(QStringLiteral(" / ")));
    }
};

Resumen resume(Connection& c, const Tabla& tabla)
{
    Resumen r;
    r.totales.resize(tabla.montos.size());
    RowStream filas = c.Stream(QString::fromLatin1(tabla.sql));
    while (filas.next()) {
        QString fila;
        for (int i = 0; i < filas.fieldCount(); ++i) {
            const int monto = int(tabla.montos.indexOf(i));
            if (filas.isNull(i)) {
                fila += QStringLiteral("\x01");
            } else if (monto >= 0) {
                r.totales[monto] += filas.money(i);
                fila += filas.money(i).toDecimalString();
            } else {
                fila += filas.text(i);
            }
            fila += QLatin1Char('|');
        }
        for (const char b : fila.toUtf8())
            r.huella = (r.huella ^ quint8(b)) * 1099511628211ull;
        ++r.filas;
    }
    return r;
}

// What differs between the program's copy and the reference's: empty when
// every table holds the same rows.
QString difieren(Connection& programa, Connection& referencia, const char* cuando)
{
    for (const Tabla& t : kTablas) {
        const Resumen p = resume(programa, t), r = resume(referencia, t);
        if (p == r)
            continue;
        const QString como = p.filas == r.filas && p.totales == r.totales
                                 ? QStringLiteral("tantas filas y los mismos totales, pero otros valores")
                                 : QStringLiteral("el programa %1, la referencia %2").arg(p.texto(), r.texto());
        return QStringLiteral("%1 %2: %3").arg(QLatin1String(t.nombre), QLatin1String(cuando), como);
    }
    return QString();
}

// One side's times, per entry, in milliseconds.
struct Tiempos {
    std::vector<double> graba, borra;
};

void BM_GrabaYBorraPartida(benchmark::State& state)
{
    abreLibroCacheado(nombreLibro(), kLineas, escribeLibro, true);
    const QStringList hojas = cuentasOperables(deConta().ConConta);
    const DataSource copiaPrograma = copiaDelLibro(nombreLibro(), nombreLibro() + QStringLiteral("-programa"));
    const DataSource copiaReferencia = copiaDelLibro(nombreLibro(), nombreLibro() + QStringLiteral("-referencia"));
    // The program on the window's connection; the reference's copy read
    // through another, for the comparison.
    deConta().configure(copiaPrograma, copiaPrograma);
    Connection& con = deConta().ConConta;
    Connection lectura(QStringLiteral("BenchPartidaReferencia"));
    lectura.setDataSource(copiaReferencia);
    const SesionUsuarioT sesion = SesionUsuario;
    SesionUsuario.sUsuario = QStringLiteral("CONTA");
    SesionUsuario.vDirIp = QStringLiteral("10.0.0.7");
    SesionUsuario.vComputadora = QStringLiteral("CONTA-PC");
    const bool pg = !copiaPrograma.isSqlite();
    Tiempos programa, referencia[2];
    try {
        QString error = difiereDelRegistro(con, kLineas);
        if (error.isEmpty())
            error = difiereDelRegistro(lectura, kLineas);
        Referencia ref(copiaReferencia);
        // Kept across the saves and the deletes, as the window keeps its own.
        GrabacionIncierta incierta, borrado;
        int j = 0;
        for (auto _ : state) {
            if (!error.isEmpty())
                break;
            double ronda = 0;
            struct Grabada {
                qint64 programa, referencia;
                Entrada entrada;
                Referencia::Forma forma;
            };
            std::vector<Grabada> grabadas;
            for (int i = 0; i < kPorRonda && error.isEmpty(); ++i, ++j) {
                const Entrada en = entrada(j, hojas);
                const Referencia::Forma forma = pg ? Referencia::Forma(j % 2) : Referencia::Sentencias;
                Grabada g{0, 0, en, forma};
                auto delPrograma = [&] {
                    QElapsedTimer t;
                    t.start();
                    const Partidas::Resultado r = Partidas::GrabaNueva(con, en.encabezado, en.lineas, &incierta);
                    programa.graba.push_back(ms(t));
                    ronda += programa.graba.back();
                    g.programa = r.llave;
                    if (!r.hecho)
                        error = QStringLiteral("el programa no grabó la partida: ") + r.rechazo;
                };
                auto deLaReferencia = [&] {
                    QElapsedTimer t;
                    t.start();
                    g.referencia = ref.graba(en, forma);
                    referencia[forma].graba.push_back(ms(t));
                    if (g.referencia == 0)
                        error = ref.error();
                };
                // Which goes first changes every second entry, so that
                // neither form always follows the same side.
                if ((j / 2) % 2 == 0)
                    delPrograma(), deLaReferencia();
                else
                    deLaReferencia(), delPrograma();
                grabadas.push_back(g);
            }
            if (error.isEmpty())
                error = difieren(con, lectura, "tras grabar");
            for (size_t i = 0; i < grabadas.size() && error.isEmpty(); ++i) {
                const Grabada& g = grabadas[i];
                // The entry as the window loaded it before "Borrar".
                const Partidas::PartidaCargada cargada = Partidas::Carga(con, g.programa);
                auto delPrograma = [&] {
                    QElapsedTimer t;
                    t.start();
                    const Partidas::Resultado r = Partidas::Borra(con, g.programa, cargada, &borrado);
                    programa.borra.push_back(ms(t));
                    ronda += programa.borra.back();
                    if (!r.hecho)
                        error = QStringLiteral("el programa no eliminó la partida: ") + r.rechazo;
                };
                auto deLaReferencia = [&] {
                    QElapsedTimer t;
                    t.start();
                    const bool hecho = ref.borra(g.referencia, g.entrada, g.forma);
                    referencia[g.forma].borra.push_back(ms(t));
                    if (!hecho)
                        error = ref.error();
                };
                if ((i / 2) % 2 == 0)
                    delPrograma(), deLaReferencia();
                else
                    deLaReferencia(), delPrograma();
            }
            if (error.isEmpty())
                error = difieren(con, lectura, "tras eliminar");
            state.SetIterationTime(ronda / 1000);
        }
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
    } catch (const DbError& e) {
        state.SkipWithError(e.description().toStdString().c_str());
    }
    SesionUsuario = sesion;
    lectura.Close();
    deConta().reset();
    quitaCopia(copiaPrograma);
    quitaCopia(copiaReferencia);
    if (programa.graba.empty() || programa.borra.empty())
        return;
    // The reference: the faster form (SQLite has one).
    auto mejor = [&](std::vector<double> Tiempos::*lado) {
        double m = mediana(referencia[Referencia::Sentencias].*lado);
        if (pg)
            m = std::min(m, mediana(referencia[Referencia::Una].*lado));
        return m;
    };
    const double graba = mediana(programa.graba), borra = mediana(programa.borra);
    const double refGraba = mejor(&Tiempos::graba), refBorra = mejor(&Tiempos::borra);
    state.counters["partidas"] = double(programa.graba.size());
    state.counters["graba_ms"] = graba;
    state.counters["ref_graba_ms"] = refGraba;
    state.counters["razon_graba"] = graba / refGraba;
    state.counters["borra_ms"] = borra;
    state.counters["ref_borra_ms"] = refBorra;
    state.counters["razon_borra"] = borra / refBorra;
    if (pg) {
        state.counters["ref_graba_sentencias_ms"] = mediana(referencia[Referencia::Sentencias].graba);
        state.counters["ref_graba_una_ms"] = mediana(referencia[Referencia::Una].graba);
        state.counters["ref_borra_sentencias_ms"] = mediana(referencia[Referencia::Sentencias].borra);
        state.counters["ref_borra_una_ms"] = mediana(referencia[Referencia::Una].borra);
    }
}

} // namespace

BENCHMARK(BM_GrabaYBorraPartida)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iteraciones(3));
