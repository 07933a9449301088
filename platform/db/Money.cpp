#include "Money.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

Money Money::fromDouble(double d)
{
    return fromRaw(std::llround(d * double(kScale)));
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
    t.remove(',');
    if (t.isEmpty())
        return std::nullopt;
    const qsizetype dot = t.indexOf('.');
    const QString intPart = dot < 0 ? t : t.left(dot);
    const QString fracPart = dot < 0 ? QString() : t.mid(dot + 1);
    if (intPart.isEmpty() && fracPart.isEmpty())
        return std::nullopt;
    for (QChar c : intPart + fracPart)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    if (intPart.size() > 14)
        return std::nullopt;
    int64_t units = intPart.isEmpty() ? 0 : intPart.toLongLong();
    int64_t frac = 0;
    for (int i = 0; i < 4; ++i)
        frac = frac * 10 + (i < fracPart.size() ? fracPart[i].digitValue() : 0);
    if (fracPart.size() > 4 && fracPart[4].digitValue() >= 5)
        ++frac;
    int64_t raw = units * kScale + frac;
    return fromRaw(negative ? -raw : raw);
}

QString Money::toDecimalString() const
{
    const int64_t a = v_ < 0 ? -v_ : v_;
    return QStringLiteral("%1%2.%3")
        .arg(v_ < 0 ? "-" : "")
        .arg(a / kScale)
        .arg(a % kScale, 4, 10, QChar('0'));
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
    int64_t step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    const int64_t a = v_ < 0 ? -v_ : v_;
    const int64_t r = (a + step / 2) / step * step;
    return fromRaw(v_ < 0 ? -r : r);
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
    const __int128 a = v_ < 0 ? -__int128(v_) : __int128(v_);
    const __int128 r = halfEven<__int128>(a / step, a % step, step) * step;
    return fromRaw(int64_t(v_ < 0 ? -r : r));
}

std::optional<Money> Money::quotient(Money dividend, Money divisor)
{
    if (divisor.v_ == 0)
        return std::nullopt;
    const bool negative = (dividend.v_ < 0) != (divisor.v_ < 0);
    const __int128 n = (dividend.v_ < 0 ? -__int128(dividend.v_) : __int128(dividend.v_)) * kScale;
    const __int128 d = divisor.v_ < 0 ? -__int128(divisor.v_) : __int128(divisor.v_);
    const __int128 q = halfEven<__int128>(n / d, n % d, d);
    if (q > __int128(INT64_MAX))
        return std::nullopt;
    return fromRaw(int64_t(negative ? -q : q));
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
    const int64_t a = r.v_ < 0 ? -r.v_ : r.v_;
    QString intDigits = QString::number(a / kScale);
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
        const QString frac = QStringLiteral("%1").arg(a % kScale, 4, 10, QChar('0'));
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
    QMetaType::registerConverter<Money, qlonglong>([](const Money& m) { return qlonglong(m.raw() / Money::kScale); });
    QMetaType::registerConverter<Money, int>([](const Money& m) { return int(m.raw() / Money::kScale); });
    QMetaType::registerConverter<Money, double>([](const Money& m) { return m.toDouble(); });
    return true;
}();
} // namespace
