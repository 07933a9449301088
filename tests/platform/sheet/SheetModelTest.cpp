/*
 * Tests the in-memory sheet model, one concern per test: A1 address parsing and printing, how
 * typed input becomes a number, text, formula or date, which formula results are stored, format
 * precedence between cells and whole columns, shared borders, merges, column auto-fit, theme tints
 * and the limits that make a call throw SheetError. Each test builds a fresh Workbook, changes its
 * sheet() through cell() and range(), and reads back through value(), result(), format(),
 * displayText() and columnWidth(). describe() turns a CellValue into one string, so a failed
 * comparison prints its kind and content together.
 */
#include "platform/sheet/Address.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/ThemeColors.h"
#include "platform/sheet/Workbook.h"

#include <gtest/gtest.h>

using namespace sheet;

namespace {
// Dereferences the parse result unchecked, so it is only for literals known to parse.
Money money(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// "number 500.0000", "text 00123", "formula =SUM(A1:A2)", "empty", "date 2024-03-05".
std::string describe(const CellValue& v)
{
    // Each kind gets a prefix and its content; numbers print through toDecimalString, which the
    // expected strings show with four decimals, so 500.00 gives "number 500.0000".
    switch (v.kind()) {
    case CellValue::Kind::Empty: return "empty";
    case CellValue::Kind::Text: return "text " + v.text().toStdString();
    case CellValue::Kind::Number: return "number " + v.number().toDecimalString().toStdString();
    case CellValue::Kind::Date: return "date " + v.date().toString(Qt::ISODate).toStdString();
    case CellValue::Kind::Formula: return "formula " + v.text().toStdString();
    }
    // Reached only for a kind outside the listed enumerators, and "?" matches no expected string.
    return "?";
}
} // namespace

TEST(SheetAddress, ReadsAndWritesA1Addresses)
{
    // The expected Area is {first row, first column, last row, last column, whole columns};
    // reversed corners come back ordered, so "H4:A1" prints as A1:H4, and a bare "F" is the whole
    // column F:F.
    struct Case { const char* in; Area area; const char* out; };
    const Case cases[] = {
        {"A1", {1, 1, 1, 1, false}, "A1"},
        {"$b$3", {3, 2, 3, 2, false}, "B3"},
        {"A1:H1", {1, 1, 1, 8, false}, "A1:H1"},
        {"H4:A1", {1, 1, 4, 8, false}, "A1:H4"},
        {"AA10:AB12", {10, 27, 12, 28, false}, "AA10:AB12"},
        {"XFD1048576", {kMaxRows, kMaxColumns, kMaxRows, kMaxColumns, false}, "XFD1048576"},
        {"F", {1, 6, kMaxRows, 6, true}, "F:F"},
        {"g:h", {1, 7, kMaxRows, 8, true}, "G:H"},
    };
    for (const Case& c : cases) {
        const Area a = Area::parse(QString::fromLatin1(c.in));
        EXPECT_EQ(a, c.area) << c.in;
        EXPECT_EQ(a.address().toStdString(), c.out) << c.in;
    }
    // Refused: empty text, row 0, a row before its column, one past the last column and the last
    // row, a missing or third corner, a column paired with a row, a sheet prefix and an inner
    // space.
    for (const char* bad : {"", "A0", "1A", "XFE1", "A1048577", "A1:", "A1:B2:C3", "A:1", "Hoja1!A1", "A 1"})
        EXPECT_THROW(Area::parse(QString::fromLatin1(bad)), SheetError) << bad;
    // Checks the round trip, including where the name gains a letter: Z to AA at 26/27 and ZZ to
    // AAA at 702/703.
    for (int column : {1, 26, 27, 52, 702, 703, kMaxColumns})
        EXPECT_EQ(columnNumber(columnName(column)), column);
}

TEST(SheetValues, PutTakesAValueAsAUserTypesIt)
{
    // An empty columnFormat means column F gets no format before typing.
    struct Case { const char* columnFormat; const char* typed; const char* stored; };
    // A number is kept only with at most four decimals and no leading space or exponent, and
    // commas are dropped; formula names and references are uppercased but quoted text is not; a
    // lone "=" is text; a "@" column keeps everything as text, while a number-formatted column
    // still takes formulas.
    const Case cases[] = {
        {"", "500.00", "number 500.0000"},
        {"", "0.05", "number 0.0500"},
        {"", "-1,234.5", "number -1234.5000"},
        {"", "=sum(e12:e13)", "formula =SUM(E12:E13)"},
        {"", "=j25", "formula =J25"},
        {"", "=IF(C28 >0,\"si\",\"no\")", "formula =IF(C28 >0,\"si\",\"no\")"},
        {"", "Diferencia      ", "text Diferencia      "},
        {"", "  Caja General", "text   Caja General"},
        {"", "Elaboración: 5 de marzo", "text Elaboración: 5 de marzo"},
        {"", "05/03/2024", "text 05/03/2024"},      // dates go in as dates, not typed
        {"", "0.12345", "text 0.12345"},            // not exact in four decimals
        {"", "1e5", "text 1e5"},
        {"", " 500", "text  500"},
        {"", "=", "text ="},
        {"", "", "empty"},
        {"@", "00123", "text 00123"},
        {"@", "=A1+1", "text =A1+1"},
        {"0.00", "=IF(C28 >0,C28,0)", "formula =IF(C28 >0,C28,0)"},
    };
    for (const Case& c : cases) {
        // A new workbook per case, so one case's column format cannot reach the next.
        Workbook book;
        Worksheet& ws = book.sheet();
        if (*c.columnFormat)
            ws.range("F").setNumberFormat(QString::fromLatin1(c.columnFormat));
        ws.cell("F5").put(QString::fromUtf8(c.typed));
        EXPECT_EQ(describe(ws.value("F5")), std::string(c.stored)) << c.typed;
    }
}

TEST(SheetFormula, StoresTheResultOnlyWhenItIsExact)
{
    // The count sheet's own arithmetic, and what the layer must refuse to guess.
    struct Case { const char* formula; const char* result; };
    const Case cases[] = {
        {"=sum(C10:C12)", "number 15.5500"},        // texts and empties in a range are left out
        {"=(A10*B10)", "number 0.1500"},            // 3 x 0.05, exact
        {"=a11*b11", "number 1500.0000"},
        {"=C24+C25", "number 115.5500"},
        {"=C26-C27", "number -84.4500"},
        {"=IF(C28 >0,C28,0)", "number 0.0000"},
        {"=IF(C28 <0,C28,0)", "number -84.4500"},
        {"=IF(A10=3,\"tres\",1/0)", "text tres"},   // the branch not taken is not computed
        {"=-(A10+2)*2", "number -10.0000"},
        {"=SUM(J12:J14,1.5,A10)", "number 4.5000"},
        {"=Z99", "number 0.0000"},                  // an empty cell shows 0
        {"=A10/4", "number 0.7500"},
        {"=B10/3", "none"},                         // 0.0166... has no exact value
        {"=B10*B10", "number 0.0025"},
        {"=B10*B10*B10", "none"},                   // 0.000125 needs a fifth decimal
        {"=A12+1", "none"},                         // text in arithmetic
        {"=VLOOKUP(1,A1:B2,2)", "none"},
        {"=Hoja2!A1", "none"},
        {"=A10&B10", "none"},
        {"=1/0", "none"},
        {"=D1", "none"},                            // a cycle through D1 and D2
        {"=A10>2", "none"},                         // a logical value is not stored
        {"=SUM(A10", "none"},
    };
    // Fixture traced: C10 = 3 x 0.05 = 0.15, C11 is text and C12 is 15.40, so C24 = 15.55; C26 =
    // 115.55 and C28 = 115.55 - 200 = -84.45, which makes the first IF pick 0.
    for (const Case& c : cases) {
        Workbook book;
        Worksheet& ws = book.sheet();
        ws.cell("A10").put("3");
        ws.cell("B10").put("0.05");
        ws.cell("A11").put("3");
        ws.cell("B11").put("500.00");
        ws.cell("A12").put("tres");
        ws.cell("C10").put("=(A10*B10)");
        ws.cell("C11").put("Texto");
        ws.cell("C12").setMoney(money("15.40"));
        ws.cell("C24").put("=sum(C10:C23)");
        ws.cell("C25").setMoney(money("100"));
        ws.cell("C26").put("=C24+C25");
        ws.cell("C27").setMoney(money("200"));
        ws.cell("C28").put("=C26-C27");
        // J12 holds 0, so SUM(J12:J14,1.5,A10) = 0 + 1.5 + 3 = 4.5.
        ws.cell("J12").setInteger(0);
        // D1 and D2 refer to each other, so neither has a result.
        ws.cell("D1").put("=D2");
        ws.cell("D2").put("=D1+1");
        ws.cell("E1").put(QString::fromLatin1(c.formula));
        // An empty optional means no exact result is stored, shown as "none".
        const std::optional<CellValue> r = ws.result("E1");
        EXPECT_EQ(r ? describe(*r) : std::string("none"), std::string(c.result)) << c.formula;
    }
}

TEST(SheetFormat, TheLaterCallWinsPerAttributeOnCellsAndWholeColumns)
{
    Workbook book;
    Worksheet& ws = book.sheet();
    ws.range("G:H").setNumberFormat("@");                   // column format before the values
    ws.cell("G12").setMoney(money("10"));
    ws.cell("G13").setNumberFormat("0.00");                 // a cell format over the column's
    ws.range("G:H").setNumberFormat("#,###,###,##0.00");    // ...which a later column format overrides
    ws.cell("H14").setNumberFormat("0.00");                 // and a later cell format overrides again
    ws.range("A1:N11").setBold();                           // on empty cells too
    ws.range("A10:H11").setHorizontalAlignment(HAlign::Center);
    ws.cell("B10").setBold(false);
    ws.range("A11:H11").shade();
    ws.range("B:B").setHorizontalAlignment(HAlign::Left);

    // G12 and G13 both take the later column format, which overrides even the cell format set on
    // G13 before it.
    EXPECT_EQ(ws.format("G12").numberFormat, "#,###,###,##0.00");
    EXPECT_EQ(ws.format("G13").numberFormat, "#,###,###,##0.00");
    EXPECT_EQ(ws.format("G99").numberFormat, "#,###,###,##0.00");   // cells never touched
    EXPECT_EQ(ws.format("H14").numberFormat, "0.00");
    // Column F was never formatted, so the default "General" shows.
    EXPECT_EQ(ws.format("F12").numberFormat, "General");
    EXPECT_TRUE(ws.format("N1").bold);
    EXPECT_FALSE(ws.format("B10").bold);
    // O1 lies just outside A1:N11.
    EXPECT_FALSE(ws.format("O1").bold);
    EXPECT_EQ(ws.format("A10").horizontal, HAlign::Center);
    // The whole-column alignment on B came last, so it beats the centring set on B10.
    EXPECT_EQ(ws.format("B10").horizontal, HAlign::Left);
    EXPECT_EQ(ws.format("B30").horizontal, HAlign::Left);
    // C11 is inside the shaded A11:H11; C12 has no fill at all.
    EXPECT_EQ(ws.format("C11").fill, shadeFill());
    EXPECT_FALSE(ws.format("C12").fill.has_value());
    // displayText takes row, then column, so (12, 7) is G12, whose 10 shows with two decimals from
    // the column format.
    EXPECT_EQ(ws.displayText(12, 7), "10.00");

    // A date takes "dd/mm/yyyy" unless its cell already shows dates.
    ws.cell("A12").setDate(QDate(2024, 3, 5));
    ws.range("E:E").setNumberFormat("d \"de\" mmmm \"de\" yyyy");
    ws.cell("E12").setDate(QDate(2024, 9, 15));
    // A12 had no date format, so setDate gave it dd/mm/yyyy, while E12 keeps its column's long
    // date format.
    EXPECT_EQ(ws.format("A12").numberFormat, "dd/mm/yyyy");
    EXPECT_EQ(ws.displayText(12, 1), "05/03/2024");
    EXPECT_EQ(ws.displayText(12, 5), "15 de septiembre de 2024");
}

TEST(SheetFormat, BordersAreSharedLinesAndTheBoxClearsTheInside)
{
    // Letters L, T, R, B in that order for each line the cell reports, so "" means none.
    auto lines = [](const CellFormat& f) {
        return std::string(f.borderLeft ? "L" : "") + (f.borderTop ? "T" : "") + (f.borderRight ? "R" : "")
            + (f.borderBottom ? "B" : "");
    };
    Workbook book;
    Worksheet& ws = book.sheet();
    ws.range("B2:D4").bordersAll();
    EXPECT_EQ(lines(ws.format("C3")), "LTRB");
    EXPECT_EQ(lines(ws.format("A3")), "R");      // the line left of B3 seen from A3
    // C5 reports the bottom line of C4 as its own top.
    EXPECT_EQ(lines(ws.format("C5")), "T");
    ws.range("B2:D4").bordersBox();
    EXPECT_EQ(lines(ws.format("C3")), "");
    EXPECT_EQ(lines(ws.format("B2")), "LT");
    EXPECT_EQ(lines(ws.format("D4")), "RB");
    // The box keeps only the outer edges, so C4 on the bottom edge keeps just B.
    EXPECT_EQ(lines(ws.format("C4")), "B");
    ws.range("B2:D4").bordersAll();
    EXPECT_EQ(lines(ws.format("C3")), "LTRB");
    ws.range("C3:C3").clearBorders();
    EXPECT_EQ(lines(ws.format("C3")), "");
    // Clearing C3 also removes C2's bottom, the same line as C3's top, leaving LTR.
    EXPECT_EQ(lines(ws.format("C2")), "LTR");
}

TEST(SheetMerge, AnOverlappingMergeReplacesEarlierOnesAndTheTopLeftValueStays)
{
    Workbook book;
    Worksheet& ws = book.sheet();
    // setHorizontalAlignment returns the range, so merge() applies to the same A1:H1.
    ws.range("A1:H1").setHorizontalAlignment(HAlign::Center).merge();
    ws.range("G25:I25").merge();
    ws.range("G26:I26").merge();
    ws.cell("E25").put("TOTAL");
    ws.cell("G25").put("borrado al combinar");
    // E25:I25 overlaps G25:I25 and replaces it; the value in G25 is dropped and the top-left E25
    // keeps TOTAL.
    ws.range("E25:I25").merge();
    ws.range("J26").merge();                               // one cell: nothing to merge
    ws.range("A1:H1").merge();                             // the same again: still one merge

    QStringList merges;
    for (const Area& m : ws.merges())
        merges << m.address();
    merges.sort();
    EXPECT_EQ(merges.join(' ').toStdString(), "A1:H1 E25:I25 G26:I26");
    EXPECT_EQ(describe(ws.value("E25")), "text TOTAL");
    EXPECT_TRUE(ws.value("G25").isEmpty());
    // A whole-column range cannot be merged.
    EXPECT_THROW(ws.range("A:B").merge(), SheetError);
}

TEST(SheetAutoFit, FitsColumnsToTheTextTheyShowInTheGivenRows)
{
    Workbook book;
    Worksheet& ws = book.sheet();
    ws.cell("A1").put("Un título muy largo que ocupa toda la fila de arriba");
    // The long title sits in a merged cell, so it is not measured and column A stays narrow for
    // the integer 12.
    ws.range("A1:G1").merge();                              // merged cells do not count
    ws.cell("A7").setInteger(12);
    ws.cell("B7").put("Descripción de la partida");
    ws.cell("C7").setMoney(money("1234567.89"));
    ws.cell("C8").setMoney(money("5"));
    ws.range("C:C").setNumberFormat("#,##0.00");
    ws.cell("D7").put("corto");
    ws.cell("D8").put("Este texto queda fuera de las filas medidas");
    ws.cell("E6").put("Negrita");
    ws.cell("E7").put("Negrita");
    ws.cell("E6").setBold();
    ws.range("G1").setColumnWidth(30);

    ws.range("A7:G7").autoFit();
    EXPECT_LT(ws.columnWidth(1), 4.0);
    EXPECT_GT(ws.columnWidth(2), ws.columnWidth(4) + 10);
    // Column C is measured by its formatted text, with separators, not the bare number.
    EXPECT_GT(ws.columnWidth(3), 10.5);                    // "1,234,567.89" as shown; bare it would be 9.4
    // D8's long text is outside row 7, the only row measured.
    EXPECT_LT(ws.columnWidth(4), 6.0);
    EXPECT_DOUBLE_EQ(ws.columnWidth(7), 30.0);             // nothing to show: width kept
    const double plain = ws.columnWidth(5);
    ws.range("E:E").autoFit();                             // whole columns: every row
    EXPECT_GT(ws.columnWidth(5), plain);                   // the bold E6 is wider
    // Column F shows nothing, so it gets no width at all.
    EXPECT_FALSE(ws.hasColumnWidth(6));
}

TEST(SheetThemeColor, TintsGiveTheSpreadsheetsOwnPalette)
{
    // The colours the spreadsheet shows in its palette for these theme
    // colours and the tints it stores for the palette's steps.
    struct Case { uint32_t base; double tint; uint32_t shown; };
    const Case cases[] = {
        {0x4F81BD, 0.799981688894314, 0xDCE6F1}, {0x4F81BD, 0.599993896298105, 0xB8CCE4},
        {0x4F81BD, 0.399975585192419, 0x95B3D7}, {0x4F81BD, -0.249977111117893, 0x366092},
        {0x4F81BD, -0.499984740745262, 0x244062}, {0x5B9BD5, 0.799981688894314, 0xDDEBF7},
        {0x5B9BD5, -0.249977111117893, 0x2F75B5}, {0xFFFFFF, -0.0499893185216834, 0xF2F2F2},
        {0xFFFFFF, -0.149998474074526, 0xD9D9D9}, {0xFFFFFF, -0.499984740745262, 0x808080},
        {0xC0504D, 0.399975585192419, 0xDA9694}, {0x9BBB59, 0.799981688894314, 0xEBF1DE},
        {0xF79646, -0.249977111117893, 0xE26B0A}, {0x1F497D, 0.599993896298105, 0x8DB4E2},
        {0x4F81BD, 0.0, 0x4F81BD},
    };
    // Comparing hex strings makes a failure print readable colours; a tint of 0 leaves the base
    // unchanged.
    for (const Case& c : cases)
        EXPECT_EQ(rgbHex(tintedColor(c.base, c.tint)), rgbHex(c.shown)) << rgbHex(c.base).toStdString() << " " << c.tint;
    // The shade fill equals the first row's tinted result.
    EXPECT_EQ(rgbHex(shadeFill().rgb()), "DCE6F1");
}

TEST(SheetLimits, RefusesWhatACellCannotHoldAndLeavesTheCellAsItWas)
{
    Workbook book;
    Worksheet& ws = book.sheet();
    ws.cell("A1").put("antes");
    // The limit counts QString characters, and this non-ASCII character is one each.
    const QString longest(Worksheet::kMaxTextLength, QChar(0x00E9));
    ws.cell("A2").put(longest);
    EXPECT_EQ(ws.value("A2").text().size(), Worksheet::kMaxTextLength);

    try {
        ws.cell("A1").put(longest + 'x');
        FAIL() << "a text over the limit was taken";
    } catch (const SheetError& e) {
        // The message names the cell and the length, one over the limit, so kMaxTextLength is
        // 32767.
        EXPECT_TRUE(e.description().startsWith("Error: el texto para A1 tiene 32768 caracteres"))
            << e.description().toStdString();
    }
    EXPECT_EQ(describe(ws.value("A1")), "text antes");
    EXPECT_THROW(ws.cell("A1").setText(longest + 'x'), SheetError);
    // "=" plus kMaxFormulaLength digits is one character over the formula limit.
    EXPECT_THROW(ws.cell("A1").setFormula("=" + QString(Worksheet::kMaxFormulaLength, '1')), SheetError);
    // An early 1900 date and an invalid QDate are both refused.
    EXPECT_THROW(ws.cell("A1").setDate(QDate(1900, 2, 28)), SheetError);
    EXPECT_THROW(ws.cell("A1").setDate(QDate()), SheetError);
    EXPECT_THROW(ws.cell("A1").setInteger(INT64_MAX), SheetError);
    // A whole-column range takes neither a value nor borders.
    EXPECT_THROW(ws.range("F").put("x"), SheetError);
    EXPECT_THROW(ws.range("F").bordersAll(), SheetError);
    EXPECT_THROW(ws.range("A1:B2").setColumnWidth(256), SheetError);
    // Row 0 is out of range, and cell() takes a single cell, not an area.
    EXPECT_THROW(ws.cell(0, 1), SheetError);
    EXPECT_THROW(ws.cell("A1:B2"), SheetError);
    // After every refused call A1 still holds its first text.
    EXPECT_EQ(describe(ws.value("A1")), "text antes");
}
