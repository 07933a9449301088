/*
 * Exact decimal arithmetic on digit strings, the reading of typed texts, and the petty-cash rules
 * built on both. Lee strips blanks, takes a sign, folds a thousands-grouped integer part, collects
 * digits around at most one point and an optional exponent, then hands them to Decimal::deDigitos.
 * A Decimal is a sign, a magnitude string without leading zeros and a scale without trailing
 * decimal zeros; normaliza restores that form after each operation and throws Desbordamiento past
 * 309 integer digits. Each rule reads its texts with Valor, combines the Decimals exactly, and
 * writes the result back once through cifra.
 */
#include "CifrasCaja.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

namespace CajaChica {

namespace {
// Beyond this many integer digits a number is no count of a fund; the old
// reading stopped with an overflow there too.
constexpr int kMaxDigitosEnteros = 309;
// A reading whose first significant digit lies further than this behind the
// point only ever rounds to zero against figures of two decimals.
constexpr int kMaxEscala = 400;

// Valid only for magnitudes padded to one scale and free of leading zeros: then the longer string
// is larger, and equal lengths compare lexicographically, which for digits is numeric order.
int comparaMagnitud(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// Adds from the least significant end; the loop runs on while a carry remains, so "999" + "1"
// gives "1000".
std::string sumaMagnitud(const std::string& a, const std::string& b)
{
    std::string r;
    r.reserve(std::max(a.size(), b.size()) + 1);
    int lleva = 0;
    for (size_t i = 0; i < std::max(a.size(), b.size()) || lleva; ++i) {
        int d = lleva;
        if (i < a.size()) d += a[a.size() - 1 - i] - '0';
        if (i < b.size()) d += b[b.size() - 1 - i] - '0';
        r.push_back(char('0' + d % 10));
        lleva = d / 10;
    }
    std::reverse(r.begin(), r.end());
    return r;
}

// a - b for a >= b.
std::string restaMagnitud(const std::string& a, const std::string& b)
{
    std::string r;
    r.reserve(a.size());
    int presta = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        // A borrow is taken whenever a column goes negative; the result can keep leading zeros
        // ("100" - "99" gives "001"), which normaliza in operator+ strips.
        int d = (a[a.size() - 1 - i] - '0') - presta;
        if (i < b.size()) d -= b[b.size() - 1 - i] - '0';
        presta = d < 0;
        if (d < 0) d += 10;
        r.push_back(char('0' + d));
    }
    std::reverse(r.begin(), r.end());
    return r;
}

// Schoolbook product in a buffer one cell longer than needed; digit pair (i, j) lands at i+j+1,
// and carries then move right to left. "2" * "3" yields "06", its leading zero left to normaliza.
std::string multiplicaMagnitud(const std::string& a, const std::string& b)
{
    std::vector<int> r(a.size() + b.size(), 0);
    for (size_t i = 0; i < a.size(); ++i)
        for (size_t j = 0; j < b.size(); ++j)
            r[i + j + 1] += (a[i] - '0') * (b[j] - '0');
    for (size_t k = r.size() - 1; k > 0; --k) {
        r[k - 1] += r[k] / 10;
        r[k] %= 10;
    }
    std::string s;
    s.reserve(r.size());
    for (int d : r)
        s.push_back(char('0' + d));
    return s;
}

// Only space, tab and line feed; a carriage return is kept and ends the reading.
bool esBlanco(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n'); }
} // namespace

Desbordamiento::Desbordamiento() : std::runtime_error("Desbordamiento") {}

QString Desbordamiento::description() const
{
    return QStringLiteral("Desbordamiento: el número es demasiado grande.");
}

// --------------------------------------------------------------- Decimal

Decimal Decimal::deDigitos(bool negativo, std::string digitos, long long escala)
{
    // All zeros give the canonical zero, whose sign is dropped.
    const size_t primero = digitos.find_first_not_of('0');
    if (primero == std::string::npos)
        return Decimal();
    digitos.erase(0, primero);
    // Negative scale: whole zeros behind the digits.
    if (escala < 0) {
        // Checked before appending, so an exponent like 1e1000000 throws instead of building a
        // million-character string.
        if (static_cast<long long>(digitos.size()) - escala > kMaxDigitosEnteros)
            throw Desbordamiento();
        digitos.append(static_cast<size_t>(-escala), '0');
        escala = 0;
    }
    // Digits at least 400 places behind the point read as zero: "1" at scale 401 gives 401 - 1 =
    // 400.
    if (escala - static_cast<long long>(digitos.size()) >= kMaxEscala)
        return Decimal();
    Decimal d;
    d.negativo_ = negativo;
    d.digitos_ = std::move(digitos);
    d.escala_ = static_cast<int>(escala);
    d.normaliza();
    return d;
}

Decimal Decimal::deMoney(Money m)
{
    const int64_t raw = m.raw();
    // The magnitude of INT64_MIN does not fit its own type; money never holds it.
    const uint64_t magnitud = raw < 0 ? uint64_t(0) - uint64_t(raw) : uint64_t(raw);
    // Money's raw value is in ten-thousandths: raw 5000 becomes "5000" at scale 4, which normaliza
    // turns into "5" at scale 1, that is 0.5.
    return deDigitos(raw < 0, std::to_string(magnitud), 4);
}

void Decimal::normaliza()
{
    // Trailing decimal zeros go first so the scale counts significant decimals; zero ends
    // non-negative at scale 0, so the defaulted == finds equal values equal.
    while (escala_ > 0 && !digitos_.empty() && digitos_.back() == '0') {
        digitos_.pop_back();
        --escala_;
    }
    const size_t primero = digitos_.find_first_not_of('0');
    digitos_.erase(0, primero == std::string::npos ? digitos_.size() : primero);
    if (digitos_.empty()) {
        negativo_ = false;
        escala_ = 0;
        return;
    }
    if (static_cast<int>(digitos_.size()) - escala_ > kMaxDigitosEnteros)
        throw Desbordamiento();
}

Decimal Decimal::operator-() const
{
    Decimal d = *this;
    if (!d.esCero())
        d.negativo_ = !d.negativo_;
    return d;
}

Decimal Decimal::operator+(const Decimal& o) const
{
    // A zero operand returns the other unchanged, so comparaMagnitud never meets an empty string.
    if (esCero()) return o;
    if (o.esCero()) return *this;
    // Both magnitudes are padded to the larger scale: -1.5 + 0.25 compares "150" with "25",
    // subtracts to "125" and keeps the larger's sign, giving -1.25.
    const int escala = std::max(escala_, o.escala_);
    const std::string a = digitos_ + std::string(size_t(escala - escala_), '0');
    const std::string b = o.digitos_ + std::string(size_t(escala - o.escala_), '0');
    Decimal r;
    r.escala_ = escala;
    if (negativo_ == o.negativo_) {
        r.digitos_ = sumaMagnitud(a, b);
        r.negativo_ = negativo_;
    } else if (comparaMagnitud(a, b) >= 0) {
        r.digitos_ = restaMagnitud(a, b);
        r.negativo_ = negativo_;
    } else {
        r.digitos_ = restaMagnitud(b, a);
        r.negativo_ = o.negativo_;
    }
    r.normaliza();
    return r;
}

Decimal Decimal::operator-(const Decimal& o) const
{
    return *this + (-o);
}

Decimal Decimal::operator*(const Decimal& o) const
{
    if (esCero() || o.esCero())
        return Decimal();
    Decimal r;
    r.digitos_ = multiplicaMagnitud(digitos_, o.digitos_);
    // Scales add: 3 times 0.50 (scale 1) is "15" at scale 1, 1.5, which cifra writes "1.50".
    r.escala_ = escala_ + o.escala_;
    r.negativo_ = negativo_ != o.negativo_;
    r.normaliza();
    return r;
}

QString Decimal::cifra() const
{
    // The magnitude in hundredths, rounded half away from zero.
    std::string centesimos;
    // Scale two or less pads to hundredths; otherwise only the first dropped digit decides. 0.005
    // pads to "05", keeps "0", sees '5' and rounds to 1, giving "0.01"; 10.004 keeps "1000" and
    // gives "10.00".
    if (escala_ <= 2) {
        centesimos = digitos_ + std::string(size_t(2 - escala_), '0');
    } else {
        const size_t corte = size_t(escala_ - 2);
        std::string d = digitos_;
        if (d.size() < corte + 1)
            d.insert(0, corte + 1 - d.size(), '0');
        centesimos = d.substr(0, d.size() - corte);
        if (d[d.size() - corte] >= '5')
            centesimos = sumaMagnitud(centesimos, "1");
    }
    const size_t primero = centesimos.find_first_not_of('0');
    centesimos.erase(0, primero == std::string::npos ? centesimos.size() : primero);
    const bool cero = centesimos.empty();
    // Padding to three digits guarantees an integer digit; "1" becomes "001", written "0.01".
    if (centesimos.size() < 3)
        centesimos.insert(0, 3 - centesimos.size(), '0');
    std::string enteros = centesimos.substr(0, centesimos.size() - 2);
    // Commas go in from the right every three digits: "1234567" becomes "1,234,567".
    for (std::ptrdiff_t i = std::ptrdiff_t(enteros.size()) - 3; i > 0; i -= 3)
        enteros.insert(size_t(i), 1, ',');
    std::string texto = enteros + '.' + centesimos.substr(centesimos.size() - 2);
    if (negativo_ && !cero)
        texto.insert(0, 1, '-');
    return QString::fromLatin1(texto.data(), qsizetype(texto.size()));
}

std::optional<Money> Decimal::money() const
{
    // Values with more than four decimals are refused, not rounded.
    if (escala_ > 4)
        return std::nullopt;
    const std::string raw = digitos_ + std::string(size_t(4 - escala_), '0');
    // INT64_MAX has 19 digits.
    if (raw.size() > 19 || (raw.size() == 19 && raw > "9223372036854775807"))
        return std::nullopt;
    const int64_t v = raw.empty() ? 0 : std::stoll(raw);
    return Money::fromRaw(negativo_ ? -v : v);
}

std::optional<qint32> Decimal::entero32() const
{
    // More than ten digits are refused before stoll; ten digits fit long long and are
    // range-checked, so 3000000000 gives nothing while -2147483648 passes.
    if (escala_ != 0)
        return std::nullopt;
    if (digitos_.size() > 10)
        return std::nullopt;
    const long long v = digitos_.empty() ? 0 : std::stoll(digitos_) * (negativo_ ? -1 : 1);
    if (v > INT32_MAX || v < INT32_MIN)
        return std::nullopt;
    return qint32(v);
}

// --------------------------------------------------------------- reading

Lectura Lee(const QString& texto)
{
    // Blanks vanish anywhere, so "1 000" reads as 1000.
    QString t;
    t.reserve(texto.size());
    for (QChar c : texto)
        if (!esBlanco(c))
            t.append(c);

    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        negativo = t[i++] == QLatin1Char('-');
    // Integer digits grouped by thousands: the commas go, the digits stay.
    static const QRegularExpression miles(QStringLiteral("\\d{1,3}(?:,\\d{3})+(?!\\d)"));
    // Anchored after the sign and needing one full three-digit group not followed by a digit:
    // "1,101,117.99" loses its commas, while "75,50", "1,2345" and "1234,567" are left alone and
    // their reading stops at the comma.
    if (const QRegularExpressionMatch m = miles.match(t, i, QRegularExpression::NormalMatch,
                                                          QRegularExpression::AnchorAtOffsetMatchOption);
        m.hasMatch())
        t.remove(i, m.capturedLength()).insert(i, m.captured().remove(QLatin1Char(',')));
    std::string digitos;
    long long decimales = 0;
    bool punto = false;
    // A second point ends the number: "1.2.3" reads 1.2 and is not complete; ".5" reads 0.5 and
    // "5." reads 5.
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digitos.push_back(char(c.unicode()));
            if (punto) ++decimales;
        } else if (c == QLatin1Char('.') && !punto) {
            punto = true;
        } else {
            break;
        }
    }
    // No digit at all, the empty text or a lone sign included, gives zero and an incomplete
    // reading.
    if (digitos.empty())
        return {};
    // An exponent counts only with at least one digit: "1e" reads as 1.
    long long exponente = 0;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        bool expNegativo = false;
        if (j < t.size() && (t[j] == QLatin1Char('+') || t[j] == QLatin1Char('-')))
            expNegativo = t[j++] == QLatin1Char('-');
        const qsizetype inicio = j;
        long long e = 0;
        for (; j < t.size() && t[j] >= QLatin1Char('0') && t[j] <= QLatin1Char('9'); ++j)
            e = std::min<long long>(e * 10 + (t[j].unicode() - '0'), 1000000);   // saturates far past any limit
        if (j > inicio) {
            exponente = expNegativo ? -e : e;
            i = j;
        }
    }
    Lectura l;
    // The scale is decimals minus exponent: "1.5e3" has "15", one decimal and exponent 3, so scale
    // -2 yields 1500. Desbordamiento from deDigitos reaches Lee's caller.
    l.valor = Decimal::deDigitos(negativo, std::move(digitos), decimales - exponente);
    l.completa = i == t.size();
    return l;
}

// --------------------------------------------------------- denominations

const std::array<Denominacion, kNumDenominaciones>& Denominaciones()
{
    // Row order is fixed: ValorDenominacion indexes it and FilaDeDenominacion searches it, and the
    // coin values are raw ten-thousandths.
    static const std::array<Denominacion, kNumDenominaciones> d = {{
        {"TxtCant500", "L. 500.00", "Val500", Money::fromUnits(500)},
        {"TxCant100", "100.00", "Val100", Money::fromUnits(100)},
        {"TxtCan50", "50.00", "Val50", Money::fromUnits(50)},
        {"TxtCan20", "20.00", "Val20", Money::fromUnits(20)},
        {"TxtCan10", "10.00", "Val10", Money::fromUnits(10)},
        {"TxtCan5", "5.00", "Val5", Money::fromUnits(5)},
        {"TxtCan2", "2.00", "Val2", Money::fromUnits(2)},
        {"TxtCan1", "1.00", "Val1", Money::fromUnits(1)},
        {"Txt050", "0.50", "Val050", Money::fromRaw(5000)},
        {"TxtCan020", "0.20", "Val020", Money::fromRaw(2000)},
        {"TxtCan010", "0.10", "Val010", Money::fromRaw(1000)},
        {"TxtCan05", "0.05", "Val05", Money::fromRaw(500)},
        {"TxtCan02", "0.02", "Val02", Money::fromRaw(200)},
        {"TxtCan01", "0.01", "Val01", Money::fromRaw(100)},
    }};
    return d;
}

int FilaDeDenominacion(Money valor)
{
    const auto& d = Denominaciones();
    for (int i = 0; i < kNumDenominaciones; ++i)
        if (d[size_t(i)].valor == valor)
            return i;
    return -1;
}

// ----------------------------------------------------------------- rules

QString ValorDenominacion(const QString& cantidad, int fila)
{
    // Only a truly empty box skips the reading; blanks-only or unreadable text reads as 0. A row
    // outside 0..13 makes at() throw std::out_of_range.
    if (cantidad.isEmpty())
        return QStringLiteral("0.00");
    return (Valor(cantidad) * Decimal::deMoney(Denominaciones().at(size_t(fila)).valor)).cifra();
}

QString SumaCifras(const QList<QString>& textos)
{
    Decimal s;
    // Exact readings are summed and rounded once, unlike chained Suma calls.
    for (const QString& t : textos)
        s = s + Valor(t);
    return s.cifra();
}

QString Suma(const QString& a, const QString& b)
{
    return (Valor(a) + Valor(b)).cifra();
}

QString Diferencia(const QString& total, const QString& fondo)
{
    return (Valor(total) - Valor(fondo)).cifra();
}

Reparto Reparte(const QString& diferencia)
{
    Reparto r;
    // Any other text goes by the sign of its reading, so an unreadable one reaching signo 0 goes
    // to neither box.
    if (diferencia == QLatin1String("0.00"))
        return r;
    const int s = Valor(diferencia).signo();
    if (s > 0)
        r.sobrante = diferencia;
    else if (s < 0)
        r.faltante = diferencia;
    return r;
}

QString PatronFondo(const QString& texto)
{
    static const QRegularExpression numero(QStringLiteral(
        "^\\s*[+-]?(?:\\d{1,3}(?:,\\d{3})+|\\d+)?(?:\\.\\d*)?(?:[eE][+-]?\\d+)?\\s*$"));
    // The whole text must match, blanks around allowed, and hold a digit; a malformed grouping
    // such as "1,50" stays as typed.
    if (!numero.match(texto).hasMatch() || !texto.contains(QRegularExpression(QStringLiteral("\\d"))))
        return texto;
    // Digits are needed before an exponent: "e5" is no number.
    static const QRegularExpression sinMantisa(QStringLiteral("^\\s*[+-]?\\.?[eE]"));
    // The first pattern lets "e5" and ".e5" through on their exponent digits alone; this turns
    // them away.
    if (sinMantisa.match(texto).hasMatch())
        return texto;
    QString limpio = texto;
    limpio.remove(QLatin1Char(','));
    // The commas are already validated, so removing them only joins the groups: " -1,500.5 "
    // becomes "-1,500.50". An exponent past 309 integer digits still throws Desbordamiento here.
    return Valor(limpio).cifra();
}

} // namespace CajaChica
