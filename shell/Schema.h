#pragma once
#include "platform/db/DbError.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;

// The tables of the accounting database and of the audit database, created
// on an empty database and migrated version by version on an older one
// (never dropped). The same description gives the SQLite and the
// PostgreSQL text, so both engines get the same tables and columns.
namespace Schema {

// The version this program writes.
int currentVersion();
int auditVersion();

// Version recorded in the database, 0 when it has none.
int installedVersion(Connection& c);

// How far an upgrade has gone, as it tells it from its own thread.
struct Avance {
    enum class Fase {
        Espera,     // another workstation holds the upgrade (on SQLite: the file); this one waits
        Trabajo,    // the steps run
        Guardado,   // the commit is under way: too late to stop
    };
    Fase fase = Fase::Trabajo;
    QString etapa;       // what is being done, for the user (Spanish)
    qint64 hechas = 0;   // lines done, of
    qint64 total = 0;    // the table's lines; 0 when the upgrade does not count them itself
    // A table that PostgreSQL rewrites in one statement: its progress is
    // seen from another connection (observa). Zero backend: none.
    struct Reescritura {
        int backend = 0;              // the server process that runs the statement
        qint64 lineas = 0;            // the table's rows, as the server estimates them
        qint64 bytesAntes = 0;        // the database's size when the statement began
        qint64 bytesEsperados = 0;    // how much the new table and its indexes take
    } reescritura;
};

// Who follows an upgrade (the start-up window), called in the upgrade's
// own thread. Any of them may be left empty.
struct Seguimiento {
    std::function<void(const Avance&)> avisa;   // at each stage, and as lines are copied
    std::function<bool()> sigue;                // false once the upgrade is to stop
    // Asked right before the commit, once the work is done: whether the
    // upgrade is committed (false stops it). It may wait (for the user's
    // answer to a question on stopping), but briefly: the transaction idles
    // meanwhile, and on a server a session idle in a transaction longer than
    // Connection::kSegundosInactivaEnTransaccion is ended, its upgrade lost.
    std::function<bool()> autorizaGuardar;
};

enum class Resultado {
    AlDia,         // nothing to do: the version was current, or another workstation upgraded meanwhile
    Actualizada,   // this call upgraded the database
    Detenida,      // stopped as the follower asked: rolled back, nothing changed
};

// Brings the accounting (or audit) database up to the current version
// inside one transaction, one workstation after the other. The version is
// read first without any lock; only an older one takes the upgrade's lock,
// waiting for another workstation's upgrade as long as it lasts (`s` is
// told), and is read again under it. No statement of the upgrade has a time
// limit; a wait for a table that another workstation uses (one with the
// earlier program) lasts the connection's command time-out and then stops
// the upgrade with a message that says so. What the upgrade has to tell the
// administrator (in Spanish, once: the upgrade that says it is the one that
// runs) is added to `avisos`. Throws DbError; a stop is no error. A server
// user who may not create the tables of an empty database is told so in
// Spanish, naming the user and the database (SinPermisoDeCrear); one who
// may not upgrade a database of an earlier version likewise, naming the
// owner of its tables (SinPermisoDeActualizar). On a server a book keeps
// one owner: the upgrade runs as the owner of the tables it finds, and a
// user who neither owns them nor belongs to their owner is refused before
// anything is changed, whatever else the server lets that user do. The
// upgrade gives each table it creates the rights the book's first tables
// have, so every server user who could save before it still can; the
// tables already there keep theirs as the administrator left them. A wait
// for another workstation's tables that runs out throws TablasOcupadas.
Resultado ensureAccounting(Connection& c, QStringList* avisos = nullptr, const Seguimiento* s = nullptr);
Resultado ensureAudit(Connection& c, QStringList* avisos = nullptr, const Seguimiento* s = nullptr);

// The two databases of a book, each upgraded on its own.
enum class Base {
    Contabilidad,
    Bitacora,
};
// ensureAccounting or ensureAudit, as `base` says.
Resultado actualiza(Base base, Connection& c, QStringList* avisos = nullptr, const Seguimiento* s = nullptr);

// What a message that nothing was made or changed in one database adds of
// the other, which this start made (`creada`) or upgraded before:
// ", pero la base de datos velko sí quedó actualizada."
QString otraCambiada(const QString& otra, bool creada);

// The making or the upgrade of one database failed and left it as it was:
// the description says so in Spanish, and that nothing was made or changed.
class NadaCambiado : public DbError {
public:
    using DbError::DbError;
    // The same failure (of one database) when this start had already made
    // the tables of database `otra` (`creada`), or upgraded it: says so
    // rather than that nothing was made or changed.
    virtual QString trasCambiar(const QString& otra, bool creada) const = 0;
};

// A server user refused the making or the upgrade of a database's tables
// for want of a right.
class PermisoNegado : public NadaCambiado {
public:
    using NadaCambiado::NadaCambiado;
};

// The upgrade of database `base` (as the user knows it: the server's
// database, or the file's name) waited its whole command time-out for a
// table that another workstation uses: the description names the database,
// says that nothing was changed and what to do.
class TablasOcupadas : public NadaCambiado {
public:
    explicit TablasOcupadas(const QString& base);
    QString trasCambiar(const QString& otra, bool creada) const override;

private:
    QString base_;
};

// A server user who may not create the tables of a database that has none:
// the description says so in Spanish, naming the user, each database
// refused and its schema, says that nothing was created and what the
// administrator can do.
class SinPermisoDeCrear : public PermisoNegado {
public:
    struct Negada {
        QString usuario, base, esquema;
        // Whether the database's owner may create tables in the schema (from
        // PostgreSQL 15 schema public is the database owner's), and the
        // statement that gives the user the right, names quoted by the
        // server.
        bool comoDueno = true;
        QString orden;
    };
    explicit SinPermisoDeCrear(const QList<Negada>& negadas);
    QString trasCambiar(const QString& otra, bool creada) const override;

private:
    QList<Negada> negadas_;
};

// A server user who may not upgrade a database of an earlier version: the
// description says so in Spanish, naming the user and the database, whose
// the tables are (another user's: the administrator starts the program once
// as that user) or the right the user lacks, that nothing was changed, and
// the statement the administrator can run instead.
class SinPermisoDeActualizar : public PermisoNegado {
public:
    struct Negada {
        QString usuario, base, esquema;
        QString dueno;   // owner of the tables
        QString orden;   // what the administrator can run, names quoted by the server
        enum class Falta {
            Dueno,     // the tables are another user's
            Esquema,   // the user may not create tables in their schema
            Otro,
        } falta;
    };
    explicit SinPermisoDeActualizar(const Negada& negada);
    QString trasCambiar(const QString& otra, bool creada) const override;

private:
    Negada negada_;
};

// Before a start creates anything: whether the server user may create the
// tables in each of the two databases that has none yet (version 0), so
// that neither is made when the other cannot be. A database at a version
// already, or a file, is not asked. Tried as the creation would meet it: a
// throwaway table created where the tables would go and rolled back.
// `contabilidadVacia`: the accounting database has no version yet, as the
// caller read it. Throws SinPermisoDeCrear naming every database refused;
// DbError for any other failure of the trial.
void revisaPermisoDeCrear(Connection& contabilidad, bool contabilidadVacia, Connection& bitacora);

// Before a start reads anything of the book on a server: whether the
// server user may use the tables the book already has in each database,
// reading their rows (and the schema that holds them). A table the catalog
// shows is there even when the user has no right on it. Throws DbError
// saying so in Spanish, naming the user and each database refused, that
// nothing was changed and the statements the administrator runs; nothing
// on a database file, nor on a database that has none of the book's tables.
void revisaDerechosDeUso(Connection& contabilidad, Connection& bitacora);

// Whether the database is older than this program and its upgrade may
// take more than a moment on a large book. The accounting database's
// rewrites the table of entry lines, which holds rows already, or builds
// the index of the saves' marks over at least kMarcasLarga of them; the
// audit database's builds an index over Bitacora, which holds at least
// kLineasDeBitacoraLarga rows. Rows are counted no further than that. Read
// without any lock.
bool actualizacionLarga(Connection& c, Base base = Base::Contabilidad);
// The audit rows from which building their index takes about a second or
// more (a server indexes some 700,000 a second, a database file fewer):
// the upgrade of fewer runs unseen.
constexpr qint64 kLineasDeBitacoraLarga = 500'000;
// The same for the marks of the saves, whose index a server builds at some
// 300,000 a second.
constexpr qint64 kMarcasLarga = 300'000;

// The progress of a table rewrite (Avance::reescritura) as connection `c`,
// not the upgrade's own, sees it: the share of the new files written so far
// (0 to 1, kept below 1 until the statement ends), and whether the
// statement waits for a lock that another workstation holds.
struct Observado {
    double fraccion = 0;
    bool bloqueada = false;
};
Observado observa(Connection& c, const Avance::Reescritura& r);

// Names of the tables each database holds, and the column names of a table
// as this program declares them.
QStringList accountingTables();
QStringList auditTables();
QStringList columns(const QString& table);

// Makes date columns read back as dates on SQLite (where they are text),
// and rates and quantities as plain numbers rather than money.
void registerColumnTypes();

} // namespace Schema
