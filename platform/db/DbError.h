#pragma once
#include <QString>
#include <stdexcept>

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
// Spanish and that nothing was written; the caller has rolled back.
class DbBusy : public DbError {
public:
    using DbError::DbError;
};

// What a delete says when the row it was to remove is gone already.
inline const QString kRegistroYaNoExiste = QStringLiteral("El registro ya no existe; fue eliminado en otra estación.");

// A delete by the row's key found no row: another workstation deleted it
// first. Its description is kRegistroYaNoExiste.
class DbRowGone : public DbError {
public:
    DbRowGone() : DbError(kRegistroYaNoExiste) {}
};

// Throws what a driver's failure means: DbBusy, in Spanish, for a lock held
// by another workstation or a statement out of time; DbError with the
// driver's own description otherwise. Every statement of the database layer
// (a recordset's, a prepared statement's, a stream's) fails through here, so
// the user reads the same words whichever ran it.
[[noreturn]] void throwDriverError(const QSqlError& e, bool sqlite);
