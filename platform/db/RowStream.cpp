#include "RowStream.h"

#include "Connection.h"
#include "Recordset.h"
#include "RowStreamPostgres.h"
#include "RowStreamSqlite.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <mutex>
#include <sqlite3.h>

// ---------------------------------------------------------------- SQLite
//
// On SQLite the stream steps the statement itself on the connection's
// handle and reads each field where SQLite keeps it: a whole number as a
// number, a text as the UTF-8 SQLite stores (a list that keeps UTF-8 takes
// it as it is), a date from its ISO digits. The driver would turn every
// field of every row into a variant first (each text into UTF-16), which
// costs a whole-book list half as much again as reading its rows. A field
// asked for as a value is made as the driver and FieldValues make it, so
// both ways give the same values.

namespace {

// The statements streams hold, by handle, for the handle's closing.
std::mutex abiertasMutex;
QHash<sqlite3*, QSet<SentenciaSqlite*>>& abiertas()
{
    static QHash<sqlite3*, QSet<SentenciaSqlite*>> h;
    return h;
}

// A failure in the driver's words and codes, as throwFailure reads them.
QSqlError errorSqlite(sqlite3* db, const char* que, int codigo, QSqlError::ErrorType tipo)
{
    return QSqlError(QString::fromLatin1(que), QString::fromUtf8(sqlite3_errmsg(db)), tipo, QString::number(codigo));
}

// A declared type as the driver reads it: only a few names are numbers.
bool declaradaDecimal(const char* tipo)
{
    const QString t = QString::fromLatin1(tipo).toLower();
    return t == QLatin1String("double") || t == QLatin1String("float") || t == QLatin1String("real") ||
           t.startsWith(QLatin1String("numeric"));
}

// The field as the driver hands it over.
QVariant delDriver(sqlite3_stmt* st, int i)
{
    switch (sqlite3_column_type(st, i)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(st, i)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, i));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, i)), sqlite3_column_bytes(st, i)));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)),
                                          sqlite3_column_bytes(st, i)));
    }
}

// An ISO date's ten first characters ("2026-03-31"), or an invalid date.
QDate fechaIso(const unsigned char* t, int largo)
{
    const char* texto = reinterpret_cast<const char*>(t);
    if (largo < 10 || t[4] != '-' || t[7] != '-')
        return QDate::fromString(QString::fromUtf8(texto, largo).left(10), Qt::ISODate);
    return FieldValues::isoDateDigits(texto).value_or(QDate());
}

} // namespace

SentenciaSqlite::~SentenciaSqlite()
{
    if (!stmt)
        return;
    {
        std::lock_guard<std::mutex> l(abiertasMutex);
        auto it = abiertas().find(sqlite3_db_handle(stmt));
        if (it != abiertas().end()) {
            it->remove(this);
            if (it->isEmpty())
                abiertas().erase(it);
        }
    }
    sqlite3_finalize(stmt);
}

namespace RowStreamSqlite {

bool abre(SentenciaSqlite& s, sqlite3* db, const QString& sql, const QVariantList& valores, QSqlError& error)
{
    SentenciaSqlite* lite = &s;
    const QByteArray texto = sql.toUtf8();
    int rc = sqlite3_prepare_v2(db, texto.constData(), int(texto.size()), &lite->stmt, nullptr);
    if (rc != SQLITE_OK) {
        error = errorSqlite(db, "Unable to execute statement", rc, QSqlError::StatementError);
        return false;
    }
    if (!lite->stmt)   // no statement in the text
        return true;
    {
        std::lock_guard<std::mutex> l(abiertasMutex);
        abiertas()[db].insert(lite);
    }
    if (sqlite3_bind_parameter_count(lite->stmt) != valores.size()) {
        error = QSqlError(QStringLiteral("Parameter count mismatch"), QString(), QSqlError::StatementError);
        return false;
    }
    // Each value bound as the driver binds it.
    for (int i = 0; i < valores.size() && rc == SQLITE_OK; ++i) {
        const QVariant& v = valores.at(i);
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(lite->stmt, i + 1);
            continue;
        }
        switch (v.metaType().id()) {
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(lite->stmt, i + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::Int:
        case QMetaType::Bool:
            rc = sqlite3_bind_int(lite->stmt, i + 1, v.toInt());
            break;
        case QMetaType::Double:
            rc = sqlite3_bind_double(lite->stmt, i + 1, v.toDouble());
            break;
        case QMetaType::UInt:
        case QMetaType::LongLong:
            rc = sqlite3_bind_int64(lite->stmt, i + 1, v.toLongLong());
            break;
        case QMetaType::QDateTime: {
            const QByteArray t = v.toDateTime().toString(Qt::ISODateWithMs).toUtf8();
            rc = sqlite3_bind_text(lite->stmt, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(lite->stmt, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK) {
        error = errorSqlite(db, "Unable to bind parameters", rc, QSqlError::StatementError);
        return false;
    }
    rc = sqlite3_step(lite->stmt);
    if (rc == SQLITE_ROW) {
        lite->pendiente = true;
    } else if (rc != SQLITE_DONE) {
        error = errorSqlite(db, "Unable to fetch row", rc, QSqlError::ConnectionError);
        return false;
    }
    return true;
}

void cierraTodas(sqlite3* db)
{
    std::lock_guard<std::mutex> l(abiertasMutex);
    const QSet<SentenciaSqlite*> suyas = abiertas().take(db);
    for (SentenciaSqlite* s : suyas) {
        sqlite3_finalize(s->stmt);
        s->stmt = nullptr;
        s->pendiente = false;
    }
}

} // namespace RowStreamSqlite

RowStream::RowStream(std::unique_ptr<Sqlite> lite, Connection* con) : lite_(std::move(lite)), con_(con)
{
    sqlite3_stmt* st = lite_->stmt;
    const int n = sqlite3_column_count(st);
    for (int i = 0; i < n; ++i) {
        // Named as the driver names it: without quotes, nor what comes up
        // to a dot.
        QString nombre = QString::fromUtf8(sqlite3_column_name(st, i)).remove(QLatin1Char('"'));
        if (const qsizetype punto = nombre.lastIndexOf(QLatin1Char('.')); punto >= 0)
            nombre = nombre.mid(punto + 1);
        fields_ << nombre;
        // A computed column has no declared type: the driver takes the
        // first row's.
        const char* tipo = sqlite3_column_decltype(st, i);
        kinds_ << FieldValues::kindOf(nombre, tipo && *tipo ? declaradaDecimal(tipo)
                                                            : lite_->pendiente && sqlite3_column_type(st, i) == SQLITE_FLOAT);
    }
    indexaCampos();
    lite_->dimensiona(n);
    if (!lite_->pendiente)
        lite_.reset();   // no row: nothing left to read
}

// ------------------------------------------------------------- the stream

RowStream::RowStream() = default;
RowStream::~RowStream() = default;
RowStream::RowStream(RowStream&&) noexcept = default;
RowStream& RowStream::operator=(RowStream&&) noexcept = default;

RowStream::RowStream(std::unique_ptr<QSqlQuery> query, Connection* con) : query_(std::move(query)), con_(con)
{
    const QSqlRecord rec = query_->record();
    for (int i = 0; i < rec.count(); ++i) {
        fields_ << rec.fieldName(i);
        kinds_ << FieldValues::kindOf(rec, i);
    }
    indexaCampos();
    row_.resize(rec.count());
}

void RowStream::indexaCampos()
{
    // A stream has a handful of fields and a search opens one at every
    // keystroke: its names are looked through, which costs less than
    // hashing them for every stream.
    lowered_.clear();
    lowered_.reserve(fields_.size());
    for (const QString& campo : fields_)
        lowered_ << campo.toLower();
}

int RowStream::fieldIndex(const QString& name) const
{
    // The first field of a name wins, as in a recordset. Fields are nearly
    // always asked for as the query names them: that costs no lowered copy
    // of the name at every row.
    for (qsizetype i = 0; i < fields_.size(); ++i) {
        if (fields_.at(i) != name)
            continue;
        for (qsizetype j = 0; j < i; ++j)
            if (lowered_.at(j) == lowered_.at(i))
                return int(j);
        return int(i);
    }
    return int(lowered_.indexOf(name.toLower()));
}

bool RowStream::next()
{
    onRow_ = false;
    if (pg_)
        return nextPostgres();
    if (lite_) {
        if (!lite_->stmt) {   // its connection closed under it
            close();
            return false;
        }
        if (lite_->pendiente) {
            lite_->pendiente = false;
        } else {
            const int rc = sqlite3_step(lite_->stmt);
            if (rc != SQLITE_ROW) {
                sqlite3* db = sqlite3_db_handle(lite_->stmt);
                const QSqlError e = rc == SQLITE_DONE ? QSqlError() : errorSqlite(db, "Unable to fetch row", rc, QSqlError::ConnectionError);
                close();
                if (e.isValid())
                    con_->throwFailure(e, con_->inTransaction());
                return false;
            }
        }
        lite_->otraFila();
        onRow_ = true;
        ++read_;
        return true;
    }
    if (!query_)
        return false;
    if (!query_->next()) {
        const QSqlError e = query_->lastError();
        if (e.isValid() && e.type() != QSqlError::NoError) {
            close();
            // A read, unless it belongs to a change under way.
            con_->throwFailure(e, con_->inTransaction());
        }
        close();
        return false;
    }
    for (int i = 0; i < row_.size(); ++i)
        row_[i] = FieldValues::fromDriver(query_->value(i), kinds_[i], fields_[i], query_.get());
    onRow_ = true;
    ++read_;
    return true;
}

void RowStream::close()
{
    onRow_ = false;
    lite_.reset();
    pg_.reset();
    if (query_) {
        query_->finish();
        query_.reset();
    }
}

QString RowStream::lugarDeFila(const std::function<QString(int)>& texto) const
{
    const auto campo = [&](const char* nombre) {
        const int i = fieldIndex(QLatin1String(nombre));
        return i < 0 ? QString() : texto(i).trimmed();
    };
    return FieldValues::lugarDeLinea(campo("PartSequencial"), campo("NumDocumento"), campo("CtaContable"));
}

int RowStream::column(const QString& name) const
{
    const int i = fieldIndex(name);
    if (i < 0)
        throw DbError(QStringLiteral("No se encontró el elemento en la colección: %1.").arg(name));
    return i;
}

QByteArrayView RowStream::utf8(int column) const
{
    if (utf8Directo(column))
        return utf8Postgres(column);
    if (lite_ && onRow_ && !kinds_.at(column).date && !kinds_.at(column).numeric) {
        const int tipo = sqlite3_column_type(lite_->stmt, column);
        if (tipo == SQLITE_TEXT)
            return QByteArrayView(reinterpret_cast<const char*>(sqlite3_column_text(lite_->stmt, column)),
                                  sqlite3_column_bytes(lite_->stmt, column));
        if (tipo == SQLITE_NULL)
            return QByteArrayView();
    }
    utf8_ = text(column).toUtf8();
    return utf8_;
}

const QVariant& RowStream::value(int column) const
{
    if (!onRow_)
        throw DbError(QStringLiteral("No hay una fila actual."));
    if (pg_)
        return valuePostgres(column);
    if (!lite_)
        return row_.at(column);
    Sqlite& l = *lite_;
    if (const QVariant* hecho = l.hecho(column))
        return *hecho;
    const FieldValues::ColumnKind& k = kinds_.at(column);
    // A whole number or a NULL is what FieldValues makes of it whatever the
    // column, and a date column's text is read from its digits: none of
    // them goes through a text of the driver's.
    const int tipo = sqlite3_column_type(l.stmt, column);
    if (tipo == SQLITE_INTEGER || tipo == SQLITE_NULL || (tipo == SQLITE_TEXT && k.date))
        return l.guarda(column, tipo == SQLITE_INTEGER ? QVariant(qint64(sqlite3_column_int64(l.stmt, column)))
                                : tipo == SQLITE_NULL  ? QVariant()
                                                       : QVariant(fechaIso(sqlite3_column_text(l.stmt, column),
                                                                           sqlite3_column_bytes(l.stmt, column))));
    // A stored amount that is no amount is named with the entry line it
    // belongs to, where the statement selects it, as the driver's reading
    // names it.
    const auto lugar = [this] {
        return lugarDeFila([st = lite_->stmt](int i) {
            return sqlite3_column_type(st, i) == SQLITE_NULL
                       ? QString()
                       : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i)));
        });
    };
    return l.guarda(column, FieldValues::fromDriver(delDriver(l.stmt, column), k, fields_.at(column), lugar));
}
