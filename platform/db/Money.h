#pragma once
// Exact money: a count of ten-thousandths. Amounts never pass through binary
// floating point except when SQLite hands back a REAL, which is rounded to
// four decimals on the way in.
//
// The range is that of the money columns, NUMERIC(19,4): up to
// 999,999,999,999,999.9999 either way (fifteen integer digits). Arithmetic
// or a conversion that would leave it throws MoneyOverflow instead of
// wrapping round to a wrong amount.
#include "DbError.h"

#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

// An amount outside what a money column can hold.
class MoneyOverflow : public DbError {
public:
    MoneyOverflow();
};

// An amount with more significant digits than a money column of the
// embedded SQLite database keeps exactly (its REAL holds fifteen). It is
// refused on every engine alike, before the statement runs, so that a book
// accepts the same amounts whichever server it lives on.
class MoneyInexact : public DbError {
public:
    // An amount the user gave: the message asks to correct it.
    explicit MoneyInexact(const QString& amount);
    // The same refusal of a figure the program worked out (a total), named
    // by the caller for what it is ("el total de débitos de la partida"), as
    // the user never typed it; `consecuencia` says what was not done and
    // what can be ("No se grabó nada; ...").
    MoneyInexact(const MoneyInexact& refused, const QString& figura, const QString& consecuencia);
    // The refused amount as the message shows it: "99,999,999,999,999.99".
    const QString& amount() const { return amount_; }

private:
    QString amount_;
};

// A total of amounts (a sum over the entry lines) beyond what a money
// column can hold: refused rather than shown as a figure it is not.
class MoneySumOverflow : public DbError {
public:
    // `total`, the exact total when known.
    explicit MoneySumOverflow(const QString& total = {});
    // A running total of the program's own (an account's accumulated or
    // monthly total) that an addition would take past the limit: names
    // `figura` and says what was not done (`consecuencia`).
    MoneySumOverflow(const QString& figura, const QString& consecuencia);
};

class Money {
public:
    static constexpr int64_t kScale = 10000;
    // The largest count of ten-thousandths, 10^19 - 1.
    static constexpr __int128 kMaxRaw = __int128(999999999999999LL) * kScale + 9999;

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t tenThousandths) { Money m; m.v_ = tenThousandths; return m; }
    // Throws MoneyOverflow outside the range.
    static Money fromRawWide(__int128 tenThousandths);
    static Money fromUnits(int64_t units);
    // The amount a REAL of a money column holds (for SQLite REAL columns):
    // the one its fifteen significant digits write, to four decimals.
    // Throws MoneyOverflow from 10^15 on.
    static Money fromDouble(double d);
    // The same in ten-thousandths, unchecked: `d` must be finite and under
    // 10^15 either way.
    static __int128 rawOfReal(double d);
    // Parses "1234.5", "-1,234.56", "(1,234.56)". A comma is taken only as a
    // thousands separator in its places ("1,234,567.8"); "12,34", "12,34,5"
    // and "1.234,56" are no amounts. A leading sign or parentheses, up to
    // fifteen integer digits, up to four decimals (more are rounded half away
    // from zero). Empty, invalid or too large text gives nullopt.
    static std::optional<Money> parse(const QString& text);

    // The most significant digits a stored amount may have (leading zeros
    // and zeros after the last decimal do not count): fifteen, what a REAL
    // gives back exactly. 9,999,999,999,999.99 and 999,999,999,999,999 fit;
    // 99,999,999,999,999.99 and 123,456,789,012.3456 do not.
    static constexpr int kStoredDigits = 15;
    int significantDigits() const { return significantDigits(v_); }
    // The same for any count of ten-thousandths, in range or not.
    static int significantDigits(__int128 tenThousandths);
    bool storable() const { return significantDigits() <= kStoredDigits; }
    // Throws MoneyInexact unless storable().
    void requireStorable() const;
    // The amount grouped by thousands with the decimals it has, at least
    // two: "99,999,999,999,999.99", "-123,456,789,012.3456".
    QString formatFull() const;

    // Ten-thousandths; throws MoneyOverflow when they do not fit 64 bits
    // (amounts beyond 922,337,203,685,477.5807).
    int64_t raw() const;
    constexpr __int128 rawWide() const { return v_; }
    // The whole units, cut toward zero.
    int64_t units() const { return int64_t(v_ / kScale); }
    double toDouble() const { return double(v_) / double(kScale); }
    bool isZero() const { return v_ == 0; }

    // Plain decimal text with four decimals and no grouping: "-1234.5000".
    QString toDecimalString() const;
    // Plain decimal text without grouping or trailing zeros: "125.5", "80".
    QString toPlainString() const;
    // Formats by a mask of digit placeholders as the screens, reports and
    // workbooks use them: "#,##0.00", "#,##0.00;(#,##0.00)", "#,###,##0.00",
    // "#,###,###,##0.00", "0.00", "###0.000" ... "#" is an optional digit,
    // "0" a digit always written, a comma in the integer part groups by
    // thousands, the digits after the point fix the decimals (rounded half
    // away from zero); text before and after the digits is kept. A second
    // section after ';' formats negatives (without their sign).
    QString format(const QString& mask = QStringLiteral("#,##0.00")) const;
    Money rounded(int decimals) const;   // half away from zero
    // To `decimals` places (0 to 4), a half going to the even neighbour:
    // 0.125 gives 0.12, 0.135 gives 0.14, -0.125 gives -0.12.
    Money roundedHalfEven(int decimals) const;
    // The exact quotient dividend / divisor to four decimals, a half going
    // to the even neighbour, computed in wide integers (no floating point);
    // nullopt when the divisor is 0 or the quotient does not fit.
    static std::optional<Money> quotient(Money dividend, Money divisor);

    Money operator-() const { return fromRawWide(-v_); }
    Money operator+(Money o) const { return fromRawWide(v_ + o.v_); }
    Money operator-(Money o) const { return fromRawWide(v_ - o.v_); }
    Money& operator+=(Money o) { *this = *this + o; return *this; }
    Money& operator-=(Money o) { *this = *this - o; return *this; }
    // An amount times a whole number (a count of notes, of months ...).
    Money operator*(int64_t n) const;
    constexpr bool operator==(const Money& o) const { return v_ == o.v_; }
    constexpr std::strong_ordering operator<=>(const Money& o) const
    {
        return v_ < o.v_ ? std::strong_ordering::less
                         : (v_ > o.v_ ? std::strong_ordering::greater : std::strong_ordering::equal);
    }

private:
    __int128 v_ = 0;
};

Q_DECLARE_METATYPE(Money)
