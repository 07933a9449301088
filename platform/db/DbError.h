#pragma once
#include <QString>
#include <stdexcept>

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
