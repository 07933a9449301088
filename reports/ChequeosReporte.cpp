/*
 * Implements the report window's field checks. PrimerDiaMes builds the report month's first day
 * from the month and year texts. NumeroInicial reads the leading number of a level text and rounds
 * it into 16 bits. LeeLimites reads the months that hold data from ParametroCont, and Ubica places
 * a month's first day against those bounds. TextoPeriodoFondos builds the funds statement's period
 * line.
 */
#include "ChequeosReporte.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/Utilities.h"

#include <algorithm>
#include <limits>

namespace ChequeosReporte {

QDate PrimerDiaMes(const QString& mes, const QString& ano)
{
    const QString texto = QStringLiteral("01/") + mes + QLatin1Char('/') + ano;
    // Only day, month and year separated by "/" make the month: the date
    // reader would also take a text without its year.
    if (texto.count(QLatin1Char('/')) != 2 || ano.trimmed().isEmpty())
        return QDate();
    return Utilities::LeeFecha(texto);
}

// One pass over the text: leading blanks, one sign, whole digits with leading zeros dropped, then
// the digits after a single point; the first other character ends the scan, so "3abc" leaves
// entero_ as "3".
NumeroInicial::NumeroInicial(const QString& texto)
{
    int i = 0;
    const int n = int(texto.size());
    while (i < n && texto.at(i).isSpace())
        ++i;
    if (i < n && (texto.at(i) == QLatin1Char('-') || texto.at(i) == QLatin1Char('+'))) {
        negativo_ = texto.at(i) == QLatin1Char('-');
        ++i;
    }
    auto digito = [&texto](int k) { return texto.at(k) >= QLatin1Char('0') && texto.at(k) <= QLatin1Char('9'); };
    for (; i < n && digito(i); ++i)
        if (!entero_.isEmpty() || texto.at(i) != QLatin1Char('0'))
            entero_ += texto.at(i);
    if (i < n && texto.at(i) == QLatin1Char('.'))
        for (++i; i < n && digito(i); ++i)
            fraccion_ += texto.at(i);
}

bool NumeroInicial::menorQueUno() const
{
    // A sign over a zero ("-0.00") does not make the number negative; "-3" is below 1 through the
    // sign, "0.9" through its empty whole part.
    const bool cero = entero_.isEmpty() && fraccion_.count(QLatin1Char('0')) == fraccion_.size();
    if (negativo_ && !cero)
        return true;
    return entero_.isEmpty();
}

qint16 NumeroInicial::nivel() const
{
    constexpr qint64 tope = std::numeric_limits<qint16>::max() + qint64(1);
    // More digits than 16 bits can hold: the value is far beyond either end.
    qint64 magnitud = entero_.size() > 6 ? tope + 1 : entero_.toLongLong();
    if (!fraccion_.isEmpty()) {
        const QChar primera = fraccion_.at(0);
        // Half to even on the magnitude, before the sign: "2.5" has no nonzero digit after the 5
        // and 2 is even, so it stays 2; "2.51" and "3.5" go up; "-2.5" is -2.
        const bool restoNoCero = fraccion_.mid(1).count(QLatin1Char('0')) != fraccion_.size() - 1;
        if (primera > QLatin1Char('5') || (primera == QLatin1Char('5') && (restoNoCero || magnitud % 2 == 1)))
            ++magnitud;
    }
    const qint64 valor = negativo_ ? -magnitud : magnitud;
    constexpr qint64 minimo = std::numeric_limits<qint16>::min();
    constexpr qint64 maximo = std::numeric_limits<qint16>::max();
    return qint16(std::clamp(valor, minimo, maximo));
}

std::optional<Limites> LeeLimites(Connection& c)
{
    // Only the first row is read.
    const Recordset rs = c.Execute(QStringLiteral("select InicioSistema, MesActivoInicio from ParametroCont"));
    if (rs.isEOF())
        return std::nullopt;
    return Limites{rs.date(QStringLiteral("InicioSistema")), rs.date(QStringLiteral("MesActivoInicio"))};
}

Ubicacion Ubica(const Limites& limites, const QDate& primerDia)
{
    // An invalid (NULL) bound checks nothing. A start of 15/03 puts 01/03 before it, leaving March
    // out.
    if (limites.inicioSistema.isValid() && primerDia < limites.inicioSistema)
        return Ubicacion::AnteriorAlInicio;
    if (limites.mesActivoInicio.isValid() && primerDia > limites.mesActivoInicio)
        return Ubicacion::PosteriorAlMesEnProceso;
    return Ubicacion::Valida;
}

QString TextoPeriodoFondos(const QDate& ultimoDia, const QDate& mesActivoInicio)
{
    // A month of an earlier year uses its own year: 31/05/2024 with the month in process
    // 01/03/2026 gives 01/01/2024 to 31/05/2024.
    int anio = mesActivoInicio.isValid() ? mesActivoInicio.year() : ultimoDia.year();
    if (ultimoDia.year() < anio)
        anio = ultimoDia.year();
    return Utilities::TextoPeriodo(QDate(anio, 1, 1), ultimoDia);
}

} // namespace ChequeosReporte
