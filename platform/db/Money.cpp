#include "Money.h"

#include "Limites.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

MoneyOverflow::MoneyOverflow()
    : DbError(QStringLiteral("El importe excede el máximo que se puede registrar (999,999,999,999,999.9999)."))
{
}

namespace {
// What every refusal says of the limit.
QString limiteDeCifras()
{
    return QStringLiteral("%1 cifras como máximo, contando los decimales (el mayor importe con centavos es %2)")
        .arg(Money::kStoredDigits)
        .arg(Limites::Cifra(Limites::kGuardadoConCentavos));
}
} // namespace

MoneySumOverflow::MoneySumOverflow(const QString& total)
    : DbError((total.isEmpty() ? QStringLiteral("La suma de los importes")
                               : QStringLiteral("La suma de los importes, %1,").arg(total)) +
              QStringLiteral(" pasa de lo más que una cantidad puede tener (999,999,999,999,999.9999); "
                             "no se puede dar ese total."))
{
}

MoneySumOverflow::MoneySumOverflow(const QString& figura, const QString& consecuencia)
    : DbError(QStringLiteral("%1%2 pasaría de lo más que una cantidad puede tener (999,999,999,999,999.9999). %3")
                  .arg(figura.left(1).toUpper(), figura.mid(1), consecuencia))
{
}

MoneyInexact::MoneyInexact(const QString& amount)
    : DbError(QStringLiteral("El importe %1 tiene más cifras de las que la base de datos guarda exactas: %2. "
                             "Corrija el importe.")
                  .arg(amount, limiteDeCifras()))
    , amount_(amount)
{
}

MoneyInexact::MoneyInexact(const MoneyInexact& refused, const QString& figura, const QString& consecuencia)
    : DbError(QStringLiteral("%1%2, %3, tiene más cifras de las que la base de datos guarda exactas: %4. %5")
                  .arg(figura.left(1).toUpper(), figura.mid(1), refused.amount(), limiteDeCifras(), consecuencia))
    , amount_(refused.amount())
{
}

namespace {
__int128 absolute(__int128 v) { return v < 0 ? -v : v; }

// Decimal digits of a non-negative count.
QString digitsOf(__int128 v)
{
    if (v == 0)
        return QStringLiteral("0");
    QString out;
    while (v > 0) {
        out.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    return out;
}
} // namespace

Money Money::fromRawWide(__int128 tenThousandths)
{
    if (absolute(tenThousandths) > kMaxRaw)
        throw MoneyOverflow();
    Money m;
    m.v_ = tenThousandths;
    return m;
}

Money Money::fromUnits(int64_t units) { return fromRawWide(__int128(units) * kScale); }

Money Money::fromDouble(double d)
{
    // Beyond 10^15 (or not a number) no money column holds it.
    if (!std::isfinite(d) || std::fabs(d) >= 1e15)
        throw MoneyOverflow();
    return fromRawWide(rawOfReal(d));
}

namespace {
// A REAL through the text of its fifteen significant digits, as a reader
// of the stored value would see it: slow, kept for the few values the
// arithmetic of rawOfReal cannot settle.
__int128 rawOfRealByText(double d)
{
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", d);
    if (!std::strchr(text, 'e'))
        if (const std::optional<Money> m = Money::parse(QLatin1String(text)))
            return m->rawWide();
    return __int128(std::llround(d * double(Money::kScale)));
}
} // namespace

__int128 Money::rawOfReal(double d)
{
    // A REAL keeps fifteen significant digits of the amount written into
    // it: multiplying a large amount by 10,000 in binary would miss its last
    // digits. Scaled instead to the decimals those digits leave (four below
    // 10^11, none from 10^14 up), the figure stays below 10^15, where a
    // double still counts in eighths, and lies within a fifth of a unit of
    // the whole number written: rounded to it, it is the amount exactly. A
    // scaled figure close to a half (only a value with more decimals than an
    // amount has, or the result of arithmetic, comes there) goes through the
    // text, so both ways give the same count for every REAL.
    static constexpr double kEscala[] = {1e4, 1e3, 1e2, 1e1, 1e0};
    static constexpr int64_t kFaltan[] = {1, 10, 100, 1000, 10000};
    const double a = std::fabs(d);
    const int i = a < 1e11 ? 0 : a < 1e12 ? 1 : a < 1e13 ? 2 : a < 1e14 ? 3 : 4;
    const double x = d * kEscala[i];
    const double entero = std::nearbyint(x);
    if (std::fabs(std::fabs(x - entero) - 0.5) < 0.1)
        return rawOfRealByText(d);
    return __int128(int64_t(entero)) * kFaltan[i];
}

int Money::significantDigits(__int128 tenThousandths)
{
    __int128 a = absolute(tenThousandths);
    if (a == 0)
        return 0;
    while (a % 10 == 0)
        a /= 10;
    int n = 0;
    for (; a > 0; a /= 10)
        ++n;
    return n;
}

void Money::requireStorable() const
{
    if (!storable())
        throw MoneyInexact(formatFull());
}

QString Money::formatFull() const
{
    const __int128 a = absolute(v_);
    int decimals = 4;
    for (__int128 f = a % kScale; decimals > 2 && f % 10 == 0; f /= 10)
        --decimals;
    return format(QStringLiteral("#,##0.") + QString(decimals, QLatin1Char('0')));
}

int64_t Money::raw() const
{
    if (v_ > INT64_MAX || v_ < INT64_MIN)
        throw MoneyOverflow();
    return int64_t(v_);
}

Money Money::operator*(int64_t n) const
{
    // |v_| < 10^19 and |n| < 2^63: the product fits 127 bits before the check.
    return fromRawWide(v_ * __int128(n));
}

std::optional<Money> Money::parse(const QString& input)
{
    QString t = input.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.startsWith('(') && t.endsWith(')')) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    if (t.startsWith('-') || t.startsWith('+')) {
        negative = negative != (t[0] == '-');
        t = t.mid(1).trimmed();
    }
    // Digits with commas only between groups of three, an optional point
    // and decimals; or only decimals after the point.
    static const QRegularExpression shape(
        QStringLiteral("^(?:(\\d{1,3}(?:,\\d{3})+|\\d+)(?:\\.(\\d*))?|\\.(\\d+))$"));
    const QRegularExpressionMatch m = shape.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    QString intPart = m.captured(1);
    intPart.remove(',');
    const QString fracPart = m.captured(3).isEmpty() ? m.captured(2) : m.captured(3);
    // Leading zeros do not count against the fifteen digits.
    while (intPart.size() > 1 && intPart.startsWith('0'))
        intPart.remove(0, 1);
    if (intPart.size() > 15)
        return std::nullopt;
    __int128 raw = 0;
    for (QChar c : intPart)
        raw = raw * 10 + c.digitValue();
    for (int i = 0; i < 4; ++i)
        raw = raw * 10 + (i < fracPart.size() ? fracPart[i].digitValue() : 0);
    if (fracPart.size() > 4 && fracPart[4].digitValue() >= 5)
        ++raw;
    if (raw > kMaxRaw)
        return std::nullopt;
    Money out;
    out.v_ = negative ? -raw : raw;
    return out;
}

QString Money::toDecimalString() const
{
    const __int128 a = absolute(v_);
    return QStringLiteral("%1%2.%3")
        .arg(v_ < 0 ? "-" : "", digitsOf(a / kScale))
        .arg(int(a % kScale), 4, 10, QChar('0'));
}

QString Money::toPlainString() const
{
    QString t = toDecimalString();
    while (t.endsWith(QLatin1Char('0')))
        t.chop(1);
    if (t.endsWith(QLatin1Char('.')))
        t.chop(1);
    return t;
}

Money Money::rounded(int decimals) const
{
    if (decimals >= 4)
        return *this;
    __int128 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const __int128 a = absolute(v_);
    __int128 r = (a + step / 2) / step * step;
    // Rounding the very largest amount up would leave the range.
    if (r > kMaxRaw)
        r -= step;
    Money m;
    m.v_ = v_ < 0 ? -r : r;
    return m;
}

namespace {
// q rounded by the remainder r of a division by d (all magnitudes): up when
// the remainder is over half the divisor, to the even neighbour at half.
template <class T> T halfEven(T q, T r, T d)
{
    const T twice = r * 2;
    if (twice > d || (twice == d && q % 2 != 0))
        ++q;
    return q;
}
} // namespace

Money Money::roundedHalfEven(int decimals) const
{
    if (decimals >= 4)
        return *this;
    int64_t step = 1;
    for (int i = std::max(decimals, 0); i < 4; ++i)
        step *= 10;
    const __int128 a = v_ < 0 ? -v_ : v_;
    const __int128 r = halfEven<__int128>(a / step, a % step, step) * step;
    return fromRawWide(v_ < 0 ? -r : r);
}

std::optional<Money> Money::quotient(Money dividend, Money divisor)
{
    if (divisor.v_ == 0)
        return std::nullopt;
    const bool negative = (dividend.v_ < 0) != (divisor.v_ < 0);
    // |dividend| * 10^4 stays far inside 128 bits for every amount in range.
    const __int128 n = (dividend.v_ < 0 ? -dividend.v_ : dividend.v_) * kScale;
    const __int128 d = divisor.v_ < 0 ? -divisor.v_ : divisor.v_;
    const __int128 q = halfEven<__int128>(n / d, n % d, d);
    if (q > kMaxRaw)
        return std::nullopt;
    return fromRawWide(negative ? -q : q);
}

QString Money::format(const QString& maskIn) const
{
    QStringList sections = maskIn.split(';');
    const bool negSection = sections.size() > 1 && v_ < 0;
    QString mask = negSection ? sections[1] : sections[0];
    // Literal prefix/suffix around the numeric part, e.g. "(#,##0.00)".
    qsizetype first = -1, last = -1;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == '#' || c == '0' || c == ',' || c == '.') {
            if (first < 0) first = i;
            last = i;
        }
    }
    if (first < 0)
        return mask;
    const QString prefix = mask.left(first);
    const QString suffix = mask.mid(last + 1);
    const QString num = mask.mid(first, last - first + 1);
    const qsizetype dot = num.indexOf('.');
    const QString intMask = dot < 0 ? num : num.left(dot);
    const int decimals = dot < 0 ? 0 : int(num.size() - dot - 1);
    const bool grouping = intMask.contains(',');
    int minIntDigits = 0;
    for (QChar c : intMask)
        if (c == '0') ++minIntDigits;

    const Money r = rounded(decimals);
    const __int128 a = absolute(r.v_);
    QString intDigits = digitsOf(a / kScale);
    if (intDigits == "0" && minIntDigits == 0)
        intDigits.clear();
    while (intDigits.size() < minIntDigits)
        intDigits.prepend('0');
    if (grouping) {
        for (qsizetype i = intDigits.size() - 3; i > 0; i -= 3)
            intDigits.insert(i, ',');
    }
    QString out = intDigits;
    if (decimals > 0) {
        const QString frac = QStringLiteral("%1").arg(int(a % kScale), 4, 10, QChar('0'));
        out += '.' + frac.left(decimals).leftJustified(decimals, '0');
    }
    const bool showMinus = r.v_ < 0 && !negSection;
    return prefix + (showMinus ? "-" : "") + out + suffix;
}

namespace {
// Lets a Money held in a QVariant convert like any number (toString,
// toLongLong, toDouble), for code that reads a field without knowing it is money.
const bool convertersRegistered = [] {
    QMetaType::registerConverter<Money, QString>([](const Money& m) { return m.toDecimalString(); });
    QMetaType::registerConverter<Money, qlonglong>([](const Money& m) { return qlonglong(m.units()); });
    QMetaType::registerConverter<Money, int>([](const Money& m) { return int(m.units()); });
    QMetaType::registerConverter<Money, double>([](const Money& m) { return m.toDouble(); });
    return true;
}();
} // namespace
