#include "Connection.h"

#include "ClavesLibpq.h"
#include "FieldValues.h"
#include "Recordset.h"
#include "RowStreamPostgres.h"
#include "RowStreamSqlite.h"
#include "SqliteFunctions.h"
#include "Espera.h"
#include "EsperaSinPlazo.h"
#include "VigiaDeBloqueos.h"

#include <QAtomicInt>
#include <QScopedValueRollback>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QStringList>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QtEndian>
#include <algorithm>
#include <iterator>
#include <libpq-fe.h>
#include <optional>
#include <poll.h>
#include <sqlite3.h>
#include <utility>
#include <vector>

namespace {
QAtomicInt connectionSerial;

// What the user reads: the fact, then "No se grabó nada" only where a change
// was under way and has been rolled back; after a read there was nothing to write.
const QString kOcupada = QStringLiteral("La base de datos está ocupada por otra estación de trabajo");
const QString kSinRespuesta = QStringLiteral("La base de datos no respondió a tiempo");
const QString kPerdida = QStringLiteral("Se perdió la conexión con el servidor de la base de datos");

// A delete says that nothing was deleted (Eliminando).
QString nadaHecho(bool elimina)
{
    return elimina ? QStringLiteral("No se eliminó nada") : QStringLiteral("No se grabó nada");
}

QString aviso(const QString& hecho, bool cambio, bool elimina = false)
{
    return hecho + (cambio ? QStringLiteral(". %1; intente de nuevo.").arg(nadaHecho(elimina))
                           : QStringLiteral("; intente de nuevo."));
}

// Busy, held by a session the server ends within `ms` at the latest.
QString ocupadaHasta(qint64 ms, bool cambio, bool elimina)
{
    return kOcupada + QStringLiteral("; el servidor la libera en %1 como máximo").arg(TiempoComoMaximo(ms)) +
           (cambio ? QStringLiteral(". %1; intente de nuevo entonces.").arg(nadaHecho(elimina))
                   : QStringLiteral("; intente de nuevo entonces."));
}

// Sets the session's lock time-out ($1) and statement time-out ($2), in
// milliseconds.
constexpr const char* kFijaTiempos =
    "select set_config('lock_timeout', $1, false), set_config('statement_timeout', $2, false)";

// How much longer than its lock time-out `bloqueoMs` a statement may run, so
// that a wait for a lock is reported as such rather than as a slow
// statement. The lock's clock starts only once the statement reaches the
// lock, after whatever work of its own came first (planning, reading the
// catalogs into a new session's caches), which a loaded server stretches:
// the margin grows with the time-out, from a second to five.
qint64 masQueElBloqueo(qint64 bloqueoMs)
{
    return qBound(qint64(1000), bloqueoMs, qint64(5000));
}

const QString kRechazada = QStringLiteral(
    "La base de datos rechazó el registro: un dato falta, se repite o no cabe en su columna. "
    "No se grabó nada; revise los datos e intente de nuevo.");
const QString kPerdidaSinSaber = QStringLiteral(
    "Se perdió la conexión con el servidor de la base de datos mientras grababa; "
    "no se sabe si quedó grabado. Revise antes de repetirlo.");
const QString kPerdidaAlConfirmar = QStringLiteral(
    "Se perdió la conexión con el servidor de la base de datos mientras confirmaba el cambio; "
    "no se sabe si quedó grabado. Revise antes de repetirlo.");

// A lock held elsewhere, a statement out of time, a refused row or a
// missing right reaches the user in Spanish, never in the driver's words:
// SQLite's busy and locked codes and its constraint failures (not a
// trigger's refusal, which speaks for itself); PostgreSQL's lock time-out,
// deadlock and serialization failure, its statement time-out, its integrity
// and data exceptions, and its insufficient privilege.
void throwIfKnown(const QSqlError& e, bool sqlite, bool change, bool elimina)
{
    const QString code = e.nativeErrorCode();
    const QString ocupada = aviso(kOcupada, change, elimina);
    if (sqlite) {
        bool ok = false;
        const int extended = code.toInt(&ok);
        const int primary = extended & 0xff;
        if ((ok && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)) ||
            e.databaseText().contains(QLatin1String("database is locked")))
            throw DbBusy(ocupada);
        const QString text = e.databaseText();
        const bool regla = text.contains(QLatin1String("constraint failed")) ||
                           text.contains(QLatin1String("datatype mismatch"));
        if (ok && change && extended != SQLITE_CONSTRAINT_TRIGGER &&
            ((primary == SQLITE_CONSTRAINT && regla) || primary == SQLITE_MISMATCH || primary == SQLITE_TOOBIG)) {
            qWarning("%s", qPrintable(e.text()));
            if (extended == SQLITE_CONSTRAINT_PRIMARYKEY || extended == SQLITE_CONSTRAINT_UNIQUE)
                throw DbDuplicateKey(kRechazada);
            throw DbError(kRechazada);
        }
        return;
    }
    if (code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001"))
        throw DbBusy(ocupada);
    if (code == QLatin1String("57014"))
        throw DbBusy(aviso(kSinRespuesta, change, elimina));
    if (code == QLatin1String("25006"))
        throw DbReadOnly(aviso(kServidorSoloConsultas, change, elimina), kServidorSoloConsultas);
    if (code == QLatin1String("42501")) {
        // Only the administrator can give the right: the object refused is
        // named for him as the server names it (in its English messages),
        // or the server's own words are quoted.
        static const QRegularExpression negado(QStringLiteral(
            "^(permission denied for|must be owner of) (table|relation|view|sequence|schema|function|procedure|"
            "database) (.+)$"));
        // The server's first line, without its severity ("ERROR:").
        static const QRegularExpression severidad(QStringLiteral("^[A-Z]+:\\s+"));
        const QString texto = e.databaseText().trimmed().section(QLatin1Char('\n'), 0, 0).remove(severidad).trimmed();
        QString que;
        if (const QRegularExpressionMatch m = negado.match(texto); m.hasMatch()) {
            const QString clase = m.captured(2);
            const QString objeto = clase == QLatin1String("sequence")   ? QStringLiteral("la secuencia")
                                   : clase == QLatin1String("schema")   ? QStringLiteral("el esquema")
                                   : clase == QLatin1String("view")     ? QStringLiteral("la vista")
                                   : clase == QLatin1String("database") ? QStringLiteral("la base de datos")
                                   : clase == QLatin1String("function") || clase == QLatin1String("procedure")
                                       ? QStringLiteral("la función")
                                       : QStringLiteral("la tabla");
            que = (m.captured(1).startsWith(QLatin1String("must")) ? QStringLiteral("cambiar ")
                                                                    : QStringLiteral("usar ")) +
                  objeto + QLatin1Char(' ') + m.captured(3);
        } else {
            que = QStringLiteral("hacer lo que el programa le pidió (el servidor respondió: «%1»)").arg(texto);
        }
        qWarning("%s", qPrintable(e.text()));
        const QString hecho =
            QStringLiteral("El servidor de la base de datos no le permite al usuario del programa ") + que;
        const QString pide = QStringLiteral("avise al administrador del servidor para que le dé ese permiso.");
        throw DbNotPermitted(hecho + (change ? QStringLiteral(". %1; ").arg(nadaHecho(elimina)) : QStringLiteral("; ")) +
                             pide);
    }
    // A data exception in a read is a fault of the query, not of a row.
    if (code.startsWith(QLatin1String("23")) || (change && code.startsWith(QLatin1String("22")))) {
        qWarning("%s", qPrintable(e.text()));
        if (code == QLatin1String("23505"))
            throw DbDuplicateKey(kRechazada);
        throw DbError(kRechazada);
    }
}

QString errorText(const QSqlError& e)
{
    QString t = e.databaseText().trimmed();
    const QString d = e.driverText().trimmed();
    if (t.isEmpty())
        return d;
    if (!d.isEmpty() && !t.contains(d))
        t = d + ": " + t;
    return t;
}

// Whether the statement starts with one of `palabras`.
bool empiezaCon(const QString& sql, std::initializer_list<const char*> palabras)
{
    const QString s = sql.trimmed();
    for (const char* palabra : palabras)
        if (s.startsWith(QLatin1String(palabra), Qt::CaseInsensitive))
            return true;
    return false;
}

// A statement that only reads: its failure cannot have written anything.
bool soloLee(const QString& sql)
{
    return empiezaCon(sql, {"select", "with", "pragma", "values"});
}

// The server ended the session before this statement reached it (shut
// down, restarted, or the session terminated): no backend ran it.
bool sesionTerminada(const QSqlError& e)
{
    const QString code = e.nativeErrorCode();
    return code == QLatin1String("57P01") || code == QLatin1String("57P02") || code == QLatin1String("57P03");
}

// What to do after a server state that passes.
const QString kIntenteDeNuevo = QStringLiteral(
    " Intente de nuevo en unos momentos; si sigue igual, avise al administrador del servidor.");

// A server that takes no connection for now answers SQLSTATE 57P03 with the
// state it is in; its words name that state (in English; a server set to
// another language is named by the code alone).
std::optional<QString> estadoQueNoAcepta(const QString& texto)
{
    static const struct {
        const char* dice;
        const char* estado;
    } kEstados[] = {
        {"the database system is starting up", "se está iniciando y todavía no acepta conexiones."},
        {"the database system is not yet accepting connections", "se está iniciando y todavía no acepta conexiones."},
        {"the database system is in recovery mode",
         "se está recuperando de una interrupción y todavía no acepta conexiones."},
        {"the database system is shutting down", "se está cerrando y ya no acepta conexiones."},
    };
    for (const auto& e : kEstados)
        if (texto.contains(QLatin1String(e.dice), Qt::CaseInsensitive))
            return QStringLiteral("el servidor de la base de datos ") + QString::fromUtf8(e.estado) + kIntenteDeNuevo;
    return std::nullopt;
}

const QString kNoAceptaAhora = QStringLiteral(
    "el servidor de la base de datos no acepta conexiones en este momento (se está iniciando, recuperando o "
    "cerrando).") + kIntenteDeNuevo;
const QString kRevisaConfiguracion = QStringLiteral(
    "el servidor no aceptó la conexión. Revise el usuario, la contraseña y el nombre de la base de datos en la "
    "configuración del programa.");

// One more connection of our own, whose failure brings the server's
// SQLSTATE and words (the driver's failed opening hands over neither code
// nor more than the words). Empty code: the server said nothing (it did not
// answer, or libpq itself gave up).
struct OtroIntento {
    bool abrio = false;
    QString codigo;
    QString texto;
};
OtroIntento intentaDeNuevo(const DataSource& ds)
{
    ClavesLibpq k(ds);
    OtroIntento r;
    PGconn* conn = PQconnectStartParams(k.claves, k.valores, 0);
    if (!conn)
        return r;
    // With the code in every message, the server's own error included.
    PQsetErrorVerbosity(conn, PQERRORS_VERBOSE);
    PostgresPollingStatusType paso = PGRES_POLLING_WRITING;
    const QDeadlineTimer limite(5000);
    while (PQstatus(conn) != CONNECTION_BAD && paso != PGRES_POLLING_OK && paso != PGRES_POLLING_FAILED) {
        pollfd p{PQsocket(conn), short(paso == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        if (p.fd < 0 || ::poll(&p, 1, int(qMax<qint64>(0, limite.remainingTime()))) <= 0)
            break;
        paso = PQconnectPoll(conn);
    }
    r.abrio = PQstatus(conn) == CONNECTION_OK;
    if (!r.abrio) {
        // "... failed: FATAL:  57P03: the database system is starting up"
        static const QRegularExpression kCodigo(QStringLiteral(":  ([0-9A-Z]{5}): ([^\n]*)"));
        const QRegularExpressionMatch m = kCodigo.match(QString::fromUtf8(PQerrorMessage(conn)));
        if (m.hasMatch()) {
            r.codigo = m.captured(1);
            r.texto = m.captured(2);
        }
    }
    PQfinish(conn);
    return r;
}

// Why a PostgreSQL server refused a new connection, in the user's words.
// The words of the failed opening itself come first: a server starting up
// or shutting down says so, and by the time it is asked again it may be up
// (or gone), which would name the wrong cause. Otherwise one more attempt
// brings the server's code, which tells a server that takes no connection
// for now, or has every connection taken, from one that refused this user,
// password or database; a server that says nothing at all is asked whether
// it answers.
QString porQueNoAbre(const DataSource& ds, const QString& palabras)
{
    if (const std::optional<QString> estado = estadoQueNoAcepta(palabras))
        return *estado;
    const OtroIntento otro = intentaDeNuevo(ds);
    if (otro.abrio)
        return QStringLiteral("el servidor de la base de datos no aceptó la conexión por un momento.") + kIntenteDeNuevo;
    if (otro.codigo == QLatin1String("57P03"))
        return estadoQueNoAcepta(otro.texto).value_or(kNoAceptaAhora);
    if (otro.codigo == QLatin1String("53300"))
        return QStringLiteral("el servidor de la base de datos tiene ocupadas todas las conexiones que admite.") +
               kIntenteDeNuevo;
    if (!otro.codigo.isEmpty())
        return kRevisaConfiguracion;
    ClavesLibpq k(ds);
    switch (PQpingParams(k.claves, k.valores, 0)) {
    case PQPING_OK:
        return kRevisaConfiguracion;
    case PQPING_REJECT:
        return kNoAceptaAhora;
    case PQPING_NO_RESPONSE:
        return QStringLiteral("el servidor de la base de datos no respondió (puede estar detenido, iniciándose o "
                              "cerrándose).") + kIntenteDeNuevo;
    case PQPING_NO_ATTEMPT:
        break;
    }
    return QStringLiteral("la dirección del servidor en la configuración del programa no es válida.");
}
// The engine library's handle under the driver (sqlite3 or PGconn); null
// where the driver holds none.
template <class Handle> Handle* manejador(const QSqlDatabase& db)
{
    const QVariant h = db.driver()->handle();
    return h.isValid() ? *static_cast<Handle* const*>(h.data()) : nullptr;
}

} // namespace

const QString kServidorSoloConsultas =
    QStringLiteral("El servidor de la base de datos solo admite consultas en este momento");

QString TiempoComoMaximo(qint64 ms)
{
    const qint64 segundos = qMax<qint64>(1, (ms + 999) / 1000);
    if (segundos == 1)
        return QStringLiteral("1 segundo");
    if (segundos < 60)
        return QStringLiteral("%1 segundos").arg(segundos);
    if (segundos == 60)
        return QStringLiteral("un minuto");
    const qint64 minutos = (segundos + 59) / 60;
    return QStringLiteral("%1 minutos").arg(minutos);
}

void throwDriverError(const QSqlError& e, bool sqlite, bool change, bool elimina)
{
    // A running total that SQLite's exact addition could not store exactly.
    if (sqlite) {
        const QString text = e.databaseText();
        if (const qsizetype at = text.indexOf(QLatin1String(kInexactMarker)); at >= 0) {
            const QString amount = text.mid(at + qsizetype(qstrlen(kInexactMarker))).trimmed();
            const std::optional<Money> m = Money::parse(amount);
            throw MoneyInexact(m ? m->formatFull() : amount);
        }
        if (text.contains(QLatin1String(kBeyondMarker)))
            throw MoneyOverflow();
        if (const qsizetype at = text.indexOf(QLatin1String(kSumBeyondMarker)); at >= 0) {
            const QString total = text.mid(at + qsizetype(qstrlen(kSumBeyondMarker))).trimmed();
            const std::optional<Money> m = Money::parse(total);
            throw MoneySumOverflow(m ? m->formatFull() : total);
        }
        if (const qsizetype at = text.indexOf(QLatin1String(kUnreadableMarker)); at >= 0)
            throw DbError(QStringLiteral("Un importe guardado no es una cantidad válida: %1. No se puede sumar; "
                                         "corrija ese valor en la partida o la cuenta que lo tiene.")
                              .arg(text.mid(at + qsizetype(qstrlen(kUnreadableMarker))).trimmed()));
    }
    throwIfKnown(e, sqlite, change, elimina);
    throw DbError(errorText(e));
}

Connection::Connection(QString name)
    : name_(std::move(name))
    , qtName_(QStringLiteral("%1#%2").arg(name_).arg(connectionSerial.fetchAndAddRelaxed(1)))
{
}

Connection::~Connection()
{
    Close();
    if (QSqlDatabase::contains(qtName_))
        QSqlDatabase::removeDatabase(qtName_);
}

void Connection::setDataSource(const DataSource& ds)
{
    Close();
    ds_ = ds;
    DataSource::rememberPassword(ds);
}

void Connection::Open()
{
    if (State())
        throw DbError(QStringLiteral("La conexión %1 ya está abierta.").arg(name_));
    if (QSqlDatabase::contains(qtName_))
        QSqlDatabase::removeDatabase(qtName_);
    QSqlDatabase db;
    if (ds_.isSqlite()) {
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), qtName_);
        db.setDatabaseName(ds_.file);
        // A lock held by another workstation is waited for as long as a
        // command may take, not as long as opening may.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(commandTimeoutSeconds_ * 1000));
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), qtName_);
        db.setHostName(ds_.host);
        db.setPort(ds_.port);
        db.setDatabaseName(ds_.database);
        db.setUserName(ds_.user);
        db.setPassword(ds_.password);
        QStringList opciones{
            QStringLiteral("connect_timeout=%1").arg(limiteDeApertura_ > 0 ? limiteDeApertura_ : timeoutSeconds_)};
        for (const auto& [clave, valor] : kClienteLibpq)
            opciones << QStringLiteral("%1=%2").arg(QLatin1String(clave), QLatin1String(valor));
        db.setConnectOptions(opciones.join(QLatin1Char(';')));
    }
    if (!db.isValid())
        throw DbError(QStringLiteral("No está instalado el controlador de base de datos para %1.").arg(ds_.describe()));
    if (!db.open()) {
        const QString why = errorText(db.lastError());
        if (ds_.isSqlite())
            throw DbError(QStringLiteral("No se pudo abrir la base de datos %1: %2").arg(ds_.describe(), why));
        // The server's own words (English, and naming the driver) go to the
        // log; the user reads what happened and what to do.
        qWarning("%s", qPrintable(why));
        throw DbError(QStringLiteral("No se pudo abrir la base de datos %1: %2")
                          .arg(ds_.describe(), porQueNoAbre(ds_, db.lastError().databaseText())));
    }
    ++sesion_;
    if (ds_.isSqlite()) {
        sqlite3* handle = manejador<sqlite3>(db);
        if (!handle)
            throw DbError(QStringLiteral("No se pudo preparar la base de datos SQLite."));
        registerSqliteFunctions(handle);
        // A lock another workstation holds is waited for here, the user told
        // (see Espera.h), from the opening's own statements on.
        sqlite3_busy_handler(handle, &Connection::alEsperarSqlite, this);
        QSqlQuery q(db);
        q.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
        // Write-ahead logging: a workstation reading a long report never
        // blocks another one's save, nor the other way round. The mode stays
        // with the file; when another connection keeps it from switching now,
        // a later opening switches it.
        q.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
        // SQLite's page cache stays at its default (2 MB): a bigger one
        // sizes SQLite's in-memory sort runs too, and the statements'
        // grouped sums then sorted more than twice as slowly (64 MB), while
        // mapping the file counts every page read in the process's memory.
        // The long reads of a big book go through plans that read its pages
        // in order (ModConta::LineasDePrefijo).
        inTrans_ = false;
        abierta_ = true;
        applyCommandTimeout();
        return;
    }
    // The session's settings, its time limits among them, in one round trip.
    ajustaSesion(db);
    inTrans_ = false;
    abierta_ = true;
}

void Connection::setCommandTimeout(int seconds)
{
    commandTimeoutSeconds_ = seconds;
    if (State())
        applyCommandTimeout();
}

std::pair<qint64, qint64> Connection::tiemposDeSesion() const
{
    // In milliseconds: a statement that waits longer for a row or table
    // another session holds, or runs longer, fails instead of hanging. The
    // statement's own limit has a margin more (masQueElBloqueo), so that a
    // wait for a lock is reported as such rather than as a slow statement.
    // No command time-out, no limit (0 is none to the server too).
    return {qint64(commandTimeoutSeconds_) * 1000, msDeSentencia(commandTimeoutSeconds_)};
}

qint64 Connection::msDeSentencia(int segundos)
{
    const qint64 ms = qint64(segundos) * 1000;
    return ms > 0 ? ms + masQueElBloqueo(ms) : 0;
}

void Connection::applyCommandTimeout()
{
    cortaFlujo();
    // SQLite's busy handler reads the time-out at each wait.
    if (ds_.isSqlite())
        return;
    if (PGconn* pg = manejador<PGconn>(QSqlDatabase::database(qtName_, false))) {
        const auto [bloqueo, sentencia] = tiemposDeSesion();
        fijaTiempos(pg, bloqueo, sentencia);
    }
}

void Connection::fijaTiempos(pg_conn* pg, qint64 bloqueo, qint64 sentencia, bool esperada)
{
    const QByteArray b = QByteArray::number(bloqueo), t = QByteArray::number(sentencia);
    const char* valores[] = {b.constData(), t.constData()};
    PGresult* r = nullptr;
    if (!esperada) {
        r = PQexecParams(pg, kFijaTiempos, 2, nullptr, valores, nullptr, nullptr, 0);
    } else if (PQsendQueryParams(pg, kFijaTiempos, 2, nullptr, valores, nullptr, nullptr, 0)) {
        terminaEspera(pg, esperaRespuesta(pg), esCambio(false));
        r = PQgetResult(pg);
        while (PGresult* fin = PQgetResult(pg))
            PQclear(fin);
    }
    // Not known to stand: set again before the next statement.
    const bool hecho = PQresultStatus(r) == PGRES_TUPLES_OK;
    esperaDeBloqueoMs_ = hecho ? bloqueo : -1;
    tiempoDeSentenciaMs_ = hecho ? sentencia : -1;
    PQclear(r);
}

void Connection::Close()
{
    // The worker's connection ends with this one (a call still using it
    // keeps it until it returns), and so does the one that watches for locks.
    trabajo_.reset();
    vigia_.reset();
    // A stream still reading on the session reads no further row; nothing
    // more of it is read from a session about to end.
    dejaFlujo(false);
    if (!QSqlDatabase::contains(qtName_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(qtName_, false);
        if (db.isOpen() && ds_.isSqlite()) {
            // Streams still open on it read no further row.
            if (sqlite3* handle = manejador<sqlite3>(db))
                RowStreamSqlite::cierraTodas(handle);
        }
        if (db.isOpen()) {
            if (inTrans_) {
                QSqlQuery q(db);
                q.exec(QStringLiteral("ROLLBACK"));
            }
            db.close();
        }
    }
    inTrans_ = false;
    soloLectura_ = false;
    abierta_ = false;
}

void Connection::abandonaSesion()
{
    // The server rolls back whatever the session had open when it sees the
    // session end; nothing is sent on it meanwhile.
    dejaFlujo(true);
    inTrans_ = false;
    Close();
}

void Connection::dejaFlujo(bool cortada)
{
    if (SentenciaPostgres* flujo = flujo_) {
        flujo->pg = nullptr;
        flujo->con = nullptr;
        flujo->pendiente = false;
        flujo->cortada = flujo->cortada || cortada;
        flujo_ = nullptr;
    }
}

bool Connection::State() const
{
    return QSqlDatabase::contains(qtName_) && QSqlDatabase::database(qtName_, false).isOpen();
}

QSqlDatabase Connection::database()
{
    // A transaction whose connection went cannot go on over a new one, where
    // its remaining statements would each commit on their own.
    if (inTrans_ && !State()) {
        const bool cambio = esCambio(false);
        Close();
        throw DbConnectionLost(aviso(kPerdida, cambio, eliminando_));
    }
    // The connection waits for another workstation and lets events in
    // meanwhile: whatever one of them asks of it must not run in the middle.
    if (dejandoPasar_)
        throw DbBusy(aviso(kOcupada, esCambio(false), eliminando_));
    ensureOpen();
    // A stream whose server did not let it go in a moment has taken its
    // session with it: outside a transaction a new one opens.
    if (flujo_) {
        const bool cambio = esCambio(false), enTransaccion = inTrans_;
        cortaFlujo();
        if (!State()) {
            if (enTransaccion)
                throw DbConnectionLost(aviso(kPerdida, cambio, eliminando_));
            ensureOpen();
        }
    }
    return QSqlDatabase::database(qtName_, false);
}

void Connection::cortaFlujo()
{
    if (SentenciaPostgres* flujo = flujo_)
        RowStreamPostgres::suelta(*flujo, true);
}

void Connection::flujoSuelto(const SentenciaPostgres* s)
{
    if (flujo_ == s)
        flujo_ = nullptr;
}

QString Connection::DefaultDatabase() const
{
    if (ds_.isSqlite()) {
        QString base = ds_.file.section('/', -1);
        if (base.endsWith(".db"))
            base.chop(3);
        return base;
    }
    return ds_.database;
}

// The server's timestamps count from 2000-01-01 00:00 UTC: that moment in
// microseconds since the epoch.
constexpr qint64 kEpocaDelServidorUs = 946'684'800'000'000;

namespace {
// What every session of the program sets on a server. The server ends a
// session left idle inside a transaction for a minute: a workstation that
// stops talking in the middle of a save (a power cut, a cable pulled, a
// frozen machine, an answer lost and never asked about again) would
// otherwise hold the locks of that save, the entry counter among them,
// until the operating system's keepalive gave up, about two hours. A
// client gone while its session works or waits is noticed within a minute
// too: probes after 30 s of silence, three of them 10 s apart, what the
// server sends left unacknowledged for a minute (a report's rows to a
// machine gone dark), and a look at the client's socket every 10 s while a
// statement runs. Each setting takes or fails alone: a server that refuses
// a value (PostgreSQL on Windows refuses any client_connection_check_interval
// but 0) is left without that one only. A setting is sent only to a server
// that has it (`desde`, the first version that does): an unknown one would
// write an error into the server's log at every opening.
struct AjusteDeSesion {
    const char* nombre;
    const char* valor;
    int desde = 0;   // PQserverVersion's form: 140000 for 14
};
const AjusteDeSesion kAjustesDeSesion[] = {
    {"client_min_messages", "warning"},
    {"DateStyle", "ISO, YMD"},
    {"client_connection_check_interval", "10s", 140000},
};

// What the server reports of itself without being asked, from version 14
// on: whether it is a standby (in recovery; promoted since, it says so), and
// the session's default of read-only transactions (the database's or the
// user's setting, or the server's after a reload). An older server reports
// neither: nullopt.
std::optional<bool> informado(PGconn* pg, const char* parametro)
{
    const char* v = pg ? PQparameterStatus(pg, parametro) : nullptr;
    if (!v)
        return std::nullopt;
    return qstrcmp(v, "on") == 0;
}

// Asks an older server about itself: 1 for a standby, plus 2 for a session
// whose transactions are read-only by default.
constexpr const char* kPreguntaSoloLectura =
    "select case when pg_is_in_recovery() then 1 else 0 end + "
    "case when current_setting('default_transaction_read_only') = 'on' then 2 else 0 end";

// One statement of the pipeline an opening sends (see ajustaSesion).
struct Ajuste {
    const char* sql;
    QByteArrayList valores;
    bool binario = false;   // its value in the server's binary form
};

// Sends the statements in one round trip, each followed by its own sync so
// that a failure ends only its own, and gives each one's first value, or
// none when it failed.
QList<std::optional<QByteArray>> enUnViaje(PGconn* pg, const QList<Ajuste>& ajustes)
{
    QList<std::optional<QByteArray>> respuestas(ajustes.size());
    if (!PQenterPipelineMode(pg))
        return respuestas;
    qsizetype enviadas = 0;
    for (const Ajuste& a : ajustes) {
        std::vector<const char*> valores;
        for (const QByteArray& v : a.valores)
            valores.push_back(v.constData());
        if (!PQsendQueryParams(pg, a.sql, int(valores.size()), nullptr, valores.data(), nullptr, nullptr,
                               a.binario ? 1 : 0) ||
            !PQpipelineSync(pg))
            break;
        ++enviadas;
    }
    for (qsizetype i = 0; i < enviadas && PQstatus(pg) == CONNECTION_OK; ++i) {
        // The statement's results up to its end, then its sync's.
        while (PGresult* r = PQgetResult(pg)) {
            if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) > 0 && !PQgetisnull(r, 0, 0))
                respuestas[i] = QByteArray(PQgetvalue(r, 0, 0), PQgetlength(r, 0, 0));
            PQclear(r);
        }
        PQclear(PQgetResult(pg));
    }
    PQexitPipelineMode(pg);
    return respuestas;
}
} // namespace

void Connection::ajustaSesion(QSqlDatabase& db)
{
    sesionDelServidor_ = {};
    soloLecturaAlAbrir_ = {};
    rechazadaSoloLectura_ = false;
    esperaDeBloqueoMs_ = tiempoDeSentenciaMs_ = -1;
    PGconn* pg = manejador<PGconn>(db);
    if (!pg)
        return;
    const auto [bloqueo, sentencia] = tiemposDeSesion();
    const int version = PQserverVersion(pg);
    QList<Ajuste> ajustes;
    const char* kUno = "select set_config($1, $2, false)";
    for (const AjusteDeSesion& a : kAjustesDeSesion)
        if (version >= a.desde)
            ajustes << Ajuste{kUno, {QByteArray(a.nombre), QByteArray(a.valor)}};
    for (const auto& [nombre, valor] : kServidorLibpq)
        ajustes << Ajuste{kUno, {QByteArray(nombre), QByteArray(valor)}};
    const qsizetype inactividad = ajustes.size();
    ajustes << Ajuste{kUno, {QByteArrayLiteral("idle_in_transaction_session_timeout"),
                             QByteArray::number(kSegundosInactivaEnTransaccion) + 's'}};
    const qsizetype tiempos = ajustes.size();
    ajustes << Ajuste{kFijaTiempos, {QByteArray::number(bloqueo), QByteArray::number(sentencia)}};
    // The start of the server instance the session runs in: what a lost
    // save's session is recognised by, with its process (GrabacionIncierta).
    // Read in the server's binary form, microseconds since 2000, and moved
    // to the epoch here: the same figure as the server's
    // (extract(epoch from pg_postmaster_start_time()) * 1000000)::bigint, to
    // which GrabacionIncierta compares it, without the extract, the product
    // and the cast that a new session's first statement must look up in the
    // catalogs (two to three milliseconds of every opening, on a loaded
    // machine more than the round trips the pipeline saves).
    const qsizetype instancia = ajustes.size();
    ajustes << Ajuste{"select pg_postmaster_start_time()", {}, true};
    // What an older server does not report, asked in the same round trip.
    const qsizetype soloLectura = informaSoloLectura() ? -1 : ajustes.size();
    if (soloLectura >= 0)
        ajustes << Ajuste{kPreguntaSoloLectura, {}};
    const QList<std::optional<QByteArray>> r = enUnViaje(pg, ajustes);
    if (soloLectura >= 0 && r[soloLectura]) {
        soloLecturaAlAbrir_ = SoloLectura::deEstado(r[soloLectura]->toInt());
    }
    sesionDelServidor_.pid = PQbackendPID(pg);
    sesionDelServidor_.limiteDeInactividad = r[inactividad].has_value();
    if (r[tiempos]) {
        esperaDeBloqueoMs_ = bloqueo;
        tiempoDeSentenciaMs_ = sentencia;
    }
    // A server without integer timestamps (none since version 10) gives no
    // count of microseconds.
    if (r[instancia] && r[instancia]->size() == int(sizeof(qint64)) &&
        qstrcmp(PQparameterStatus(pg, "integer_datetimes"), "on") == 0)
        sesionDelServidor_.instanciaUs = qFromBigEndian<qint64>(r[instancia]->constData()) + kEpocaDelServidorUs;
}

PGconn* Connection::sesionPg() const
{
    return isSqlite() ? nullptr : manejador<PGconn>(QSqlDatabase::database(qtName_, false));
}

bool Connection::informaSoloLectura()
{
    PGconn* pg = sesionPg();
    return pg && informado(pg, "in_hot_standby").has_value();
}

Connection::SoloLectura Connection::soloLecturaSabida()
{
    PGconn* pg = sesionPg();
    if (!pg)
        return {};
    const std::optional<bool> recuperacion = informado(pg, "in_hot_standby");
    if (!recuperacion)
        return soloLecturaAlAbrir_;
    return {*recuperacion, informado(pg, "default_transaction_read_only").value_or(false)};
}

Connection::SoloLectura Connection::soloLecturaPreguntada()
{
    if (isSqlite() || informaSoloLectura() || !State())
        return soloLecturaSabida();
    const auto lee = [](PGresult* r) -> std::optional<SoloLectura> {
        std::optional<SoloLectura> leido;
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && !PQgetisnull(r, 0, 0)) {
            leido = SoloLectura::deEstado(std::atoi(PQgetvalue(r, 0, 0)));
        }
        PQclear(r);
        return leido;
    };
    std::optional<SoloLectura> leido;
    PGconn* pg = sesionPg();
    if (!inTrans_ && !flujo_ && !sentencia_ && PQtransactionStatus(pg) == PQTRANS_IDLE) {
        // The session's own default: the one a change of it would meet.
        leido = lee(PQexec(pg, kPreguntaSoloLectura));
    } else {
        // The session's transaction is the change just refused, failed and
        // taking nothing more until it is rolled back: a short session of
        // its own says what the server is now.
        ClavesLibpq k(ds_);
        PGconn* aparte = PQconnectdbParams(k.claves, k.valores, 0);
        if (aparte && PQstatus(aparte) == CONNECTION_OK)
            leido = lee(PQexec(aparte, kPreguntaSoloLectura));
        if (aparte)
            PQfinish(aparte);
    }
    if (!leido)
        return soloLecturaSabida();
    soloLecturaAlAbrir_ = *leido;
    return *leido;
}

bool Connection::enRecuperacion()
{
    if (isSqlite())
        return false;
    ensureOpen();
    const std::optional<bool> dice = informado(sesionPg(), "in_hot_standby");
    if (dice)
        return *dice;
    // An older server that was a standby when the session opened may have
    // been promoted since without saying so; one that was not cannot have
    // become one without ending the session.
    if (soloLecturaAlAbrir_.recuperacion)
        soloLecturaAlAbrir_.recuperacion = scalar(QStringLiteral("select pg_is_in_recovery()")).toBool();
    return soloLecturaAlAbrir_.recuperacion;
}

QString Connection::soloConsultasAhora()
{
    const SoloLectura sl = soloLecturaPreguntada();
    if (sl.recuperacion)
        return kServidorSoloConsultas + QStringLiteral(" (es una copia de otro servidor, o se está recuperando)");
    if (sl.porOmision)
        return kServidorSoloConsultas + QStringLiteral(" (la base de datos está puesta en solo lectura)");
    return kServidorSoloConsultas;
}

const Connection::SesionDelServidor& Connection::sesionDelServidor()
{
    ensureOpen();
    return sesionDelServidor_;
}

void Connection::renuevaSiSoloLectura(const QString& sql)
{
    // The session keeps the read-only default it opened with (the server
    // reports it as it stands in the session), while a standby promoted
    // since says it takes changes again. An older server reports neither:
    // what it said at the opening stands in, and a refusal seen since.
    if (inTrans_ || soloLee(sql) || !State())
        return;
    const SoloLectura sl = soloLecturaSabida();
    if (sl.recuperacion || sl.porOmision || rechazadaSoloLectura_)
        Close();
}

QVariant Connection::bindable(const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const int t = v.metaType().id();
    if (t == qMetaTypeId<Money>()) {
        // Every amount any statement writes passes here: one with more
        // digits than SQLite keeps exactly is refused before the statement
        // runs, on PostgreSQL as well, so both engines hold the same amounts.
        const Money m = v.value<Money>();
        m.requireStorable();
        // The double nearest the decimal amount, which reads back as it.
        return ds_.isSqlite() ? QVariant(m.toDecimalString().toDouble()) : QVariant(m.toDecimalString());
    }
    switch (t) {
    // A date left empty is stored as NULL, never as an empty text.
    case QMetaType::QDate:
        return v.toDate().isValid() ? QVariant(v.toDate().toString(Qt::ISODate)) : QVariant();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? QVariant(v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                        : QVariant();
    case QMetaType::Bool:
        return v.toBool() ? 1 : 0;
    case QMetaType::Double:
        // Amounts travel as Money; a plain double is a rate or a quantity.
        return ds_.isSqlite() ? v : QVariant(QString::number(v.toDouble(), 'g', 17));
    default:
        return v;
    }
}

namespace {
// Runs the statement on the query; false when the driver refused it (the
// error is in q.lastError()).
bool runInto(QSqlQuery& q, Connection& c, const QString& sql, const QVariantList& params)
{
    q.setForwardOnly(true);
    if (!c.isSqlite())
        q.setNumericalPrecisionPolicy(QSql::HighPrecision);
    // Statements without values run as they are: PostgreSQL cannot prepare
    // utility statements such as BEGIN or CREATE TABLE.
    if (params.isEmpty())
        return q.exec(sql);
    if (!q.prepare(sql))
        return false;
    for (const QVariant& p : params)
        q.addBindValue(c.bindable(p));
    return q.exec();
}
} // namespace

bool Connection::lost() const
{
    if (ds_.isSqlite() || !abierta_ || !QSqlDatabase::contains(qtName_))
        return false;
    // The driver marks itself closed once it sees the server gone; this
    // connection was not closed by the program.
    const QSqlDatabase db = QSqlDatabase::database(qtName_, false);
    if (!db.isOpen() || !db.driver())
        return true;
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || db.driver()->dbmsType() != QSqlDriver::PostgreSQL)
        return false;
    PGconn* handle = *static_cast<PGconn* const*>(h.data());
    return handle && PQstatus(handle) == CONNECTION_BAD;
}

bool Connection::lost(const QSqlError& e) const
{
    if (ds_.isSqlite())
        return false;
    // The server ended the session (shut down, restarted, or the session
    // was terminated), or the connection itself failed.
    return lost() || e.nativeErrorCode().startsWith(QLatin1String("08")) || sesionTerminada(e);
}

void Connection::throwFailure(const QSqlError& e, bool change)
{
    // A change the server refuses because it takes none now: said with why,
    // as the session knows it.
    if (!ds_.isSqlite() && e.nativeErrorCode() == QLatin1String("25006") && !lost()) {
        rechazadaSoloLectura_ = true;
        const QString servidor = soloConsultasAhora();
        throw DbReadOnly(aviso(servidor, esCambio(change), eliminando_), servidor);
    }
    if (lost(e)) {
        // The server has dropped whatever transaction this connection had;
        // closed now, the connection opens afresh at its next statement.
        // Inside a transaction the server rolled it back; a lone write may
        // have been committed before the answer was lost.
        const bool enTransaccion = inTrans_;
        const bool cambio = esCambio(false);
        Close();
        if (!enTransaccion && change)
            throw DbOutcomeUnknown(kPerdidaSinSaber);
        throw DbConnectionLost(aviso(kPerdida, cambio, eliminando_));
    }
    if (ds_.isSqlite())
        if (const qsizetype at = e.databaseText().indexOf(QLatin1String(kUnreadableMarker)); at >= 0)
            if (std::optional<DbError> nombrado =
                    lineaIlegible(e.databaseText().mid(at + qsizetype(qstrlen(kUnreadableMarker))).trimmed()))
                throw *nombrado;
    throwDriverError(e, ds_.isSqlite(), esCambio(change), eliminando_);
}

std::optional<DbError> Connection::lineaIlegible(const QString& valor)
{
    // The amounts the statements sum are those of the entry lines: the line
    // holding the value is named as reading it would name it. A value
    // elsewhere gets the general message of throwDriverError.
    std::optional<DbError> nombrado;
    try {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        q.prepare(QStringLiteral(
            "select T.PartSequencial, P.NumDocumento, T.CtaContable, T.Debito = ? as EnDebito from Transaccion T "
            "left join Partida P on P.PartSequencial = T.PartSequencial where T.Debito = ? or T.Credito = ? limit 1"));
        for (int i = 0; i < 3; ++i)
            q.addBindValue(valor);
        if (q.exec() && q.next())
            nombrado = FieldValues::noEsCantidad(
                q.value(3).toInt() ? QStringLiteral("Debito") : QStringLiteral("Credito"),
                FieldValues::lugarDeLinea(q.value(0).toString(), q.value(1).toString().trimmed(),
                                          q.value(2).toString().trimmed()),
                valor);
    } catch (const DbError&) {
    }
    return nombrado;
}

std::unique_ptr<QSqlQuery> Connection::run(const QString& sql, const QVariantList& params)
{
    // SQLite alone comes here: a file is never a session the server
    // dropped, so there is no new attempt (PostgreSQL's is enviaPostgres).
    auto q = std::make_unique<QSqlQuery>(database());
    if (runInto(*q, *this, sql, params))
        return q;
    const QSqlError e = q->lastError();
    q.reset();
    throwFailure(e, !soloLee(sql));
}

bool Connection::otraVez(const QSqlError& e, const QString& sql, int intento) const
{
    // A connection the server dropped while no transaction was open (the
    // server restarted between two actions) runs the statement once more on
    // a new connection, the user never hearing of it, when nothing of it can
    // have been written: a read, the start of a transaction, or a session
    // the server had ended before it came. A lone write whose answer was
    // lost may have been committed, and is not run twice.
    return intento == 0 && !inTrans_ && lost(e) && (soloLee(sql) || empiezaCon(sql, {"begin"}) || sesionTerminada(e));
}

// ------------------------------------------------ waiting for another workstation

namespace {
// How long a statement of the window's thread goes unanswered before the
// server is asked whether it waits for a lock, and then how often.
constexpr int kSondeoMs = 150;
constexpr int kRepreguntaMs = 400;
// Once it is known to wait for a lock, how often the server is asked again
// who holds it.
constexpr int kRepreguntaAvisadoMs = 1000;
// The pause between two looks at a wait the user is told of: the window
// repaints and its timers run at this pace.
constexpr int kPausaMs = 20;

bool enHiloDeVentana()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}
} // namespace

Connection::Sentencia::Sentencia(Connection& c, bool cambio) : c_(c), previa_(c.sentencia_)
{
    // Events are let in while the connection waits: a statement one of them
    // asks for finds the connection busy, as a second workstation would.
    if (c.dejandoPasar_)
        throw DbBusy(aviso(kOcupada, c.esCambio(cambio), c.eliminando_));
    AccionDelUsuario::Detalle::Accion& accion = AccionDelUsuario::Detalle::actual();
    if (accion.conLimite) {
        limite_ = accion.limite;
        heredado_ = true;
    } else {
        limite_ = c.commandTimeoutSeconds_ > 0 ? QDeadlineTimer(qint64(c.commandTimeoutSeconds_) * 1000)
                                               : QDeadlineTimer(QDeadlineTimer::Forever);
    }
    enLaVentana_ = avisoDeEspera() && enHiloDeVentana();
    c.sentencia_ = this;
}

Connection::Sentencia::~Sentencia()
{
    if (avisando_)
        if (AvisoDeEspera* a = avisoDeEspera())
            a->termina();
    c_.sentencia_ = previa_;
}

void Connection::Sentencia::esperaVista()
{
    if (visto_)
        return;
    visto_ = true;
    // The action's first wait fixes its deadline: this statement's.
    AccionDelUsuario::Detalle::Accion& accion = AccionDelUsuario::Detalle::actual();
    if (accion.enCurso && !accion.conLimite) {
        accion.conLimite = true;
        accion.limite = limite_;
    }
    desdeEspera_.start();
}

void Connection::Sentencia::avisa()
{
    if (!enLaVentana_ || avisando_)
        return;
    avisando_ = true;
    avisoDeEspera()->empieza();
}

void Connection::Sentencia::dejaPasar()
{
    AvisoDeEspera* a = avisoDeEspera();
    if (!avisando_ || !a)
        return;
    const QScopedValueRollback<bool> dejando(c_.dejandoPasar_, true);
    a->mientras();
}

int Connection::alEsperarSqlite(void* conexion, int veces)
{
    return static_cast<Connection*>(conexion)->esperaOtraEstacion(veces) ? 1 : 0;
}

bool Connection::esperaOtraEstacion(int veces)
{
    // SQLite found the file held by another connection. A statement of the
    // program waits until its deadline, the user told; one outside any span
    // (the opening's pragmas aside) waits its command time-out.
    if (sinEspera_)
        return false;
    QDeadlineTimer limite;
    if (Sentencia* s = sentencia_) {
        // Two workstations writing at once wait each other out in moments:
        // the user is told only of a wait that lasts.
        s->esperaVista();
        if (s->esperandoMs() >= kSondeoMs)
            s->avisa();
        s->dejaPasar();
        limite = s->limite();
    } else {
        if (veces == 0)
            esperaSuelta_ = commandTimeoutSeconds_ > 0 ? QDeadlineTimer(qint64(commandTimeoutSeconds_) * 1000)
                                                       : QDeadlineTimer(QDeadlineTimer::Forever);
        limite = esperaSuelta_;
    }
    if (limite.hasExpired())
        return false;
    QThread::msleep(qulonglong(limite.isForever() ? kPausaMs : qBound<qint64>(1, limite.remainingTime(), qint64(kPausaMs))));
    return true;
}

bool Connection::esperaRespuesta(pg_conn* pg, const QDeadlineTimer& limite)
{
    // Nearly every statement answers at once: until it has gone unanswered
    // for a moment nothing else happens. Then, in the window's thread, a
    // second connection asks the server whether this session waits for a
    // lock; once it does, the user is told and the window's painting and
    // timers go on while it waits. The wait itself ends with the answer, or
    // with the session's lock time-out (ajustaTiempos), or, past `limite`,
    // with the statement cancelled (RowStreamPostgres::LimiteCliente).
    //
    // Work the user watches in its own window (EsperaSinPlazo) waits
    // instead for as long as the server, asked on that second connection,
    // says it holds the session: the limit is the command time-out (with
    // the margin a lock's wait has) from its last word, so that a server
    // that no longer answers at all is still given up. A server stopped for
    // a while (a machine overloaded, its processes paused) answers so all
    // along, as a slow one does; a session whose network is gone the
    // keepalives end, on either side. The window is told how long the wait
    // has lasted, and cancels the statement when the user asks.
    Sentencia* s = sentencia_;
    const bool pregunta = s && s->enLaVentana();
    EsperaSinPlazo* sinPlazo = EsperaSinPlazo::actual();
    const qint64 plazo = sinPlazo ? msDeSentencia(commandTimeoutSeconds_) : 0;
    const bool vigila = pregunta || plazo > 0;
    QElapsedTimer reloj;
    reloj.start();
    qint64 siguiente = kSondeoMs;
    RowStreamPostgres::LimiteCliente cliente(!sinPlazo ? limite
                                             : plazo > 0 ? QDeadlineTimer(plazo)
                                                         : QDeadlineTimer(QDeadlineTimer::Forever));
    cancelada_ = false;
    // The window shows its own work again once the wait is over.
    struct Fin {
        EsperaSinPlazo* sinPlazo;
        bool avisada = false;
        ~Fin()
        {
            if (avisada)
                sinPlazo->ventana().atendida();
        }
    } fin{sinPlazo};
    for (;;) {
        if (!PQconsumeInput(pg) || !PQisBusy(pg))
            return true;
        if (!cliente.sigue(pg))
            return false;
        if (sinPlazo && !cancelada_ && reloj.elapsed() >= kSondeoMs) {
            // Whatever the window's events ask of this connection meanwhile
            // finds it busy (see Sentencia).
            fin.avisada = true;
            const QScopedValueRollback<bool> dejando(dejandoPasar_, true);
            if (!sinPlazo->ventana().esperando(reloj.elapsed())) {
                cancelada_ = true;
                cliente.cancela(pg);
            }
        }
        pollfd fds[2] = {{PQsocket(pg), POLLIN, 0}, {-1, 0, 0}};
        int ms = cliente.pausa(sinPlazo ? kPausaMs : 1000);
        const bool avisando = pregunta && s->avisando();
        if (vigila) {
            // Told of the wait, the user's window goes on meanwhile; the
            // server is still asked, now and then, who holds the lock and
            // since when, for what the user reads if the wait runs out.
            if (avisando) {
                s->dejaPasar();
                ms = qMin(ms, kPausaMs);
            }
            if (reloj.elapsed() >= siguiente) {
                if (!vigia_)
                    vigia_ = std::make_unique<VigiaDeBloqueos>(ds_);
                if (const std::optional<VigiaDeBloqueos::Respuesta> r = vigia_->pregunta(PQbackendPID(pg))) {
                    if (pregunta && r->bloqueada) {
                        s->esperaVista();
                        s->avisa();
                    }
                    // Those who hold it are sessions of the program left idle
                    // inside a transaction for longer than the program ever
                    // pauses inside one while it works: workstations gone
                    // quiet, which the server ends by then, when this
                    // session's own idle limit took, which the same program
                    // on the same server sets on each. One idle for less may
                    // be a change at work between two of its statements
                    // (the month's closing between its slices), which the
                    // server does not end.
                    if (pregunta && r->bloqueada && r->inactivaMs &&
                        *r->inactivaMs > kSegundosDePausaEnTransaccion * 1000LL &&
                        sesionDelServidor_.limiteDeInactividad)
                        liberacion_ = QDeadlineTimer(msHastaQueLaTermine(*r->inactivaMs));
                    else
                        liberacion_.reset();
                    if (r->presente && plazo > 0)
                        cliente.prorroga(plazo);
                    siguiente = reloj.elapsed() + (avisando ? kRepreguntaAvisadoMs : kRepreguntaMs);
                }
                fds[1] = vigia_->espera();
                ms = qMin(ms, kPausaMs);
            } else if (!avisando) {
                ms = qMin(ms, int(qMax<qint64>(1, siguiente - reloj.elapsed())));
            }
        }
        ::poll(fds, fds[1].fd >= 0 ? 2 : 1, ms);
    }
}

bool Connection::esperaFilas(pg_conn* pg)
{
    // A stream's next rows are waited for as long as one statement may run
    // (none: as long as it takes); the time its reader spends on the rows it
    // has is the reader's.
    const bool respondio = esperaRespuesta(pg, commandTimeoutSeconds_ > 0
                                                   ? QDeadlineTimer(qint64(commandTimeoutSeconds_) * 1000)
                                                   : QDeadlineTimer(QDeadlineTimer::Forever));
    if (!cancelada_)
        return respondio;
    // The user stopped it: the stream reads no further row, and what the
    // server still sends of it is dropped, or the session given up.
    dejaFlujo(false);
    terminaEspera(pg, respondio, false);
    return true;
}

void Connection::terminaEspera(pg_conn* pg, bool respondio, bool cambio)
{
    if (cancelada_) {
        // The user stopped it: what the server still sends of it is
        // dropped, or the session given up.
        if (!respondio || !RowStreamPostgres::descarta(pg, false))
            abandonaSesion();
        throw DbCancelado();
    }
    if (!respondio) {
        abandonaSesion();
        throw DbBusy(aviso(kSinRespuesta, cambio, eliminando_));
    }
}

qint64 Connection::msRestantes(const QDeadlineTimer& limite)
{
    return limite.isForever() ? 0 : qMax<qint64>(1, limite.remainingTime());
}

void Connection::ajustaTiempos(pg_conn* pg, const Sentencia& s, int intento, bool flujo)
{
    // A statement's first attempt waits its command time-out, as the session
    // is set; a later attempt, or a statement of an action that has waited
    // already, only what is left of the deadline. Told not to wait, the
    // least the server takes (0 would be no limit).
    // Nor has a statement of work the user watches in its own window
    // (EsperaSinPlazo): the client watches that the server works on it.
    const auto [bloqueo, sentencia] = tiemposDeSesion();
    const qint64 quiero = sinEspera_ ? 1 : s.heredado() || intento > 0 ? msRestantes(s.limite()) : bloqueo;
    const qint64 tiempo = flujo || EsperaSinPlazo::actual() ? 0 : sentencia;
    // That round trip, on a server slow to answer, is waited for as the
    // statement itself.
    if (quiero != esperaDeBloqueoMs_ || tiempo != tiempoDeSentenciaMs_)
        fijaTiempos(pg, quiero, tiempo, EsperaSinPlazo::actual() != nullptr);
}

void Connection::reabre(const Sentencia& s)
{
    // The new connection's opening counts against the deadline too.
    struct Fin {
        int& limite;
        ~Fin() { limite = 0; }
    } fin{limiteDeApertura_};
    const qint64 quedan = s.limite().isForever() ? timeoutSeconds_ : (s.limite().remainingTime() + 999) / 1000;
    limiteDeApertura_ = int(qBound<qint64>(2, quedan, qint64(qMax(2, timeoutSeconds_))));
    Open();
}

// ------------------------------------------------------ PostgreSQL through libpq

QVariantList Connection::ligados(const QVariantList& params) const
{
    QVariantList valores;
    valores.reserve(params.size());
    for (const QVariant& p : params)
        valores << bindable(p);
    return valores;
}

pg_conn* Connection::sesionPostgres()
{
    const QSqlDatabase db = database();
    PGconn* handle = db.driver()->dbmsType() == QSqlDriver::PostgreSQL ? manejador<PGconn>(db) : nullptr;
    if (!handle)
        throw DbError(QStringLiteral("No se pudo usar la conexión %1 con el servidor.").arg(name_));
    return handle;
}

std::unique_ptr<RowStream::Postgres> Connection::enviaPostgres(const QString& sql, const QVariantList& params,
                                                               Sentencia& s, const QByteArray& preparada, bool flujo)
{
    const QVariantList valores = ligados(params);
    renuevaSiSoloLectura(sql);
    for (int intento = 0;; ++intento) {
        PGconn* handle = sesionPostgres();
        ajustaTiempos(handle, s, intento, flujo);
        liberacion_.reset();
        auto pg = std::make_unique<RowStream::Postgres>();
        QSqlError e;
        bool enviada = true;
        // Prepared on a session the server has since replaced.
        if (!preparada.isEmpty() && preparadas_.value(preparada) != sesion_)
            enviada = prepara(handle, sql, preparada, e);
        if (enviada)
            enviada = preparada.isEmpty() ? RowStreamPostgres::envia(handle, sql, valores, e)
                                          : RowStreamPostgres::enviaPreparada(handle, preparada, valores, e);
        if (enviada) {
            // A stream has no time limit on the server: its first row is
            // waited for as long as a statement may run, here.
            QDeadlineTimer limite(QDeadlineTimer::Forever);
            if (flujo && !s.limite().isForever())
                limite = QDeadlineTimer(s.limite().remainingTime() + masQueElBloqueo(s.limite().remainingTime()));
            terminaEspera(handle, esperaRespuesta(handle, limite), esCambio(!soloLee(sql)));
            if (RowStreamPostgres::recibe(*pg, handle, e)) {
                if (pg->pg) {
                    pg->con = this;
                    flujo_ = pg.get();
                }
                return pg;
            }
        }
        if (e.nativeErrorCode() == QLatin1String("55P03")) {
            // The session's lock time-out ended a wait the user may not have
            // been told of yet: it counts against the action all the same.
            s.esperaVista();
            // Held by sessions the server is to end: the user reads by when.
            if (liberacion_ && !lost())
                throw DbBusy(ocupadaHasta(liberacion_->remainingTime(), esCambio(!soloLee(sql)), eliminando_));
        }
        // The statement's own time-out ended a statement the server was
        // seen to hold waiting for another workstation's lock: on a loaded
        // server its own work before the lock can use up the margin between
        // the two limits, and what the user waited for was still the lock.
        if (e.nativeErrorCode() == QLatin1String("57014") && s.vioEspera() && !lost())
            throw DbBusy(aviso(kOcupada, esCambio(!soloLee(sql)), eliminando_));
        if (!otraVez(e, sql, intento))
            throwFailure(e, !soloLee(sql));
        Close();
        reabre(s);
    }
}

bool Connection::prepara(pg_conn* pg, const QString& sql, const QByteArray& nombre, QSqlError& e)
{
    RowStream::Postgres hecho;
    if (!RowStreamPostgres::enviaPreparacion(pg, nombre, sql, e))
        return false;
    terminaEspera(pg, esperaRespuesta(pg), esCambio(true));
    if (!RowStreamPostgres::recibe(hecho, pg, e))
        return false;
    preparadas_.insert(nombre, sesion_);
    return true;
}

void Connection::preparaPostgres(const QString& sql, const QByteArray& nombre)
{
    Sentencia s(*this, true);
    for (int intento = 0;; ++intento) {
        PGconn* handle = sesionPostgres();
        ajustaTiempos(handle, s, intento, false);
        QSqlError e;
        if (prepara(handle, sql, nombre, e))
            return;
        if (!otraVez(e, sql, intento))
            throwFailure(e, true);
        Close();
        reabre(s);
    }
}

void Connection::olvidaPreparada(const QByteArray& nombre)
{
    const auto it = preparadas_.constFind(nombre);
    if (it == preparadas_.cend())
        return;
    const bool suya = *it == sesion_;
    preparadas_.erase(it);
    // A session gone, busy with a stream or waiting keeps it until it ends.
    if (!suya || flujo_ || dejandoPasar_ || sentencia_ || !State() || lost())
        return;
    const QSqlDatabase db = QSqlDatabase::database(qtName_, false);
    if (PGconn* handle = manejador<PGconn>(db)) {
        const QByteArray sql = QByteArrayLiteral("DEALLOCATE ") + nombre;
        PQclear(PQexec(handle, sql.constData()));
    }
}

Recordset Connection::Execute(const QString& sql, const QVariantList& params, int* rowsAffected)
{
    Sentencia s(*this, !soloLee(sql));
    Recordset rs;
    rs.setActiveConnection(this);
    if (!ds_.isSqlite()) {
        std::unique_ptr<RowStream::Postgres> pg = enviaPostgres(sql, params, s);
        if (!pg->devuelveFilas) {
            if (rowsAffected)
                *rowsAffected = pg->filas;
            return rs;
        }
        if (rowsAffected)
            *rowsAffected = 0;
        RowStream filas(std::move(pg), this);
        rs.loadFrom(filas, sql, params);
        return rs;
    }
    std::unique_ptr<QSqlQuery> q = run(sql, params);
    if (rowsAffected)
        *rowsAffected = q->isSelect() ? 0 : q->numRowsAffected();
    if (q->isSelect())
        rs.loadFrom(*q, sql, params);
    return rs;
}

RowStream Connection::Stream(const QString& sql, const QVariantList& params)
{
    Sentencia s(*this, !soloLee(sql));
    if (ds_.isSqlite()) {
        // SQLite's statement stepped by the stream itself (RowStream.cpp).
        if (sqlite3* handle = manejador<sqlite3>(database())) {
            QSqlError e;
            auto lite = std::make_unique<RowStream::Sqlite>();
            if (!RowStreamSqlite::abre(*lite, handle, sql, ligados(params), e))
                throwFailure(e, !soloLee(sql));
            if (!lite->stmt || sqlite3_column_count(lite->stmt) == 0)
                throw DbError(QStringLiteral("La instrucción no devuelve filas."));
            return RowStream(std::move(lite), this);
        }
        std::unique_ptr<QSqlQuery> q = run(sql, params);
        if (!q->isSelect())
            throw DbError(QStringLiteral("La instrucción no devuelve filas."));
        return RowStream(std::move(q), this);
    }
    // PostgreSQL's rows read through libpq on the connection's own session
    // (RowStreamPostgres.cpp), as fast as the caller takes them: a report
    // that lays out its pages or writes its cells while they arrive must
    // finish however long that takes, so the statement has no time limit on
    // the server, and the client bounds each of its waits for the server
    // instead (esperaRespuesta, RowStreamPostgres::avanza).
    std::unique_ptr<RowStream::Postgres> pg = enviaPostgres(sql, params, s, {}, true);
    if (!pg->devuelveFilas)
        throw DbError(QStringLiteral("La instrucción no devuelve filas."));
    return RowStream(std::move(pg), this);
}

int Connection::ExecuteAction(const QString& sql, const QVariantList& params)
{
    Sentencia s(*this, !soloLee(sql));
    if (!ds_.isSqlite()) {
        std::unique_ptr<RowStream::Postgres> pg = enviaPostgres(sql, params, s);
        if (!pg->devuelveFilas)
            return pg->filas;
        // Rows of a query run as an action are read and counted.
        RowStream filas(std::move(pg), this);
        int n = 0;
        while (filas.next())
            ++n;
        return n;
    }
    return run(sql, params)->numRowsAffected();
}

QVariant Connection::scalar(const QString& sql, const QVariantList& params)
{
    Recordset rs = Execute(sql, params);
    if (!rs.State() || rs.isEOF())
        return QVariant();
    return rs.value(0);
}

void Connection::BeginTrans() { empieza(false); }

void Connection::BeginReadTrans() { empieza(true); }

void Connection::empieza(bool soloLee)
{
    if (inTrans_)
        throw DbError(QStringLiteral("Ya hay una transacción abierta en %1.").arg(name_));
    // Set before the BEGIN, whose own failure is told as the transaction's.
    soloLectura_ = soloLee;
    try {
        ExecuteAction(ds_.isSqlite() ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } catch (...) {
        soloLectura_ = false;
        throw;
    }
    inTrans_ = true;
}

void Connection::CommitTrans()
{
    if (!inTrans_)
        throw DbError(QStringLiteral("No hay una transacción abierta en %1.").arg(name_));
    try {
        ExecuteAction(QStringLiteral("COMMIT"));
    } catch (const DbConnectionLost&) {
        // The commit may have reached the server before the connection went.
        throw DbOutcomeUnknown(kPerdidaAlConfirmar);
    }
    inTrans_ = false;
    soloLectura_ = false;
}

void Connection::RollbackTrans()
{
    if (!inTrans_)
        throw DbError(QStringLiteral("No hay una transacción abierta en %1.").arg(name_));
    // Over a lost connection there is nothing left to roll back: the server
    // has dropped the transaction, and the statement is not sent again.
    struct Fin {
        bool& enTransaccion;
        bool& soloLectura;
        ~Fin() { enTransaccion = soloLectura = false; }
    } fin{inTrans_, soloLectura_};
    ExecuteAction(QStringLiteral("ROLLBACK"));
}
