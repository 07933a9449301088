#include "RowStreamPostgres.h"

#include "Connection.h"
#include "Recordset.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QSqlError>
#include <cstdlib>
#include <libpq-fe.h>
#include <poll.h>
#include <chrono>
#include <thread>

// ------------------------------------------------------------ PostgreSQL
//
// On PostgreSQL the stream sends the statement on the connection's own
// session and reads it through libpq in single-row mode: memory stays flat
// however many rows come, and each field is read where libpq keeps it (a
// text as the UTF-8 the server sent, which a list that keeps UTF-8 takes as
// it is; a date from its ISO digits; an amount from its decimal digits).
// Qt's driver made a variant of every field of every row (each text into
// UTF-16 first), and read a statement with values whole before its first
// row. Fetching the rows in batches through a cursor measured slower than
// single-row mode, and needs a transaction of its own outside one; the
// whole result at once costs the process its growth in memory. A field
// asked for as a value is made as the driver and FieldValues make it, so
// both ways give the same values.

namespace {

// The types the driver reads otherwise than as text (catalog/pg_type.dat).
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kChar = 18,
    kName = 19,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kRegproc = 24,
    kText = 25,
    kXid = 28,
    kCid = 29,
    kFloat4 = 700,
    kFloat8 = 701,
    kAbstime = 702,
    kReltime = 703,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTime = 1083,
    kTimestamp = 1114,
    kTimestamptz = 1184,
    kTimetz = 1266,
    kNumeric = 1700,
};

// The type the driver gives a column of type `t`.
QMetaType::Type tipoDelDriver(Oid t)
{
    switch (t) {
    case kBool:
        return QMetaType::Bool;
    case kInt8:
        return QMetaType::LongLong;
    case kInt2:
    case kInt4:
    case kRegproc:
    case kXid:
    case kCid:
        return QMetaType::Int;
    case kNumeric:
    case kFloat4:
    case kFloat8:
        return QMetaType::Double;
    case kAbstime:
    case kReltime:
    case kDate:
        return QMetaType::QDate;
    case kTime:
    case kTimetz:
        return QMetaType::QTime;
    case kTimestamp:
    case kTimestamptz:
        return QMetaType::QDateTime;
    case kBytea:
        return QMetaType::QByteArray;
    default:
        return QMetaType::QString;
    }
}

// A date as the server writes it ("2026-03-31"); nullopt for any other
// text (a year past 9999, a date before Christ).
std::optional<QDate> fechaIso(const char* t, int largo)
{
    if (largo != 10)
        return std::nullopt;
    return FieldValues::isoDateDigits(t);
}

// A date as the server writes it, or as the driver reads any other text.
QDate fechaPostgres(const char* t, int largo)
{
    if (const std::optional<QDate> d = fechaIso(t, largo))
        return *d;
    return QDate::fromString(QString::fromLatin1(t, largo), Qt::ISODate);
}

// The field as the driver hands it over (numbers of a numeric column as
// their text: the connection reads them with high precision).
QVariant delDriverPostgres(const char* t, int largo, Oid tipo)
{
    switch (tipoDelDriver(tipo)) {
    case QMetaType::Bool:
        return QVariant(t[0] == 't');
    case QMetaType::LongLong:
        // As the driver reads it: a number without a sign unsigned.
        if (t[0] == '-')
            return QVariant(QByteArray::fromRawData(t, largo).toLongLong());
        return QVariant(QByteArray::fromRawData(t, largo).toULongLong());
    case QMetaType::Int:
        return QVariant(std::atoi(t));
    case QMetaType::Double: {
        if (tipo == kNumeric)
            return QVariant(QString::fromLatin1(t, largo));
        bool ok = false;
        const double d = QByteArray::fromRawData(t, largo).toDouble(&ok);
        if (ok)
            return QVariant(d);
        if (qstricmp(t, "NaN") == 0)
            return QVariant(qQNaN());
        if (qstricmp(t, "Infinity") == 0)
            return QVariant(qInf());
        if (qstricmp(t, "-Infinity") == 0)
            return QVariant(-qInf());
        return QVariant();
    }
    case QMetaType::QDate:
        return QVariant(fechaPostgres(t, largo));
    case QMetaType::QTime:
        return QVariant(QTime::fromString(QString::fromLatin1(t, largo), Qt::ISODate));
    case QMetaType::QDateTime:
        // In the workstation's time, whatever zone the server wrote.
        return QVariant(QDateTime::fromString(QString::fromLatin1(t, largo), Qt::ISODate).toLocalTime());
    case QMetaType::QByteArray: {
        size_t n = 0;
        unsigned char* b = PQunescapeBytea(reinterpret_cast<const unsigned char*>(t), &n);
        const QByteArray out(reinterpret_cast<const char*>(b), qsizetype(n));
        PQfreemem(b);
        return QVariant(out);
    }
    default:
        return QVariant(QString::fromUtf8(t, largo));
    }
}

// Whether the driver reads a column of this type as text, byte for byte.
bool esTexto(Oid tipo)
{
    return tipoDelDriver(tipo) == QMetaType::QString;
}

// A failure in the driver's words and codes, as throwFailure reads them:
// the session's message and, when the server answered, its SQLSTATE.
QSqlError errorPostgres(pg_conn* pg, const char* que, const PGresult* r)
{
    QString texto = QString::fromUtf8(PQerrorMessage(pg));
    QString codigo;
    if (r) {
        codigo = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        texto += QStringLiteral("(%1)").arg(codigo);
    }
    return QSqlError(QStringLiteral("QPSQL: ") + QString::fromLatin1(que), texto, QSqlError::StatementError, codigo);
}

// How long a statement told to cancel, or ending, is waited for before the
// server is given up.
constexpr int kGraciaMs = 1000;

// The text with its "?" numbered "$1", "$2" ... as the driver numbers
// them: none inside quotes.
QByteArray numerados(const QString& sql)
{
    QString out;
    out.reserve(sql.size() + sql.size() / 8);
    QChar comilla;
    int n = 0;
    for (const QChar c : sql) {
        if (!comilla.isNull()) {
            if (c == comilla)
                comilla = QChar();
            out += c;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
        } else {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
                comilla = c;
            out += c;
        }
    }
    return out.toUtf8();
}

} // namespace

SentenciaPostgres::~SentenciaPostgres()
{
    if (pg)
        RowStreamPostgres::suelta(*this, false);
    if (fila)
        PQclear(fila);
}

namespace RowStreamPostgres {

namespace {
// Frees the session of a statement whose last result has been read (no
// cancel: only the end of its answer can still be on its way), or lets go
// of one before its end (`cancela`).
void libera(SentenciaPostgres& s, bool cortada, bool cancela)
{
    pg_conn* pg = s.pg;
    Connection* con = s.con;
    s.pg = nullptr;
    s.pendiente = false;
    s.cortada = s.cortada || cortada;
    if (con)
        con->flujoSuelto(&s);
    s.con = nullptr;
    if (pg && !descarta(pg, cancela) && con)
        con->abandonaSesion();
}

// The statement has given its last result.
void acaba(SentenciaPostgres& s) { libera(s, false, false); }
} // namespace

namespace {
// Every value as text (NULL as none) but bytes, sent as they are; the
// server gives each its parameter's type.
struct Valores {
    explicit Valores(const QVariantList& valores)
    {
        textos.reserve(size_t(valores.size()));
        for (const QVariant& v : valores) {
            const bool nulo = !v.isValid() || v.isNull();
            const bool bytes = v.metaType().id() == QMetaType::QByteArray;
            textos.push_back(nulo ? QByteArray() : bytes ? v.toByteArray() : v.toString().toUtf8());
            punteros.push_back(nulo ? nullptr : textos.back().constData());
            largos.push_back(int(textos.back().size()));
            formatos.push_back(bytes ? 1 : 0);
        }
    }
    int cuantos() const { return int(textos.size()); }
    std::vector<QByteArray> textos;
    std::vector<const char*> punteros;
    std::vector<int> largos, formatos;
};

bool enviada(pg_conn* pg, int hecho, QSqlError& error)
{
    if (!hecho) {
        error = errorPostgres(pg, "Unable to send query", nullptr);
        return false;
    }
    PQsetSingleRowMode(pg);
    return true;
}
} // namespace

bool envia(pg_conn* pg, const QString& sql, const QVariantList& valores, QSqlError& error)
{
    // A statement without values as the driver runs it.
    if (valores.isEmpty())
        return enviada(pg, PQsendQuery(pg, sql.toUtf8().constData()), error);
    const Valores v(valores);
    return enviada(pg,
                   PQsendQueryParams(pg, numerados(sql).constData(), v.cuantos(), nullptr, v.punteros.data(),
                                     v.largos.data(), v.formatos.data(), 0),
                   error);
}

bool enviaPreparada(pg_conn* pg, const QByteArray& nombre, const QVariantList& valores, QSqlError& error)
{
    const Valores v(valores);
    return enviada(pg,
                   PQsendQueryPrepared(pg, nombre.constData(), v.cuantos(), v.punteros.data(), v.largos.data(),
                                       v.formatos.data(), 0),
                   error);
}

bool enviaPreparacion(pg_conn* pg, const QByteArray& nombre, const QString& sql, QSqlError& error)
{
    if (!PQsendPrepare(pg, nombre.constData(), numerados(sql).constData(), 0, nullptr)) {
        error = errorPostgres(pg, "Unable to prepare statement", nullptr);
        return false;
    }
    return true;
}

bool recibe(SentenciaPostgres& s, pg_conn* pg, QSqlError& error)
{
    s.pg = pg;
    PGresult* r = PQgetResult(pg);
    const ExecStatusType estado = r ? PQresultStatus(r) : PGRES_FATAL_ERROR;
    if (estado == PGRES_SINGLE_TUPLE || estado == PGRES_TUPLES_OK) {
        s.devuelveFilas = true;
        const int n = PQnfields(r);
        s.tipos.resize(size_t(n));
        for (int i = 0; i < n; ++i)
            s.tipos[size_t(i)] = PQftype(r, i);
        s.dimensiona(n);
        s.fila = r;
        s.pendiente = estado == PGRES_SINGLE_TUPLE;
        if (!s.pendiente)
            acaba(s);   // no row: the statement is done
        return true;
    }
    if (estado == PGRES_COMMAND_OK || estado == PGRES_EMPTY_QUERY) {
        s.filas = std::atoi(PQcmdTuples(r));
        PQclear(r);
        // A text of several statements answers for each: a later one that
        // failed fails the whole.
        while (PGresult* otro = PQgetResult(pg)) {
            const ExecStatusType e = PQresultStatus(otro);
            if (e == PGRES_FATAL_ERROR && !error.isValid())
                error = errorPostgres(pg, "Unable to create query", otro);
            PQclear(otro);
            if (e == PGRES_COPY_IN || e == PGRES_COPY_OUT || e == PGRES_COPY_BOTH)
                break;
        }
        acaba(s);
        return !error.isValid();
    }
    error = errorPostgres(pg, "Unable to create query", r);
    if (r)
        PQclear(r);
    acaba(s);
    return false;
}

std::shared_ptr<PeticionDeCancelacion> pideCancelacion(std::shared_ptr<pg_cancel> cancel)
{
    auto p = std::make_shared<PeticionDeCancelacion>();
    std::thread([p, cancel = std::move(cancel)] {
        char motivo[256];
        p->entregada = cancel && PQcancel(cancel.get(), motivo, int(sizeof motivo)) == 1;
        p->hecha = true;
    }).detach();
    return p;
}

std::shared_ptr<PeticionDeCancelacion> pideCancelacion(pg_conn* pg)
{
    return pideCancelacion(std::shared_ptr<pg_cancel>(PQgetCancel(pg), PQfreeCancel));
}

bool LimiteCliente::sigue(pg_conn* pg)
{
    if (!peticion_) {
        if (!limite_.hasExpired())
            return true;
        peticion_ = pideCancelacion(pg);
        gracia_ = QDeadlineTimer(kGraciaMs);
    }
    return !gracia_.hasExpired();
}

int LimiteCliente::pausa(int tope) const
{
    const QDeadlineTimer& hasta = peticion_ ? gracia_ : limite_;
    return hasta.isForever() ? tope : int(qBound<qint64>(1, hasta.remainingTime(), qint64(tope)));
}

void LimiteCliente::prorroga(qint64 ms)
{
    if (!peticion_ && !limite_.isForever() && limite_.remainingTime() < ms)
        limite_ = QDeadlineTimer(ms);
}

void LimiteCliente::cancela(pg_conn* pg)
{
    if (peticion_)
        return;
    peticion_ = pideCancelacion(pg);
    gracia_ = QDeadlineTimer(kGraciaMs);
}

bool descarta(pg_conn* pg, bool cancela)
{
    // What the server has sent already is read without waiting; only when
    // the end has to be waited for is the server told to cancel (a
    // statement that ended by itself gets no cancel, which could reach the
    // next one), and then waited for a moment at most.
    const QDeadlineTimer hasta(kGraciaMs);
    std::shared_ptr<PeticionDeCancelacion> peticion;
    for (;;) {
        if (!PQconsumeInput(pg)) {
            // The connection broke: libpq ends the statement at once.
            while (PGresult* r = PQgetResult(pg))
                PQclear(r);
            return true;
        }
        while (!PQisBusy(pg)) {
            PGresult* r = PQgetResult(pg);
            if (!r) {
                // A cancel still on its way is let arrive while the session
                // is idle, where the server ignores it.
                while (peticion && !peticion->hecha && !hasta.hasExpired())
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                return true;
            }
            const ExecStatusType estado = PQresultStatus(r);
            PQclear(r);
            // A copy never ends by reading (no stream starts one).
            if (estado == PGRES_COPY_IN || estado == PGRES_COPY_OUT || estado == PGRES_COPY_BOTH)
                return true;
        }
        if (cancela && !peticion)
            peticion = pideCancelacion(pg);
        if (hasta.hasExpired())
            return false;
        pollfd p{PQsocket(pg), POLLIN, 0};
        ::poll(&p, 1, int(qBound(qint64(1), hasta.remainingTime(), qint64(100))));
    }
}

int avanza(SentenciaPostgres& s, QSqlError& error)
{
    if (s.pendiente) {
        s.pendiente = false;
        return 1;
    }
    if (!s.pg)
        return 0;
    if (s.fila) {
        PQclear(s.fila);
        s.fila = nullptr;
    }
    // Only this wait counts: the time the caller spends on the rows it has
    // is the caller's. The socket is read only when what libpq holds is not
    // a whole row, as libpq itself reads it: a reader slower than the server
    // leaves the rows in the server's hands, and memory stays flat.
    if (s.con && PQisBusy(s.pg) && !s.con->esperaFilas(s.pg)) {
        // Nothing more is read from a session given up: the connection is
        // closed under the stream, which fails as a statement out of time.
        Connection* con = s.con;
        s.pg = nullptr;
        con->flujoSuelto(&s);
        s.con = nullptr;
        con->abandonaSesion();
        error = QSqlError(QStringLiteral("QPSQL: Unable to get result"),
                          QStringLiteral("el servidor no respondió a tiempo"), QSqlError::StatementError,
                          QStringLiteral("57014"));
        return -1;
    }
    PGresult* r = PQgetResult(s.pg);
    const ExecStatusType estado = r ? PQresultStatus(r) : PGRES_TUPLES_OK;
    if (estado == PGRES_SINGLE_TUPLE) {
        s.fila = r;
        return 1;
    }
    const bool fallo = estado != PGRES_TUPLES_OK;
    if (fallo)
        error = errorPostgres(s.pg, "Unable to get result", r);
    if (r)
        PQclear(r);
    acaba(s);
    return fallo ? -1 : 0;
}

void suelta(SentenciaPostgres& s, bool cortada) { libera(s, cortada, true); }

} // namespace RowStreamPostgres

// ------------------------------------------------------------- the stream

RowStream::RowStream(std::unique_ptr<Postgres> pg, Connection* con) : pg_(std::move(pg)), con_(con)
{
    const PGresult* r = pg_->fila;
    const int n = PQnfields(r);
    for (int i = 0; i < n; ++i) {
        // Named and typed as the driver names and types the column.
        const QString nombre = QString::fromUtf8(PQfname(r, i));
        fields_ << nombre;
        const QMetaType::Type tipo = tipoDelDriver(pg_->tipos[size_t(i)]);
        kinds_ << FieldValues::kindOf(nombre, tipo == QMetaType::Double, tipo);
    }
    indexaCampos();
    if (!pg_->pendiente)
        pg_.reset();   // no row: nothing left to read
}

bool RowStream::nextPostgres()
{
    if (pg_->cortada) {
        close();
        throw DbError(QStringLiteral("La lectura de las filas se interrumpió: otra instrucción usó su conexión."));
    }
    QSqlError e;
    const int paso = RowStreamPostgres::avanza(*pg_, e);
    if (paso <= 0) {
        Connection* con = con_;
        close();
        if (paso < 0)
            con->throwFailure(e, con->inTransaction());
        return false;
    }
    pg_->otraFila();
    onRow_ = true;
    ++read_;
    return true;
}

const QVariant& RowStream::valuePostgres(int column) const
{
    Postgres& p = *pg_;
    if (const QVariant* hecho = p.hecho(column))
        return *hecho;
    const PGresult* r = p.fila;
    if (PQgetisnull(r, 0, column))
        return p.guarda(column, QVariant());
    const Oid tipo = p.tipos[size_t(column)];
    const auto lugar = [this, r] {
        return lugarDeFila([r](int i) {
            return PQgetisnull(r, 0, i) ? QString() : QString::fromUtf8(PQgetvalue(r, 0, i));
        });
    };
    return p.guarda(column, FieldValues::fromDriver(delDriverPostgres(PQgetvalue(r, 0, column),
                                                                      PQgetlength(r, 0, column), tipo),
                                                    kinds_.at(column), fields_.at(column), lugar));
}

std::optional<Money> RowStream::moneyPostgres(int column) const
{
    // An amount of a money column as the server writes it ("-1234.5000"):
    // read from its digits, as Money::parse reads its text. Anything else
    // (a rate, more digits than an amount has, "NaN") goes the driver's way.
    const FieldValues::ColumnKind& k = kinds_.at(column);
    if (!onRow_ || pg_->tipos[size_t(column)] != kNumeric || k.plain)
        return std::nullopt;
    const PGresult* r = pg_->fila;
    if (PQgetisnull(r, 0, column))
        return Money();
    const char* t = PQgetvalue(r, 0, column);
    const bool negativo = *t == '-';
    if (negativo)
        ++t;
    // Fifteen integer digits and four decimals, the most an amount has, are
    // nineteen: their count of ten-thousandths passes what a signed 64-bit
    // integer holds (from 922,337,203,685,477.5808 on) but never what an
    // unsigned one does.
    uint64_t v = 0;
    int enteros = 0, decimales = 0;
    for (; *t >= '0' && *t <= '9'; ++t, ++enteros) {
        if (enteros == 15)
            return std::nullopt;
        v = v * 10 + uint64_t(*t - '0');
    }
    if (*t == '.')
        for (++t; *t >= '0' && *t <= '9' && decimales < 4; ++t, ++decimales)
            v = v * 10 + uint64_t(*t - '0');
    if (*t || enteros == 0)
        return std::nullopt;
    for (; decimales < 4; ++decimales)
        v *= 10;
    return Money::fromRawWide(negativo ? -__int128(v) : __int128(v));
}

std::optional<qint64> RowStream::integerPostgres(int column) const
{
    // A whole number's column, as the server writes it ("-42"); anything
    // longer than eighteen digits goes the driver's way.
    if (!onRow_)
        return std::nullopt;
    const Oid tipo = pg_->tipos[size_t(column)];
    if (tipo != kInt2 && tipo != kInt4 && tipo != kInt8)
        return std::nullopt;
    const PGresult* r = pg_->fila;
    if (PQgetisnull(r, 0, column))
        return qint64(0);
    const char* t = PQgetvalue(r, 0, column);
    const bool negativo = *t == '-';
    if (negativo)
        ++t;
    qint64 v = 0;
    int digitos = 0;
    for (; *t >= '0' && *t <= '9'; ++t, ++digitos) {
        if (digitos == 18)
            return std::nullopt;
        v = v * 10 + (*t - '0');
    }
    if (*t || digitos == 0)
        return std::nullopt;
    return negativo ? -v : v;
}

std::optional<QDate> RowStream::datePostgres(int column) const
{
    if (!onRow_ || pg_->tipos[size_t(column)] != kDate)
        return std::nullopt;
    const PGresult* r = pg_->fila;
    if (PQgetisnull(r, 0, column))
        return QDate();
    return fechaIso(PQgetvalue(r, 0, column), PQgetlength(r, 0, column));
}

std::optional<bool> RowStream::nullPostgres(int column) const
{
    // Only a number read as a double can be a value the driver turns into
    // none ("NaN" aside, text it cannot read); every other field is NULL
    // exactly when the server sent none.
    if (!onRow_ || tipoDelDriver(pg_->tipos[size_t(column)]) == QMetaType::Double)
        return std::nullopt;
    return bool(PQgetisnull(pg_->fila, 0, column));
}

QByteArrayView RowStream::utf8Postgres(int column) const
{
    const PGresult* r = pg_->fila;
    if (PQgetisnull(r, 0, column))
        return QByteArrayView();
    return QByteArrayView(PQgetvalue(r, 0, column), PQgetlength(r, 0, column));
}

bool RowStream::utf8Directo(int column) const
{
    const FieldValues::ColumnKind& k = kinds_.at(column);
    return pg_ && onRow_ && !k.date && !k.numeric && !k.fechaAjena && esTexto(pg_->tipos[size_t(column)]);
}
