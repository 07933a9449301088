/*
 * Tests Money, an exact count of ten-thousandths whose range reaches 999,999,999,999,999.9999 in
 * magnitude. It covers parsing typed and report text, formatting through report masks, building an
 * amount from a double so that it matches the double's fifteen significant digits, half-to-even
 * rounding and four-decimal quotients. Arithmetic that leaves the range throws MoneyOverflow,
 * while parse and quotient return an empty optional. Each test stands alone and shares no state
 * with the others.
 */
#include "platform/db/Money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>

TEST(Money, ParsesAndFormatsTheMasksOfTheReports)
{
    // A mask with a semicolon gives negatives their own section, here parentheses without a sign.
    // Masks round a half away from zero, so 0.005 and -0.005 become 0.01 and -0.01. Parentheses in
    // the input read as a minus.
    struct Case { const char* in; const char* mask; const char* out; };
    const Case cases[] = {
        {"1234567.891", "#,##0.00", "1,234,567.89"},
        {"-1234.5", "#,##0.00", "-1,234.50"},
        {"-1234.5", "#,##0.00;(#,##0.00)", "(1,234.50)"},
        {"1234.5", "#,##0.00;(#,##0.00)", "1,234.50"},
        {"0", "#,##0.00", "0.00"},
        {"0.005", "#,##0.00", "0.01"},
        {"-0.005", "#,##0.00", "-0.01"},
        {"123456789.37", "#,###,###,##0.00", "123,456,789.37"},
        {"1000", "#,###,##0.00", "1,000.00"},
        {"24.8", "###0.000", "24.800"},
        {"(1,234.56)", "0.00", "-1234.56"},
    };
    for (const Case& c : cases) {
        const auto m = Money::parse(QString::fromLatin1(c.in));
        ASSERT_TRUE(m.has_value()) << c.in;
        EXPECT_EQ(m->format(QString::fromLatin1(c.mask)), QString::fromLatin1(c.out)) << c.in << " " << c.mask;
    }
    // An empty string, letters, a second point, a doubled sign and trailing letters all yield no
    // amount.
    for (const char* bad : {"", "abc", "1.2.3", "--1", "12a"})
        EXPECT_FALSE(Money::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Money, IsExactWhereDoublesAreNot)
{
    // Ten additions of 0.10 give exactly one unit, where ten double additions of 0.1 do not.
    Money total;
    for (int i = 0; i < 10; ++i)
        total += *Money::parse("0.10");
    EXPECT_EQ(total, Money::fromUnits(1));
    // The double sum 0.1 + 0.2 is not exactly 0.3, yet it reads as 0.30 because it rounds to
    // ten-thousandths.
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2), *Money::parse("0.30"));
    EXPECT_EQ(Money::parse("-0.3")->toDecimalString(), QStringLiteral("-0.3000"));
}

// A REAL of a money column reads as the amount its fifteen significant
// digits write, the text a reader of the stored value sees, without going
// through that text: at the edges of each scale, at halves of the last
// decimal kept, and over amounts of every size.
TEST(Money, ARealReadsAsTheAmountItsFifteenDigitsWrite)
{
    // This is the reference reading: print with %.15g and parse that text. Values that print in
    // exponent form, such as 0.00005 as 5e-05, instead take d * 10000 rounded to the nearest
    // count, which here is 1, or 0.0001.
    const auto comoTexto = [](double d) {
        char texto[40];
        std::snprintf(texto, sizeof texto, "%.15g", d);
        if (!std::strchr(texto, 'e'))
            return *Money::parse(QLatin1String(texto));
        return Money::fromRawWide(std::llround(d * 10000.0));
    };
    struct Case { double real; const char* amount; };
    // The cases cover fifteen digits at each count of decimals. Halves of the last place go away
    // from zero (0.00005 to 0.0001, 0.00015 to 0.0002), and -0.0 becomes zero.
    const Case cases[] = {
        {999999999999999.0, "999999999999999"},   {-999999999999999.0, "-999999999999999"},
        {99999999999999.9, "99999999999999.9"},   {9999999999999.99, "9999999999999.99"},
        {999999999999.999, "999999999999.999"},   {99999999999.9999, "99999999999.9999"},
        {100000000000.0, "100000000000"},         {12345678901.2345, "12345678901.2345"},
        {0.0001, "0.0001"},                       {-0.0001, "-0.0001"},
        {0.00005, "0.0001"},                      {-0.00005, "-0.0001"},
        {0.00015, "0.0002"},                      {0.00004999, "0"},
        {1.23455, "1.2346"},                      {0.1 + 0.2, "0.3"},
        {61728394734999.9, "61728394734999.9"},   {-0.0, "0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Money::fromDouble(c.real), *Money::parse(QString::fromLatin1(c.amount))) << c.amount;
        EXPECT_EQ(Money::fromDouble(c.real), comoTexto(c.real)) << c.amount;
    }
    // Every amount of up to fifteen digits comes back as it was written,
    // whatever its size, and any REAL as its text gives it.
    std::mt19937_64 azar(7);
    for (int i = 0; i < 200000; ++i) {
        // First draw 1 to 15 digits, then take a value below 10^15 and cut it down to that many
        // digits by dividing by ten.
        const int cifras = 1 + int(azar() % 15);
        int64_t n = int64_t(azar() % 1000000000000000ULL);
        for (int k = cifras; k < 15; ++k)
            n /= 10;
        // n / 10^decimales: fifteen digits at most, up to four of them decimals.
        static constexpr int64_t kFaltan[] = {10000, 1000, 100, 10, 1};
        // The factor turns n into ten-thousandths, so it fixes the decimals. For example, n =
        // 12345 with factor 100 gives 1234500, which is 123.45; factor 10000 gives a whole number.
        const Money m = Money::fromRawWide(__int128(n) * kFaltan[azar() % 5]);
        // The amount's own decimal text as a double must come back to the same amount, and so must
        // its negation.
        const double real = m.toDecimalString().toDouble();
        ASSERT_EQ(Money::fromDouble(real), m) << m.toDecimalString().toStdString();
        ASSERT_EQ(Money::fromDouble(-real), -m) << m.toDecimalString().toStdString();
        // Stretching by up to one part in ten thousand gives a double that no short amount wrote.
        // It is compared only below 1e15, since past that fromDouble can throw, as it does for
        // 1e16.
        const double cualquiera = real * (1.0 + double(azar() % 1000) * 1e-7);
        if (std::fabs(cualquiera) < 1e15) {
            ASSERT_EQ(Money::fromDouble(cualquiera), comoTexto(cualquiera)) << cualquiera;
        }
    }
}

TEST(Money, HoldsEveryAmountOfAMoneyColumnAndRefusesWhatLeavesIt)
{
    // Fifteen integer digits, as NUMERIC(19,4) keeps them.
    struct Case { const char* in; const char* decimal; const char* formatted; };
    const Case cases[] = {
        {"100000000000000", "100000000000000.0000", "100,000,000,000,000.00"},
        {"-100000000000000.25", "-100000000000000.2500", "-100,000,000,000,000.25"},
        {"922337203685477.5808", "922337203685477.5808", "922,337,203,685,477.58"},
        {"999999999999999.9999", "999999999999999.9999", "999,999,999,999,999.9999"},
        {"-999,999,999,999,999.9999", "-999999999999999.9999", "-999,999,999,999,999.9999"},
    };
    for (const Case& c : cases) {
        const auto m = Money::parse(QString::fromLatin1(c.in));
        ASSERT_TRUE(m.has_value()) << c.in;
        EXPECT_EQ(m->toDecimalString(), QString::fromLatin1(c.decimal)) << c.in;
        // Amounts whose expected text ends in four nines need four decimals to show them; the
        // others use two.
        const bool fourDecimals = QByteArray(c.formatted).endsWith("9999");
        EXPECT_EQ(m->format(fourDecimals ? "#,##0.0000" : "#,##0.00"), QString::fromLatin1(c.formatted)) << c.in;
        EXPECT_EQ(Money::parse(m->toDecimalString()), m) << "reads back exactly: " << c.in;
    }
    // Sixteen integer digits, or a value rounded past the top, are no amount.
    for (const char* tooLarge : {"1000000000000000", "9999999999999999", "999999999999999.99995"})
        EXPECT_FALSE(Money::parse(QString::fromLatin1(tooLarge)).has_value()) << tooLarge;

    // Arithmetic never wraps round: it stays exact up to the top and throws past it.
    const Money big = *Money::parse("99999999999999.99");
    // 99999999999999.99 times 10 is 999999999999999.9, still in range; times 11 is not.
    EXPECT_EQ((big * 10).toDecimalString(), "999999999999999.9000");
    Money sum;
    for (int i = 0; i < 10; ++i)
        sum += big;
    EXPECT_EQ(sum, big * 10);
    EXPECT_THROW(big * 11, MoneyOverflow);
    EXPECT_THROW(sum + big, MoneyOverflow);
    EXPECT_THROW(-sum - big, MoneyOverflow);
    EXPECT_THROW(Money::fromDouble(1e16), MoneyOverflow);
    EXPECT_THROW(Money::fromUnits(1000000000000000LL), MoneyOverflow);
    // 9999999999999999000 ten-thousandths is beyond INT64_MAX, so raw() throws. units() truncates
    // to whole units: 999999999999999.
    EXPECT_THROW((void)(big * 10).raw(), MoneyOverflow) << "no 64-bit count for it";
    EXPECT_EQ((big * 10).units(), 999999999999999LL);
}

TEST(Money, TypedAmountsTakeACommaOnlyBetweenThousands)
{
    // A comma is taken only between groups of three digits, after a first group of one to three
    // digits. A group with leading zeros, a misplaced group, a decimal comma and spaces are all
    // refused, as is a lone point.
    struct Case { const char* typed; const char* amount; };   // nullptr: no amount
    const Case cases[] = {
        {"1,234.56", "1234.5600"},
        {"1,234,567", "1234567.0000"},
        {"12,345.5", "12345.5000"},
        {"(1,234.56)", "-1234.5600"},
        {"-0.5", "-0.5000"},
        {".75", "0.7500"},
        {"5.", "5.0000"},
        {"0001,234", nullptr},
        {"12,34,5", nullptr},
        {"12,34", nullptr},
        {"1.234,56", nullptr},
        {"1234,567", nullptr},
        {"1,2345", nullptr},
        {",123", nullptr},
        {"123,", nullptr},
        {"1,,234", nullptr},
        {".", nullptr},
        {"1 234", nullptr},
    };
    for (const Case& c : cases) {
        const auto m = Money::parse(QString::fromLatin1(c.typed));
        if (!c.amount) {
            EXPECT_FALSE(m.has_value()) << c.typed;
            continue;
        }
        ASSERT_TRUE(m.has_value()) << c.typed;
        EXPECT_EQ(m->toDecimalString(), QString::fromLatin1(c.amount)) << c.typed;
    }
}

TEST(Money, RoundsHalfToEvenAndDividesExactly)
{
    struct Redondeo { const char* in; int decimales; const char* out; };
    // An exact half goes to the even neighbour (0.125 to 0.12, 0.135 to 0.14). Anything past half
    // goes up in magnitude, so 0.1251 becomes 0.13 and -0.0050 becomes 0.
    const Redondeo redondeos[] = {
        {"0.125", 2, "0.12"},  {"0.135", 2, "0.14"},  {"-0.125", 2, "-0.12"}, {"-0.135", 2, "-0.14"},
        {"0.1251", 2, "0.13"}, {"0.1249", 2, "0.12"}, {"2.5", 0, "2"},        {"3.5", 0, "4"},
        {"1.2345", 4, "1.2345"}, {"-0.0050", 2, "0"}, {"0.0150", 2, "0.02"},
    };
    for (const Redondeo& r : redondeos)
        EXPECT_EQ(Money::parse(r.in)->roundedHalfEven(r.decimales), *Money::parse(r.out)) << r.in << " a " << r.decimales;

    struct Division { const char* a; const char* b; const char* q; };
    // Quotients keep four decimals, rounded half to even. 123456789012.34 / 0.07 comes out whole
    // at 1763668414462.
    const Division divisiones[] = {
        {"15000", "10000", "1.5"},
        {"10000", "8000", "1.25"},
        {"1", "3", "0.3333"},
        {"2", "3", "0.6667"},
        {"0.0001", "2", "0"},           // 0.00005, half of the last place: to the even 0
        {"0.0003", "2", "0.0002"},      // 0.00015: to the even 2
        {"0.0005", "2", "0.0002"},      // 0.00025: to the even 2 again
        {"1", "80000", "0"},            // 0.0000125: below half
        {"3", "80000", "0"},            // 0.0000375: below half of the last place
        {"-10", "4", "-2.5"},
        {"10", "-3", "-3.3333"},
        {"123456789012.34", "0.07", "1763668414462"},
    };
    for (const Division& d : divisiones) {
        const auto q = Money::quotient(*Money::parse(d.a), *Money::parse(d.b));
        ASSERT_TRUE(q) << d.a << " / " << d.b;
        EXPECT_EQ(*q, *Money::parse(d.q)) << d.a << " / " << d.b;
    }
    // The largest amounts round without overflowing.
    EXPECT_EQ(Money::fromRaw(INT64_MAX).roundedHalfEven(2), Money::fromRaw(INT64_MAX - 7));
    EXPECT_EQ(Money::fromRaw(INT64_MIN + 1).roundedHalfEven(2), Money::fromRaw(INT64_MIN + 8));

    // Amounts beyond 64 bits of ten-thousandths round and divide as well.
    EXPECT_EQ(Money::parse("999999999999999.1250")->roundedHalfEven(2), *Money::parse("999999999999999.12"));
    EXPECT_EQ(Money::quotient(*Money::parse("999999999999999"), *Money::parse("1")), Money::parse("999999999999999"));
    EXPECT_EQ(Money::quotient(*Money::parse("-999999999999999.9999"), *Money::parse("3")),
              Money::parse("-333333333333333.3333"));

    // Dividing by zero yields no quotient. 900 trillion divided by one ten-thousandth would be 9 *
    // 10^18, past the range, so it also yields none.
    EXPECT_FALSE(Money::quotient(Money::fromUnits(5), Money()));
    EXPECT_FALSE(Money::quotient(Money::fromUnits(900'000'000'000'000), Money::fromRaw(1))) << "does not fit";
}
