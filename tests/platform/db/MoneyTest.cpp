#include "platform/db/Money.h"

#include <gtest/gtest.h>

TEST(Money, ParsesAndFormatsTheMasksOfTheReports)
{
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
    for (const char* bad : {"", "abc", "1.2.3", "--1", "12a"})
        EXPECT_FALSE(Money::parse(QString::fromLatin1(bad)).has_value()) << bad;
}

TEST(Money, IsExactWhereDoublesAreNot)
{
    Money total;
    for (int i = 0; i < 10; ++i)
        total += *Money::parse("0.10");
    EXPECT_EQ(total, Money::fromUnits(1));
    EXPECT_EQ(Money::fromDouble(0.1 + 0.2), *Money::parse("0.30"));
    EXPECT_EQ(Money::parse("-0.3")->toDecimalString(), QStringLiteral("-0.3000"));
}
