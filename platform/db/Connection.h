#pragma once
#include "DataSource.h"
#include "DbError.h"
#include "RowStream.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

class ConexionDeTrabajo;
class QSqlError;
struct SentenciaPostgres;
class VigiaDeBloqueos;
struct pg_conn;
class QSqlQuery;
class Recordset;

// A database connection under the name the program gives it (ConConta,
// ContaCon, ConBit, or a window's private one). It opens by itself on first
// use. Every value goes in as a bound "?" parameter. The driver opens and
// closes the session; on PostgreSQL the statements are sent through libpq on
// that session and their answers awaited here, so that a wait for another
// workstation is seen and shown (Espera.h).
class Connection {
public:
    explicit Connection(QString name);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    const QString& name() const { return name_; }
    void setDataSource(const DataSource& ds);
    const DataSource& dataSource() const { return ds_; }
    bool isSqlite() const { return ds_.isSqlite(); }

    void Open();
    void Close();
    bool State() const;   // true while open
    void ensureOpen() { if (!State()) Open(); }

    // Runs a statement. A query gives an open recordset (read-only) of its
    // rows; any other statement gives a closed one. rowsAffected, when given,
    // receives the count of an action statement.
    Recordset Execute(const QString& sql, const QVariantList& params = {}, int* rowsAffected = nullptr);
    // Runs an action statement and returns the rows it touched.
    int ExecuteAction(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or an invalid QVariant when no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Runs a query and reads its rows one at a time (see RowStream.h); the
    // connection runs nothing else until the stream is closed or read out.
    RowStream Stream(const QString& sql, const QVariantList& params = {});

    // On SQLite a transaction takes the write lock at its start and waits
    // for a busy database up to the connection time-out.
    void BeginTrans();
    // A transaction that only reads: it holds what it reads as any does,
    // and a failure inside it is told as a read's, with no "No se grabó
    // nada" (nothing was being saved).
    void BeginReadTrans();
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const { return inTrans_; }
    // Whether a failure of a statement that writes (`change`) or of any
    // statement of an open transaction that may write is a change that did
    // not happen: what the user is told of it says nothing was saved.
    bool esCambio(bool change) const { return !soloLectura_ && (change || inTrans_); }

    // How long opening the connection may take.
    int ConnectionTimeout() const { return timeoutSeconds_; }
    void setConnectionTimeout(int seconds) { timeoutSeconds_ = seconds; }
    // How long one statement may run or wait for a lock held by another
    // workstation (30 s unless set); then it fails with DbBusy. Applies at
    // once to an open connection. The waits of one action of the user share
    // one deadline (see Espera.h).
    int CommandTimeout() const { return commandTimeoutSeconds_; }
    void setCommandTimeout(int seconds);
    // What a statement may take on the server for a command time-out of
    // `segundos`, in milliseconds: the lock's wait and a margin past it, so
    // that a wait for a lock is told as one (0: no limit).
    static qint64 msDeSentencia(int segundos);
    // While set, a statement that finds what it needs held by another
    // workstation (a lock, the database file) fails at once with DbBusy
    // instead of waiting (see SinEsperar).
    void setSinEspera(bool sinEspera) { sinEspera_ = sinEspera; }
    // While set, the change under way is a delete: a failure of it says
    // "No se eliminó nada" where a save's says "No se grabó nada" (see
    // Eliminando).
    void setEliminando(bool eliminando) { eliminando_ = eliminando; }
    // The connection text a private connection opens on (DataSource::fromText
    // takes it back, password included): the password itself is never part
    // of the text.
    QString ConnectionString() const { return ds_.connectionText(); }
    QString DefaultDatabase() const;

    // The underlying Qt connection (opened on demand). A stream still
    // reading on it is cut short first (cortaFlujo), so that whatever runs
    // on it next finds the session free.
    QSqlDatabase database();
    // On PostgreSQL a stream reads through libpq on this connection's
    // session (RowStreamPostgres.h): before any other statement runs on it,
    // the stream's statement is cancelled and what the server still sends
    // of it dropped (a server that does not let it go within a moment costs
    // the session: a new one opens), and its next row throws. Every
    // statement of the database layer calls this first.
    void cortaFlujo();
    // The stream `s` no longer reads on this connection.
    void flujoSuelto(const SentenciaPostgres* s);
    // The stream's wait for its next rows on `pg`, this connection's
    // session (RowStreamPostgres::avanza): as long as one statement may run,
    // or as EsperaSinPlazo lets it. False when the server was given up;
    // throws DbCancelado, the stream let go, when the user stopped it.
    bool esperaFilas(pg_conn* pg);
    // A server that gave no answer in time, nor to the cancel of the
    // statement: the session is closed without a word more on it (its
    // transaction, if any, the server rolls back), to open afresh at the
    // next statement.
    void abandonaSesion();

    // The values as bound to the driver: money exact, dates as ISO text.
    QVariant bindable(const QVariant& v) const;

    // Whether the server has dropped this connection (always false for a
    // file database).
    bool lost() const;
    // The same, or the failure itself says the server ended the session.
    bool lost(const QSqlError& e) const;
    // Throws what a statement's failure on this connection means (see
    // throwDriverError); `change` when the statement writes. A lost
    // connection is closed, to open afresh at the next statement, and
    // reported in Spanish as DbConnectionLost. A statement that fails while
    // no transaction is open, because the connection was lost, has already
    // been run once more on a new connection before anyone gets here.
    [[noreturn]] void throwFailure(const QSqlError& e, bool change);

    // The server session this connection is on, as it was when it opened:
    // its backend's process, the start of the server instance it runs in
    // (by which a process number of another instance, a server restored
    // in its place included, is never taken for it), and whether the
    // server ends it once it sits idle inside a transaction (see
    // ajustaSesion). Read when the connection opens, in the round trip of
    // its settings: the instance's start where the server lets the user
    // read it, 0 otherwise. Empty on a database file.
    struct SesionDelServidor {
        qint64 pid = 0;
        qint64 instanciaUs = 0;   // the instance's start, microseconds since the epoch
        bool limiteDeInactividad = false;
    };
    const SesionDelServidor& sesionDelServidor();
    // Whether the server the session runs on is a standby (in recovery): no
    // transaction of it can write, and it takes no row lock. A server from
    // version 14 on reports it, and again when it is promoted; an older one
    // is asked. False on a database file.
    bool enRecuperacion();
    // Why the server takes no change now, in the user's words ("El servidor
    // de la base de datos solo admite consultas en este momento (...)"),
    // with what is known of why: asked of an older server, which does not
    // report it.
    QString soloConsultasAhora();

    // How long the server lets a session of the program sit idle inside a
    // transaction before it ends it (see ajustaSesion).
    static constexpr int kSegundosInactivaEnTransaccion = 60;
    // The longest the program itself leaves one of its transactions idle
    // between two of its statements while it works: a session idle inside a
    // transaction for longer is one whose workstation has stopped talking
    // (the upgrade's question, which holds its transaction the longest, is
    // closed well before this). Only such a session is one the server is
    // known to end within kSegundosInactivaEnTransaccion.
    static constexpr int kSegundosDePausaEnTransaccion = 30;
    static_assert(kSegundosDePausaEnTransaccion < kSegundosInactivaEnTransaccion);
    // How long until the server ends a session of the program that has sat
    // idle inside a transaction for `inactivaMs`: never less than 0.
    static qint64 msHastaQueLaTermine(qint64 inactivaMs)
    {
        return qMax<qint64>(0, qint64(kSegundosInactivaEnTransaccion) * 1000 - inactivaMs);
    }

    // The server connection on which this connection's long statements run
    // in a worker thread (see ConsultaInterrumpible): opened at the first
    // one, kept for the next ones, and ended when this connection closes.
    std::shared_ptr<ConexionDeTrabajo>& conexionDeTrabajo() { return trabajo_; }

    // One statement of the program on this connection, its new attempts on
    // a new connection included: how long it may wait for another
    // workstation, and what the user is shown while it does (Espera.h).
    // Every statement of the database layer runs inside one.
    class Sentencia {
    public:
        // `cambio`: the statement writes (what a refusal says of saving).
        Sentencia(Connection& c, bool cambio);
        ~Sentencia();
        Sentencia(const Sentencia&) = delete;
        Sentencia& operator=(const Sentencia&) = delete;

        // The statement waits for another workstation: the action's
        // deadline is fixed (the first time), and the wait's clock starts.
        void esperaVista();
        qint64 esperandoMs() const { return visto_ ? desdeEspera_.elapsed() : 0; }
        // Whether it was seen waiting for another workstation.
        bool vioEspera() const { return visto_; }
        // In the window's thread the user is told of the wait.
        void avisa();
        bool avisando() const { return avisando_; }
        // Lets in what must go on while the user is told of the wait.
        void dejaPasar();
        const QDeadlineTimer& limite() const { return limite_; }
        // The deadline came from an earlier wait of the user's action.
        bool heredado() const { return heredado_; }
        // Whether the user can be told here (the window's thread, with the
        // program's AvisoDeEspera).
        bool enLaVentana() const { return enLaVentana_; }

    private:
        Connection& c_;
        Sentencia* previa_;
        QDeadlineTimer limite_;
        QElapsedTimer desdeEspera_;
        bool heredado_ = false;
        bool enLaVentana_ = false;
        bool visto_ = false;
        bool avisando_ = false;
    };

private:
    friend class PreparedStatement;
    // A sum met a stored amount that is no amount (kUnreadableMarker): the
    // message that names the entry line holding it, when a line holds it.
    std::optional<DbError> lineaIlegible(const QString& valor);
    // Runs a statement on SQLite through the driver; throws through
    // throwFailure on a failure.
    std::unique_ptr<QSqlQuery> run(const QString& sql, const QVariantList& params);
    // Whether a statement that failed with `e` at its `intento`th try is
    // run once more on a new connection: when the server had dropped this
    // one and no transaction was open (see enviaPostgres).
    bool otraVez(const QSqlError& e, const QString& sql, int intento) const;

    QString name_;
    QString qtName_;
    DataSource ds_;
    void applyCommandTimeout();
    // BeginTrans and BeginReadTrans.
    void empieza(bool soloLee);

    int timeoutSeconds_ = 15;
    int commandTimeoutSeconds_ = 30;
    bool sinEspera_ = false;
    bool eliminando_ = false;
    bool inTrans_ = false;
    bool soloLectura_ = false;   // the transaction begun (or beginning) only reads
    bool abierta_ = false;   // opened by the program and not closed by it since
    std::shared_ptr<ConexionDeTrabajo> trabajo_;
    SentenciaPostgres* flujo_ = nullptr;   // the stream reading on the session

    // ------------------------------------------------ waiting for another workstation
    // SQLite's busy handler: 1 to try again, 0 to give up.
    static int alEsperarSqlite(void* conexion, int veces);
    bool esperaOtraEstacion(int veces);
    // PostgreSQL: waits for the answer to the statement just sent, the user
    // told once the server says the session waits for a lock. Past
    // `limite` (a stream's, which has no time limit on the server) the
    // statement is cancelled, and its answer is that failure; inside an
    // EsperaSinPlazo the limit is the server's silence instead, and the
    // window's "Cancelar" cancels it (cancelada_).
    // False when the server was given up, neither answering nor taking the
    // cancel in time.
    bool esperaRespuesta(pg_conn* pg, const QDeadlineTimer& limite = QDeadlineTimer(QDeadlineTimer::Forever));
    // After that wait: a statement the user stopped throws DbCancelado, and
    // a server given up DbBusy (the statement wrote when `cambio`); either
    // way a session the statement may still hold is given up.
    void terminaEspera(pg_conn* pg, bool respondio, bool cambio);
    bool cancelada_ = false;   // the last wait ended by the user's cancel
    // The stream reading on the session reads no further row, and nothing
    // more of it is read (its next row throws when `cortada`).
    void dejaFlujo(bool cortada);
    // The session's time limits for the statement about to be sent (one
    // round trip, only when they change): its lock time-out, the command
    // time-out or what is left of a deadline already running; its own time
    // limit, none for a stream (`flujo`), whose rows arrive as fast as the
    // caller reads them (a report laying out its pages): the client bounds
    // its waits for them instead (RowStreamPostgres::avanza).
    void ajustaTiempos(pg_conn* pg, const Sentencia& s, int intento, bool flujo);
    // Sets those two on the session and notes them as set; `esperada`: its
    // answer waited for as a statement's (esperaRespuesta).
    void fijaTiempos(pg_conn* pg, qint64 bloqueo, qint64 sentencia, bool esperada = false);
    // The statement's deadline in the server's terms: milliseconds, 0 for
    // none.
    static qint64 msRestantes(const QDeadlineTimer& limite);
    // Opens the connection again for a new attempt of the statement, the
    // opening itself bounded by what is left of its deadline.
    void reabre(const Sentencia& s);

    Sentencia* sentencia_ = nullptr;   // the statement running on the connection
    bool dejandoPasar_ = false;        // events are let in while it waits
    QDeadlineTimer esperaSuelta_;      // a wait outside any statement span
    qint64 esperaDeBloqueoMs_ = -1;    // the session's lock time-out as set
    qint64 tiempoDeSentenciaMs_ = -1;  // the session's statement time-out as set
    // When the session that waits for a lock will be let go at the latest,
    // when the server said so while it waited: every session holding it is
    // one of the program's, idle inside a transaction for longer than
    // kSegundosDePausaEnTransaccion, which the server ends after
    // kSegundosInactivaEnTransaccion.
    std::optional<QDeadlineTimer> liberacion_;
    int limiteDeApertura_ = 0;         // seconds an opening may take, when bounded
    std::unique_ptr<VigiaDeBloqueos> vigia_;

    // ----------------------------------------------------- PostgreSQL through libpq
    // The values as sent to the server (see bindable).
    QVariantList ligados(const QVariantList& params) const;
    // The handle under the driver (opening the connection when closed).
    pg_conn* sesionPostgres();
    // Sends the statement (or runs the prepared one named) and reads its
    // first result: a statement that gives rows stands on its first row.
    // Runs once more on a new connection as otraVez allows; throws otherwise.
    std::unique_ptr<RowStream::Postgres> enviaPostgres(const QString& sql, const QVariantList& params, Sentencia& s,
                                                       const QByteArray& preparada = {}, bool flujo = false);
    // A session opened while the server took no change is not kept for one:
    // a database set read-only for a while (ALTER DATABASE ... SET
    // default_transaction_read_only) leaves the setting in every session
    // opened meanwhile, and a change on it would be refused long after the
    // server takes changes again. Before a change begins on such a session
    // outside a transaction, it is closed, to open afresh; so is a session
    // that has had a change refused as read-only.
    void renuevaSiSoloLectura(const QString& sql);
    // What is known of why the server takes no change.
    struct SoloLectura {
        bool recuperacion = false;   // a standby
        bool porOmision = false;     // the database (or the server) set to take only reads
        // From the answer of the question an older server is asked: 1 for
        // a standby, plus 2 for a read-only default.
        static SoloLectura deEstado(int estado) { return {(estado & 1) != 0, (estado & 2) != 0}; }
    };
    // As far as it is known without a round trip: what the server reports
    // (from version 14 on), or what an older one said when the session
    // opened.
    SoloLectura soloLecturaSabida();
    // An older server, which does not report them, asked now: on the
    // session when it is free, otherwise on a short connection of its own.
    SoloLectura soloLecturaPreguntada();
    // Whether the server reports both itself (version 14 on).
    bool informaSoloLectura();
    // The session's libpq connection, or nullptr (a database file, or none open).
    pg_conn* sesionPg() const;
    // Of an older server, as it was when the session opened (and since, as
    // asked), and whether a change of the session was refused as read-only.
    SoloLectura soloLecturaAlAbrir_;
    bool rechazadaSoloLectura_ = false;
    // Prepared statements (PreparedStatement): prepared on the session by
    // name, again when the session was replaced since.
    void preparaPostgres(const QString& sql, const QByteArray& nombre);
    // Prepares `sql` under `nombre` on the session `pg` and notes it there;
    // false with `e` filled on a failure.
    bool prepara(pg_conn* pg, const QString& sql, const QByteArray& nombre, QSqlError& e);
    // The statement is no longer needed: freed on its session when that is
    // still the connection's and free.
    void olvidaPreparada(const QByteArray& nombre);
    quint64 sesion_ = 0;   // counts the openings: a prepared statement's session
    SesionDelServidor sesionDelServidor_;
    // What every session of the program sets on a server, and reads of
    // itself, as it opens.
    void ajustaSesion(QSqlDatabase& db);
    // The session's lock and statement time-outs for the command time-out.
    std::pair<qint64, qint64> tiemposDeSesion() const;
    QHash<QByteArray, quint64> preparadas_;   // by name: the session they were prepared on
};

// While it lives, every statement of the connection may run `segundos`
// (0: without a limit, neither for its run nor for a lock another
// workstation holds) instead of its command time-out, which it gets back
// after. Create and end it with no stream open on the connection: changing
// the time-out ends the stream.
class PlazoDeSentencias {
public:
    PlazoDeSentencias(Connection& c, int segundos) : c_(c), antes_(c.CommandTimeout()) { c_.setCommandTimeout(segundos); }
    ~PlazoDeSentencias() { c_.setCommandTimeout(antes_); }
    PlazoDeSentencias(const PlazoDeSentencias&) = delete;
    PlazoDeSentencias& operator=(const PlazoDeSentencias&) = delete;

private:
    Connection& c_;
    const int antes_;
};

// While it lives, the change the connection runs is a delete: what a failure
// of it tells the user says that nothing was deleted.
class Eliminando {
public:
    explicit Eliminando(Connection& c) : c_(c) { c_.setEliminando(true); }
    ~Eliminando() { c_.setEliminando(false); }
    Eliminando(const Eliminando&) = delete;
    Eliminando& operator=(const Eliminando&) = delete;

private:
    Connection& c_;
};

// While it lives, a statement of the connection that finds what it needs
// held by another workstation fails at once (DbBusy) instead of waiting for
// it: whoever tries again and again, telling the user meanwhile.
class SinEsperar {
public:
    explicit SinEsperar(Connection& c) : c_(c) { c_.setSinEspera(true); }
    ~SinEsperar() { c_.setSinEspera(false); }
    SinEsperar(const SinEsperar&) = delete;
    SinEsperar& operator=(const SinEsperar&) = delete;

private:
    Connection& c_;
};
