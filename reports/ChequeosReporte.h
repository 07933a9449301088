#pragma once
// The checks the report runs make on the report window's fields: the report
// month typed as month and year, the level typed in the account box, and
// the bounds of the months that hold data (from the start of the system to
// the month in process). Nothing here shows a message: each run says its
// own refusal.
#include <QDate>
#include <QString>
#include <optional>

class Connection;

namespace ChequeosReporte {

// The first day of the report month: the text "01/" + mes + "/" + ano read
// as a date (a year of two digits is of this century up to 29); an invalid
// date when it is not one ("13", "1a", "20x6", an empty box). The texts go
// as they are; a caller that ignores surrounding blanks trims them first.
QDate PrimerDiaMes(const QString& mes, const QString& ano);

// The number a level text starts with, as the level boxes have always read
// it: blanks before it skipped, an optional sign, digits and an optional
// decimal part; anything after it is ignored ("3abc" is 3) and a text that
// does not start with a number is 0 ("abc", "").
class NumeroInicial {
public:
    explicit NumeroInicial(const QString& texto);
    // Whether the number is below 1 ("0", "0.9", "-1", "abc").
    bool menorQueUno() const;
    // The number rounded to the nearest whole number, a half to the even
    // neighbour ("2.5" is 2, "3.5" is 4), held in 16 bits: beyond them it
    // is the nearest end ("99999" is 32767, every level).
    qint16 nivel() const;

private:
    bool negativo_ = false;
    QString entero_;     // digits without leading zeros ("" for 0)
    QString fraccion_;   // the digits after the point
};

// The months that hold data: not before InicioSistema (the first day with
// data; one in the middle of a month leaves that month out) and not after
// MesActivoInicio (the first day of the month in process). A NULL value
// sets no bound.
struct Limites {
    QDate inicioSistema;
    QDate mesActivoInicio;
};

// Read from the parameter row; nullopt when the table has no row. Database
// errors reach the caller.
std::optional<Limites> LeeLimites(Connection& c);

enum class Ubicacion { Valida, AnteriorAlInicio, PosteriorAlMesEnProceso };
Ubicacion Ubica(const Limites& limites, const QDate& primerDia);

// The period line of the sources-and-uses-of-funds statement of the month
// ending `ultimoDia`: Utilities::TextoPeriodo from 1 January of the year in
// process (of `mesActivoInicio`) to that day; for a month of an earlier year
// from 1 January of the month's own year, so the period never ends before
// it starts.
QString TextoPeriodoFondos(const QDate& ultimoDia, const QDate& mesActivoInicio);

} // namespace ChequeosReporte
