#pragma once
#include <QString>
#include <stdexcept>
#include <utility>

class QSqlError;

// A database failure carrying the driver's own description, which callers
// show to the user as it stands.
class DbError : public std::runtime_error {
public:
    explicit DbError(const QString& description)
        : std::runtime_error(description.toStdString()), description_(description) {}
    const QString& description() const { return description_; }

private:
    QString description_;
};

// Another workstation holds what a statement needs (a lock, a busy database
// file), or the statement ran out of its time. The description says so in
// Spanish; it says that nothing was written only when the statement was part
// of a change (the caller has rolled back), never after a read.
class DbBusy : public DbError {
public:
    using DbError::DbError;
};

// What a delete says when the row it was to remove is gone already:
// EliminadoEnOtraEstacion naming no record in particular.
extern const QString kRegistroYaNoExiste;

// A delete or a save by the row's key found no row: another workstation
// deleted it first. Its description is kRegistroYaNoExiste unless the
// window names the record in a sentence of its own.
class DbRowGone : public DbError {
public:
    DbRowGone() : DbError(kRegistroYaNoExiste) {}
    explicit DbRowGone(const QString& description) : DbError(description) {}
};

// A save found the stored row changed by another workstation since the
// window loaded it, and wrote nothing; its description names the record
// ("La cuenta fue modificada en otra estación de trabajo ...").
class DbRowChanged : public DbError {
public:
    using DbError::DbError;
};

// A row the database refused because its key, or another column that must
// be unique, holds a value a stored row already holds: most often another
// workstation stored the same code first. The description is the general
// refusal of a row; a window that inserted a record by the code typed says
// instead that the record already exists.
class DbDuplicateKey : public DbError {
public:
    using DbError::DbError;
};

// The server refused the statement to this user for want of a privilege
// (PostgreSQL's insufficient_privilege). The description says so in
// Spanish, naming what was refused, that nothing was written when the
// statement belonged to a change, and that the administrator gives the
// right; whoever knows better what the statement was for says it instead.
class DbNotPermitted : public DbError {
public:
    using DbError::DbError;
};

// The server takes no change at the moment: a standby copy of another
// server, one recovering, or a database set to take only reads. The
// description says so in Spanish, and that nothing was written when the
// statement belonged to a change; servidor() is what the server is, as the
// user reads it ("El servidor de la base de datos solo admite consultas en
// este momento (...)", with why when it is known).
class DbReadOnly : public DbError {
public:
    DbReadOnly(const QString& description, QString servidor) : DbError(description), servidor_(std::move(servidor)) {}
    const QString& servidor() const { return servidor_; }

private:
    QString servidor_;
};
// What such a server is, when nothing more is known of why.
extern const QString kServidorSoloConsultas;

// A wait of at most `ms`, as a message says how long to wait ("1 segundo",
// "35 segundos", "un minuto"): never less than it is.
QString TiempoComoMaximo(qint64 ms);

// The connection to the database server broke (the server restarted, the
// session was ended). The connection has been closed and opens again by
// itself at its next statement; the description says in Spanish whether a
// change was lost with it.
class DbConnectionLost : public DbError {
public:
    using DbError::DbError;
};

// The connection broke after a change had been sent whole: a COMMIT, or a
// lone write outside a transaction. The server may have stored it before
// the answer was lost, so whoever made the change must look before making
// it again, or it may be stored twice.
class DbOutcomeUnknown : public DbConnectionLost {
public:
    using DbConnectionLost::DbConnectionLost;
};

// The user stopped a statement with "Cancelar" while the program waited for
// the server (EsperaSinPlazo.h). Nothing is shown for it: the user asked for
// it.
class DbCancelado : public DbError {
public:
    DbCancelado() : DbError(QStringLiteral("Se canceló la consulta a la base de datos.")) {}
};

// Throws what a driver's failure means: DbBusy, in Spanish, for a lock held
// by another workstation or a statement out of time; DbReadOnly, in Spanish,
// for a change sent to a server that takes none now; DbError in Spanish for
// a row the database refuses (DbDuplicateKey for a duplicate key; an empty
// required column, a value that does not fit); DbNotPermitted, in Spanish,
// for a privilege the user lacks; DbError with the driver's own description
// otherwise. `change` tells whether the
// failing statement belonged to a change (a transaction or a statement that
// writes) or was a plain read.
// Every statement of the database layer (a recordset's, a prepared
// statement's, a stream's) fails through here, by way of its connection
// (Connection::throwFailure, which also tells a lost connection), so the
// user reads the same words whichever ran it.
// A change that deletes (`elimina`) says that nothing was deleted.
[[noreturn]] void throwDriverError(const QSqlError& e, bool sqlite, bool change = true, bool elimina = false);
