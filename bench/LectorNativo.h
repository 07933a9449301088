#pragma once
// The floors' reading: rows read through the engine's own client (sqlite3 on
// the book's file, libpq on its server database), with nothing of the
// program nor of Qt's driver between the engine and the values.
//
//   LectorNativo filas("select PartSequencial, FechaPartida from Partida where FechaPartida >= ?", {desde});
//   while (filas.next())
//       usa(filas.entero(0), filas.dia(1));
//
// Each engine's connection to the book DeConta's connections are open on is
// opened once per process and kept, so that its caches stay warm between
// rounds as a user's session would. Values go in as bound parameters
// (dates as ISO text). On PostgreSQL libpq hands the rows over either as
// the whole result at once or one row at a time (single-row mode); a
// floor takes the faster of the two (LectorNativo::formas): for a third of
// a million rows the whole result costs the process two to three times as
// much, in growing its memory, as rows read one at a time.
#include <QList>
#include <QString>
#include <QVariantList>
#include <string_view>

struct sqlite3_stmt;
struct pg_conn;
struct pg_result;

class LectorNativo {
public:
    // How libpq hands the rows over (SQLite steps its statement either way).
    enum class Forma { Entero, FilaPorFila };
    // The forms a floor tries on the engine the book is on.
    static QList<Forma> formas();
    // Closes the engine's own connection: the next read opens it afresh, as
    // cold as a connection the program has just opened.
    static void cierra();

    LectorNativo(const QString& sql, const QVariantList& valores, Forma forma = Forma::FilaPorFila);
    ~LectorNativo();
    LectorNativo(const LectorNativo&) = delete;
    LectorNativo& operator=(const LectorNativo&) = delete;

    // Moves to the next row; false after the last one.
    bool next();
    bool nulo(int columna) const;
    long long entero(int columna) const;
    // The field as UTF-8 text (valid until the next row).
    std::string_view texto(int columna) const;
    // An amount in ten-thousandths: SQLite's REAL scaled and rounded (exact
    // for every amount under 10^11), PostgreSQL's numeric text read digit
    // by digit.
    long long diezmilesimos(int columna) const;
    // A date field ('YYYY-MM-DD') as its Julian day.
    long long dia(int columna) const;

private:
    sqlite3_stmt* stmt_ = nullptr;
    pg_result* res_ = nullptr;
    pg_conn* pg_ = nullptr;   // in single-row mode, while rows may still come
    int fila_ = -1;
    int filas_ = 0;
};
