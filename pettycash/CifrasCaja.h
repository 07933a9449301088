#pragma once
#include "platform/db/Money.h"

#include <QString>
#include <array>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

// The figures of a petty-cash count. The window keeps every figure as the
// text it shows: each rule reads the texts it needs, computes exactly and
// writes its result back as a two-decimal text, so a figure is always the
// rounded result of the rounded figures it depends on. The rules live here,
// apart from the window, and the window, the reopening of a stored count and
// the tests all call them.
namespace CajaChica {

// A number too large for the figures (more than 309 integer digits, beyond
// what the typed numbers could ever hold): the rule that met it stops.
class Desbordamiento : public std::runtime_error {
public:
    Desbordamiento();
    QString description() const;
};

// An exact decimal number of any length: typed texts may carry more decimals
// or larger exponents than money holds, and a figure must still come out
// exactly rounded.
class Decimal {
public:
    Decimal() = default;
    static Decimal deMoney(Money m);

    bool esCero() const { return digitos_.empty(); }
    int signo() const { return esCero() ? 0 : (negativo_ ? -1 : 1); }
    bool esEntero() const { return escala_ == 0; }

    Decimal operator+(const Decimal& o) const;
    Decimal operator-(const Decimal& o) const;
    Decimal operator*(const Decimal& o) const;
    Decimal operator-() const;
    bool operator==(const Decimal&) const = default;

    // The figure as the window writes it: at least one integer digit
    // grouped by thousands, a point and two decimals ("999,500.00"), rounded
    // half away from zero; a value rounding to zero is "0.00", never
    // "-0.00".
    QString cifra() const;
    // The exact value as money, when it has at most four decimals and lies
    // within the money range.
    std::optional<Money> money() const;
    // The exact value as a whole number of the 32-bit range.
    std::optional<qint32> entero32() const;

    // For the reading: a magnitude of digits times 10^-escala.
    static Decimal deDigitos(bool negativo, std::string digitos, long long escala);

private:
    void normaliza();
    bool negativo_ = false;
    std::string digitos_;   // magnitude, most significant first, no leading zeros; empty is 0
    int escala_ = 0;        // digits after the point, no trailing zeros among them
};

// The leading-number reading of a text: blanks, tabs and line feeds anywhere
// are skipped; then the longest leading part that forms a decimal number is
// read (an optional sign, digits with at most one point, an optional
// exponent); reading stops at the first other character. Thousands commas
// are read where they stand in their places, as the figures are written
// ("1,101,117.99"); any other comma ends the number ("75,50" reads 75). No
// leading number, the empty text included, reads as 0.
struct Lectura {
    Decimal valor;
    // The whole text (blanks aside) is that one number.
    bool completa = false;
};
Lectura Lee(const QString& texto);
inline Decimal Valor(const QString& texto) { return Lee(texto).valor; }

// The denominations of banknotes and coins, in the order of the window's
// rows, the save and the reopening.
struct Denominacion {
    const char* caja;       // the count box
    const char* titulo;     // its caption
    const char* etiqueta;   // the value label
    Money valor;
};
inline constexpr int kNumDenominaciones = 14;
const std::array<Denominacion, kNumDenominaciones>& Denominaciones();
// The row of a stored value, or -1 when it is none of the fourteen.
int FilaDeDenominacion(Money valor);

// Count-box rule: an empty box values "0.00", any other text its reading
// times the denomination of the row.
QString ValorDenominacion(const QString& cantidad, int fila);
// The sum of the readings of the texts, as a figure (the cash sum of the
// fourteen value labels).
QString SumaCifras(const QList<QString>& textos);
// a + b, as a figure: the total of cash and expenses, and the running sum of
// the voucher amounts (each step rounded, so 10.004 + 10.004 gives 20.00).
QString Suma(const QString& a, const QString& b);
// total - fund, as a figure.
QString Diferencia(const QString& total, const QString& fondo);

// Where a difference goes: above zero to the surplus box, below zero (with
// its minus) to the shortage box, "0.00" to neither.
struct Reparto {
    QString sobrante;
    QString faltante;
};
Reparto Reparte(const QString& diferencia);

// The assigned fund when its box is left: a number as the user writes one
// (sign, thousands separators, blanks around) becomes its figure, "1500"
// "1,500.00"; any other text, the empty one included, stays as typed.
QString PatronFondo(const QString& texto);

} // namespace CajaChica
