// The three shared range formats, on the model and once in the written file.
#include "platform/sheet/XlsxReader.h"

#include "excel/Inicio.h"
#include "platform/sheet/HandOver.h"
#include "platform/sheet/Workbook.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace sheet;

namespace {
// Which of its four sides carry a line, as the cell shows it.
std::string lines(const Worksheet& ws, const char* address)
{
    const CellFormat f = ws.format(QString::fromLatin1(address));
    return std::string(f.borderLeft ? "L" : "") + (f.borderTop ? "T" : "") + (f.borderRight ? "R" : "")
        + (f.borderBottom ? "B" : "");
}
} // namespace

TEST(RangeFormatting, TheLaterBorderCallWinsAndEveryCellOfAMergeIsDrawn)
{
    struct Case {
        const char* calls;   // G grid, B box, in call order
        const char* inner;   // the middle cell C3 of B2:D4
        const char* corner;  // the top-left cell B2
        const char* edge;    // C4, on the bottom edge
    };
    const Case cases[] = {
        {"G", "LTRB", "LTRB", "LTRB"},
        {"B", "", "LT", "B"},
        {"GB", "", "LT", "B"},      // the box clears the grid's inside lines
        {"BG", "LTRB", "LTRB", "LTRB"},
        {"GBG", "LTRB", "LTRB", "LTRB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls);
        Workbook book;
        Worksheet& ws = book.sheet();
        for (const char* k = c.calls; *k; ++k) {
            if (*k == 'G')
                Inicio::BordesTodos(ws.range("B2:D4"));
            else
                Inicio::BordesContorno(ws.range("B2:D4"));
        }
        EXPECT_EQ(lines(ws, "C3"), c.inner);
        EXPECT_EQ(lines(ws, "B2"), c.corner);
        EXPECT_EQ(lines(ws, "C4"), c.edge);
        // Nothing outside the range but the outer lines seen from across.
        EXPECT_EQ(lines(ws, "A3"), "R");
        EXPECT_EQ(lines(ws, "C5"), "T");
        EXPECT_EQ(lines(ws, "E5"), "");
    }

    // A merged block is drawn cell by cell, so the merge shows its frame and,
    // under the grid, the lines inside it too (hidden by the merge on screen).
    Workbook book;
    Worksheet& ws = book.sheet();
    ws.cell("E25").setText("TOTAL");
    ws.range("E25:I25").setHorizontalAlignment(HAlign::Center).merge();
    Inicio::BordesTodos(ws.range("E25:J25"));
    EXPECT_EQ(lines(ws, "E25"), "LTRB");
    EXPECT_EQ(lines(ws, "G25"), "LTRB");
    Inicio::BordesContorno(ws.range("E25:I25"));
    EXPECT_EQ(lines(ws, "E25"), "LTB");
    EXPECT_EQ(lines(ws, "G25"), "TB");
    EXPECT_EQ(lines(ws, "I25"), "TRB");
    EXPECT_EQ(lines(ws, "J25"), "LTRB");   // the box's right edge is J25's left line
    EXPECT_EQ(ws.value("E25"), CellValue::text("TOTAL"));
    EXPECT_EQ(ws.merges().size(), 1);
}

TEST(RangeFormatting, TheShadeIsAccentOneAtTheStoredTintAndLeavesBordersAlone)
{
    Workbook book;
    Worksheet& ws = book.sheet();
    ws.range("A11:G11").merge();
    Inicio::BordesTodos(ws.range("F10:G10"));
    Inicio::SombreaRango(ws.range("F10:G10"));
    Inicio::SombreaRango(ws.range("A11:G11"));

    for (const char* a : {"F10", "G10", "A11", "D11", "G11"}) {
        SCOPED_TRACE(a);
        const std::optional<Fill> fill = ws.format(QString::fromLatin1(a)).fill;
        ASSERT_TRUE(fill.has_value());
        EXPECT_EQ(fill->color, ThemeColor::Accent1);
        EXPECT_EQ(fill->tint, 0.799981688894314);   // the stored double, not 0.8
        EXPECT_EQ(rgbHex(fill->rgb()), "DCE6F1");
    }
    EXPECT_FALSE(ws.format("E10").fill.has_value());
    EXPECT_FALSE(ws.format("H11").fill.has_value());
    EXPECT_EQ(lines(ws, "F10"), "LTRB");
    // Under another theme colour the same tint gives another colour.
    EXPECT_NE(rgbHex(tintedColor(0x9BBB59, kShadeTint)), "DCE6F1");
}

TEST(RangeFormatting, TheFileCarriesThinAutomaticLinesAndTheShadeColour)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScopedHandOverRecorder handOvers(folder.path());
    Workbook book;
    Worksheet& ws = book.sheet();
    ws.cell("B2").setText("Fecha");
    Inicio::BordesTodos(ws.range("B2:C3"));
    Inicio::BordesContorno(ws.range("E2:F3"));
    Inicio::SombreaRango(ws.range("B2:C2"));
    const XlsxFile file(handOver(book, QStringLiteral("Formatos")));
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();

    auto style = [&](const char* a) { return file.styles.value(file.cells.value(QString::fromLatin1(a)).style); };
    const XlsxStyle b2 = style("B2");
    EXPECT_EQ(b2.fillRgb, "FFDCE6F1");
    EXPECT_EQ(file.accent1, "4F81BD");
    for (const QString& side : {b2.left, b2.top, b2.right, b2.bottom})
        EXPECT_EQ(side, "thin");
    EXPECT_TRUE(b2.automaticBorderColour);
    EXPECT_EQ(style("C3").right, "thin");
    EXPECT_EQ(style("C3").fillRgb, "");
    // The box: outer sides only.
    EXPECT_EQ(style("E2").left, "thin");
    EXPECT_EQ(style("E2").top, "thin");
    EXPECT_EQ(style("E2").right, "");
    EXPECT_EQ(style("E2").bottom, "");
    EXPECT_EQ(style("F3").right, "thin");
    EXPECT_EQ(style("F3").bottom, "thin");
}
