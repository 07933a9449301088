#pragma once
#include <QString>

// Where a connection goes: an SQLite file or a PostgreSQL server.
// Written as text in the settings:
//   sqlite:/path/to/file.db
//   postgresql://user@host:port/database      (host may be omitted)
//   postgresql://user@/database?host=/run/dir  (local socket folder)
// The password is never part of what describe() shows.
struct DataSource {
    enum class Driver { Sqlite, Postgres };
    Driver driver = Driver::Sqlite;
    QString file;        // SQLite
    QString host;        // PostgreSQL: name, address or socket folder
    int port = 5432;
    QString database;
    QString user;
    QString password;

    bool isSqlite() const { return driver == Driver::Sqlite; }
    // Returns false and fills *error (Spanish) when the text is not understood.
    static bool parse(const QString& text, DataSource* out, QString* error);
    // The same, throwing DbError with that message. A PostgreSQL text
    // without a password takes the one the program was given for the same
    // server, database and user (see rememberPassword).
    static DataSource fromText(const QString& text);
    // Where it goes, for messages: no password.
    QString describe() const;
    // The text fromText takes back to the same place (socket folders and
    // ports included), without the password.
    QString connectionText() const;
    // Keeps the password of a data source for the private connections later
    // opened on its connection text; it is never written anywhere.
    static void rememberPassword(const DataSource& ds);
};
