#pragma once
// Exact money: a count of ten-thousandths held in a 64-bit integer.
// Amounts never pass through binary floating point except when SQLite hands
// back a REAL, which is rounded to four decimals on the way in.
#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

class Money {
public:
    static constexpr int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t tenThousandths) { Money m; m.v_ = tenThousandths; return m; }
    static constexpr Money fromUnits(int64_t units) { return fromRaw(units * kScale); }
    // Nearest four-decimal value of a double (for SQLite REAL columns).
    static Money fromDouble(double d);
    // Parses "1234.5", "-1,234.56", "(1,234.56)", "1.234,56" is NOT accepted.
    // Accepts thousands commas, a leading sign or parentheses, up to four decimals
    // (more are rounded half away from zero). Empty or invalid text gives nullopt.
    static std::optional<Money> parse(const QString& text);

    constexpr int64_t raw() const { return v_; }
    double toDouble() const { return double(v_) / double(kScale); }
    bool isZero() const { return v_ == 0; }

    // Plain decimal text with four decimals and no grouping: "-1234.5000".
    QString toDecimalString() const;
    // Plain decimal text without grouping or trailing zeros: "125.5", "80".
    QString toPlainString() const;
    // Formats as the spec's masks: "#,##0.00", "#,##0.00;(#,##0.00)",
    // "#,###,##0.00", "#,###,###,##0.00", "0.00", "###0.000" ... Any mask of
    // digit placeholders, optional grouping comma and a decimal part works;
    // a second section after ';' formats negatives (without their sign).
    QString format(const QString& mask = QStringLiteral("#,##0.00")) const;
    Money rounded(int decimals) const;   // half away from zero
    // To `decimals` places (0 to 4), a half going to the even neighbour:
    // 0.125 gives 0.12, 0.135 gives 0.14, -0.125 gives -0.12.
    Money roundedHalfEven(int decimals) const;
    // The exact quotient dividend / divisor to four decimals, a half going
    // to the even neighbour, computed in wide integers (no floating point);
    // nullopt when the divisor is 0 or the quotient does not fit.
    static std::optional<Money> quotient(Money dividend, Money divisor);

    constexpr Money operator-() const { return fromRaw(-v_); }
    constexpr Money operator+(Money o) const { return fromRaw(v_ + o.v_); }
    constexpr Money operator-(Money o) const { return fromRaw(v_ - o.v_); }
    Money& operator+=(Money o) { v_ += o.v_; return *this; }
    Money& operator-=(Money o) { v_ -= o.v_; return *this; }
    constexpr auto operator<=>(const Money&) const = default;

private:
    int64_t v_ = 0;
};

Q_DECLARE_METATYPE(Money)
