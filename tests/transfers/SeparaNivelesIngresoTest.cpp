// The split of an income budget code over the level columns of its row.
#include "platform/db/Recordset.h"
#include "transfers/SeparaNivelesIngreso.h"

#include <gtest/gtest.h>

// After trimming, the code's length chooses one column: 1 goes whole to G, 3 gives its last two
// characters to Sg, 6 its last three to R, 8 its last two to Ax; every other column, and all four
// for other lengths, blanks or NULL, are emptied.
TEST(SeparaNivelesIngreso, TheLengthOfTheCodeChoosesTheOneColumnThatGetsAPart)
{
    struct Case {
        const char* codigo;   // nullptr: NULL
        const char* g;
        const char* sg;
        const char* r;
        const char* ax;
    };
    const Case cases[] = {
        {"4", "4", "", "", ""},
        {"ABC", "", "BC", "", ""},
        {"ABCDEF", "", "", "DEF", ""},
        {"ABCDEFGH", "", "", "", "GH"},
        {"  ABC  ", "", "BC", "", ""},
        {"AB", "", "", "", ""},
        {"ABCD", "", "", "", ""},
        {"ABCDE", "", "", "", ""},
        {"ABCDEFG", "", "", "", ""},
        {"ABCDEFGHI", "", "", "", ""},
        {"   ", "", "", "", ""},
        {nullptr, "", "", "", ""},
    };
    // Two rows with the second current, so the test can check that the call keeps the current
    // position and leaves the first row alone.
    for (const Case& k : cases) {
        // The list spells two of the columns Sg and Ax; names match whatever their case.
        Recordset rs;
        for (const char* f : {"CtaIngreso", "G", "Sg", "R", "Ax"})
            rs.appendField(QLatin1String(f));
        rs.OpenInMemory();
        rs.appendRow({QStringLiteral("1"), "x", "x", "x", "x"});
        // A null code pointer stands for a NULL field.
        const QVariant codigo = k.codigo ? QVariant(QString::fromLatin1(k.codigo)) : QVariant();
        rs.appendRow({codigo, "x", "x", "x", "x"});
        rs.MoveLast();
        Inicio::SeparaNivelesIngreso(rs);
        const std::string caso = k.codigo ? k.codigo : "NULL";
        EXPECT_EQ(rs.AbsolutePosition(), 2) << caso;
        EXPECT_EQ(rs.value("G").toString(), QLatin1String(k.g)) << caso;
        EXPECT_EQ(rs.value("sG").toString(), QLatin1String(k.sg)) << caso;
        EXPECT_EQ(rs.value("R").toString(), QLatin1String(k.r)) << caso;
        EXPECT_EQ(rs.value("AX").toString(), QLatin1String(k.ax)) << caso;
        // The code column itself is left as it was, trailing blanks and all.
        EXPECT_EQ(rs.value("CtaIngreso"), codigo) << caso;
        rs.MoveFirst();
        EXPECT_EQ(rs.value("G").toString(), "x") << "the other rows stay as they were";
    }
}
