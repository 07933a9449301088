/*
 * Reads query rows through sqlite3 or libpq directly, on one engine connection held in a
 * function-local static and reopened only when DeConta's data source changes. The constructor
 * prepares and binds on SQLite; on PostgreSQL it rewrites '?' to $n and either fetches the whole
 * result or sends the query in single-row mode. next() then steps the statement, fetches the next
 * single-row result, or moves an index over the whole result, and the column readers read
 * whichever of stmt_ or res_ is set. A single-row reader must be drained, by next() or the
 * destructor, before the shared libpq connection takes another query.
 */
#include "LectorNativo.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "shell/DeConta.h"

#include <QDate>
#include <cmath>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <vector>

namespace {

// The engine's own connection to the book, reopened when the book changes.
struct Nativa {
    QString donde;
    sqlite3* lite = nullptr;
    PGconn* pg = nullptr;

    void cierra()
    {
        if (lite)
            sqlite3_close_v2(lite);
        if (pg)
            PQfinish(pg);
        lite = nullptr;
        pg = nullptr;
    }
};

Nativa& laNativa()
{
    static Nativa n;
    return n;
}

Nativa& nativa()
{
    Nativa& n = laNativa();
    const DataSource& ds = deConta().ConConta.dataSource();
    const QString donde = ds.isSqlite() ? ds.file : ds.connectionText();
    // Both checks are needed: after a failed open `donde` may still name the book while no handle
    // is open, and then it must be opened again.
    if (n.donde == donde && (n.lite || n.pg))
        return n;
    n.cierra();
    if (ds.isSqlite()) {
        if (sqlite3_open_v2(ds.file.toUtf8().constData(), &n.lite, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("El piso no pudo abrir ") + ds.file);
    } else {
        const QByteArray host = ds.host.toUtf8(), port = QByteArray::number(ds.port), base = ds.database.toUtf8(),
                         usuario = ds.user.toUtf8(), clave = ds.password.toUtf8();
        const char* claves[] = {"host", "port", "dbname", "user", "password", nullptr};
        // Empty host, user and password go to libpq as null, so libpq falls back to its own
        // defaults for them.
        const char* valores[] = {host.isEmpty() ? nullptr : host.constData(), port.constData(), base.constData(),
                                 usuario.isEmpty() ? nullptr : usuario.constData(),
                                 clave.isEmpty() ? nullptr : clave.constData(), nullptr};
        n.pg = PQconnectdbParams(claves, valores, 0);
        if (PQstatus(n.pg) != CONNECTION_OK)
            throw DbError(QStringLiteral("El piso no pudo abrir la base: ") + QString::fromUtf8(PQerrorMessage(n.pg)));
    }
    // Recorded only after a successful open, so a failure leaves the next call to try again.
    n.donde = donde;
    return n;
}

QByteArray comoTexto(const QVariant& v)
{
    // Dates go in as ISO text, the form both engines compare with their stored dates.
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().toString(Qt::ISODate).toUtf8();
    return v.toString().toUtf8();
}

long long julianoDe(const char* s)
{
    // Expects 'YYYY-MM-DD' with digits at fixed places. For 2026-01-01: a=1, yy=6825, mm=10,
    // giving 1+306+2491125+1706-68+17-32045 = 2461042.
    const int y = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
    const int m = (s[5] - '0') * 10 + (s[6] - '0');
    const int d = (s[8] - '0') * 10 + (s[9] - '0');
    // The civil calendar's day count (Fliegel and Van Flandern).
    const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365LL * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

} // namespace

void LectorNativo::cierra()
{
    laNativa().cierra();
    // Clearing `donde` too makes the next nativa() open afresh even for the same book.
    laNativa().donde.clear();
}

QList<LectorNativo::Forma> LectorNativo::formas()
{
    // SQLite steps its statement the same way in either form, so there is only one form to try.
    if (deConta().ConConta.isSqlite())
        return {Forma::FilaPorFila};
    return {Forma::Entero, Forma::FilaPorFila};
}

LectorNativo::LectorNativo(const QString& sql, const QVariantList& valores, Forma forma)
{
    Nativa& n = nativa();
    if (n.lite) {
        const QByteArray texto = sql.toUtf8();
        if (sqlite3_prepare_v2(n.lite, texto.constData(), int(texto.size()), &stmt_, nullptr) != SQLITE_OK)
            throw DbError(QStringLiteral("El piso no se pudo preparar: ") + QString::fromUtf8(sqlite3_errmsg(n.lite)));
        for (int i = 0; i < valores.size(); ++i) {
            const QVariant& v = valores[i];
            const int t = v.metaType().id();
            // Integers are bound as 64-bit; anything else goes in as text, and SQLITE_TRANSIENT
            // has SQLite copy `b` before it goes out of scope.
            if (t == QMetaType::Int || t == QMetaType::LongLong)
                sqlite3_bind_int64(stmt_, i + 1, v.toLongLong());
            else {
                const QByteArray b = comoTexto(v);
                sqlite3_bind_text(stmt_, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            }
        }
        return;
    }
    // '?' to $1, $2 ... (the floors' statements hold no '?' in a literal).
    QString conNumeros;
    int k = 0;
    // Numbers the placeholders in order: "a >= ? and b < ?" becomes "a >= $1 and b < $2".
    for (const QChar c : sql)
        conNumeros += c == QLatin1Char('?') ? QStringLiteral("$%1").arg(++k) : QString(c);
    // The texts are kept in a vector of their own so that the pointers handed to libpq stay valid
    // until the call.
    std::vector<QByteArray> textos;
    std::vector<const char*> punteros;
    for (const QVariant& v : valores)
        textos.push_back(comoTexto(v));
    for (const QByteArray& t : textos)
        punteros.push_back(t.constData());
    if (forma == Forma::FilaPorFila) {
        if (!PQsendQueryParams(n.pg, conNumeros.toUtf8().constData(), int(punteros.size()), nullptr, punteros.data(),
                               nullptr, nullptr, 0) ||
            !PQsetSingleRowMode(n.pg))
            throw DbError(QStringLiteral("El piso falló: ") + QString::fromUtf8(PQerrorMessage(n.pg)));
        // A non-null pg_ marks rows still pending on the connection.
        pg_ = n.pg;
        return;
    }
    res_ = PQexecParams(n.pg, conNumeros.toUtf8().constData(), int(punteros.size()), nullptr, punteros.data(), nullptr,
                        nullptr, 0);
    if (PQresultStatus(res_) != PGRES_TUPLES_OK) {
        const QString por = QString::fromUtf8(PQresultErrorMessage(res_));
        PQclear(res_);
        res_ = nullptr;
        throw DbError(QStringLiteral("El piso falló: ") + por);
    }
    // fila_ starts at -1, so the first next() moves to row 0.
    filas_ = PQntuples(res_);
}

LectorNativo::~LectorNativo()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
    if (res_)
        PQclear(res_);
    if (pg_)
        while (PGresult* r = PQgetResult(pg_))
            PQclear(r);
}

bool LectorNativo::next()
{
    if (stmt_) {
        const int r = sqlite3_step(stmt_);
        if (r == SQLITE_ROW)
            return true;
        if (r != SQLITE_DONE)
            throw DbError(QStringLiteral("El piso falló al leer: ") +
                          QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_))));
        return false;
    }
    if (pg_) {
        if (res_)
            PQclear(res_);
        res_ = PQgetResult(pg_);
        // A null result means the query has ended, and is taken as success.
        const ExecStatusType estado = res_ ? PQresultStatus(res_) : PGRES_TUPLES_OK;
        if (estado == PGRES_SINGLE_TUPLE) {
            fila_ = 0;
            return true;
        }
        const QString por = estado == PGRES_TUPLES_OK ? QString() : QString::fromUtf8(PQresultErrorMessage(res_));
        if (res_)
            PQclear(res_);
        res_ = nullptr;
        // Takes any results left so that the connection is free for the next query.
        while (PGresult* r = PQgetResult(pg_))
            PQclear(r);
        pg_ = nullptr;
        if (!por.isEmpty())
            throw DbError(QStringLiteral("El piso falló al leer: ") + por);
        return false;
    }
    // On the whole result the rows run from 0 to filas_ - 1.
    return ++fila_ < filas_;
}

bool LectorNativo::nulo(int c) const
{
    return stmt_ ? sqlite3_column_type(stmt_, c) == SQLITE_NULL : PQgetisnull(res_, fila_, c) != 0;
}

long long LectorNativo::entero(int c) const
{
    if (stmt_)
        return sqlite3_column_int64(stmt_, c);
    const char* s = PQgetvalue(res_, fila_, c);
    // Reads the integer text up to its first non-digit: "-12" gives -12.
    bool negativo = *s == '-';
    if (negativo)
        ++s;
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        v = v * 10 + (*s - '0');
    return negativo ? -v : v;
}

std::string_view LectorNativo::texto(int c) const
{
    if (stmt_) {
        const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, c));
        return t ? std::string_view(t, size_t(sqlite3_column_bytes(stmt_, c))) : std::string_view();
    }
    return std::string_view(PQgetvalue(res_, fila_, c), size_t(PQgetlength(res_, fila_, c)));
}

long long LectorNativo::diezmilesimos(int c) const
{
    if (stmt_) {
        if (sqlite3_column_type(stmt_, c) == SQLITE_INTEGER)
            return sqlite3_column_int64(stmt_, c) * 10000;
        // A REAL is scaled and rounded: 1.25 gives 12500.
        return std::llround(sqlite3_column_double(stmt_, c) * 10000.0);
    }
    const char* s = PQgetvalue(res_, fila_, c);
    const bool negativo = *s == '-';
    if (negativo)
        ++s;
    long long v = 0;
    for (; *s >= '0' && *s <= '9'; ++s)
        v = v * 10 + (*s - '0');
    int decimales = 0;
    // Takes at most four decimals, dropping the rest without rounding: "0.12345" gives 1234.
    if (*s == '.')
        for (++s; *s >= '0' && *s <= '9' && decimales < 4; ++s, ++decimales)
            v = v * 10 + (*s - '0');
    // Pads to four decimals: "12.5" reads as 125 and becomes 125000.
    for (; decimales < 4; ++decimales)
        v *= 10;
    return negativo ? -v : v;
}

long long LectorNativo::dia(int c) const
{
    const std::string_view t = texto(c);
    // Texts shorter than ten characters, a null among them, give 0.
    return t.size() >= 10 ? julianoDe(t.data()) : 0;
}
