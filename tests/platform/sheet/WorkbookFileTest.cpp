/*
 * Checks the .xlsx file that handOver writes against the Workbook model that produced it, reading
 * the file back through XlsxFile rather than through the model. Each test builds a sheet, mostly
 * the reportFrame layout, and hands it over under a ScopedHandOverRecorder pointed at a temporary
 * folder. The tests then compare cells, styles, merges, column widths, row heights, page set-up
 * and theme shading with what the model holds. The failure tests cover a refused amount, an
 * unwritable folder and a file that cannot be opened, and each checks which files stay behind and
 * what the recorder saw. The amount tests pin the fifteen-significant-digit limit and the formula
 * results past a 64-bit count of ten-thousandths.
 */
#include "XlsxReader.h"

#include "platform/sheet/HandOver.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/ThemeColors.h"
#include "platform/sheet/Workbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace sheet;

namespace {
// Parses a decimal amount for the fixtures. It dereferences the optional from Money::parse without
// a check, so the text must be a valid amount.
Money money(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// A sheet in the shape of the report workbooks: a merged, bold header band,
// shaded column titles in row 11, lines from row 12 with a text column, a
// date column and two money columns formatted before and after the values,
// a bold shaded totals row of SUM formulas, a grid around the table, and the
// count sheet's merge of G:I that a later E:I merge replaces.
Workbook reportFrame()
{
    Workbook book;
    Worksheet& ws = book.sheet();
    // The money columns get their format before any value is put, and the same format is applied
    // again after the lines, so the file must carry it either way.
    ws.range("G:H").setNumberFormat("#,###,###,##0.00");
    // Column D is formatted as text, and the spelled-out checks expect D12 to read back as "00123"
    // with its leading zeros.
    ws.range("D").setNumberFormat("@");
    ws.cell("A1").put(QStringLiteral("MUNICIPIO: Santa Rosa de Copán"));
    ws.cell("A2").put("LIBRO DIARIO");
    ws.cell("A6").put(QStringLiteral("Departamento: Copán"));
    ws.cell("C6").put("DATOS A: Marzo del 2024");
    ws.cell("A8").put(QStringLiteral("Fecha Elaboración: 5 de Marzo del 2024"));
    // Each of rows 1 to 4 is centred and merged across A:H on its own, which gives four header
    // merges.
    for (int row = 1; row <= 4; ++row)
        ws.range(row, 1, row, 8).setHorizontalAlignment(HAlign::Center).merge();
    const char* titles[] = {"Fecha", "Partida", "Tipo", "Documento", "Cuenta", "Nombre de la Cuenta", "Debe", "Haber"};
    for (int c = 0; c < 8; ++c)
        ws.cell(11, c + 1).put(QString::fromLatin1(titles[c]));
    // Shading row 11 produces the fill whose colour the theme check below recomputes from accent 1
    // and kShadeTint.
    ws.range("A11:H11").shade();
    // Bold runs past column H up to N, although the table ends at H. B1, which lies inside a
    // header merge, is checked for bold below.
    ws.range("A1:N11").setBold();
    // A:H get width 16 and then F gets 47, so the later call wins for F.
    ws.range("A:H").setColumnWidth(16);
    ws.range("F").setColumnWidth(47);
    ws.range("A10:H11").setHorizontalAlignment(HAlign::Center);

    struct Line { QDate date; int entry; const char* kind; const char* document; const char* account;
                  const char* name; const char* debit; const char* credit; };
    // The names carry leading and trailing spaces that the file must keep, and the first two lines
    // balance at 1234567.89 on each side.
    const Line lines[] = {
        {QDate(2024, 3, 5), 1, "P", "00123", "1101", "   Caja General  ", "1234567.89", "0"},
        {QDate(2024, 3, 5), 1, "P", "00123", "2101", "      Cuentas por pagar", "0", "1234567.89"},
        {QDate(2024, 3, 31), 2, "C", "9", "5101", "Sueldos y salarios", "0.10", "0.20"},
    };
    // The lines fill rows 12 to 14, so row ends at 15, which becomes the totals row.
    int row = 12;
    for (const Line& l : lines) {
        ws.cell(row, 1).setDate(l.date);
        ws.cell(row, 2).setInteger(l.entry);
        ws.cell(row, 3).put(QString::fromLatin1(l.kind));
        ws.cell(row, 4).put(QString::fromLatin1(l.document));
        // The account goes through setText rather than put, so it is stored as text.
        ws.cell(row, 5).setText(QString::fromLatin1(l.account));
        ws.cell(row, 6).put(QString::fromLatin1(l.name));
        ws.cell(row, 7).setMoney(money(l.debit));
        ws.cell(row, 8).setMoney(money(l.credit));
        ++row;
    }
    ws.cell(row, 5).put("T O T A L:");
    // The formula is put in lowercase; the checks below expect the file to hold it as
    // SUM(G12:G14), without the equals sign.
    ws.cell(row, 7).put("=sum(G12:G14)");
    ws.cell(row, 8).put("=sum(H12:H14)");
    ws.range(row, 1, row, 8).setBold().shade();
    // A12:H15 covers the lines and the totals row, so every cell of the table gets all four
    // borders.
    ws.range("A12:H15").bordersAll();
    ws.range("G:H").setNumberFormat("#,###,###,##0.00");
    // A cell format set after the column format overrides it for H14 only.
    ws.cell("H14").setNumberFormat("0.00");

    ws.cell("G17").put("=G15/3");                   // no exact result: stored without one
    // G25:I25 is merged first and then replaced by the overlapping E25:I25; the file must hold
    // only the later merge.
    ws.range("G25:I25").merge();
    ws.cell("E25").put("TOTAL");
    ws.range("E25:I25").setHorizontalAlignment(HAlign::Center).merge();
    // The box reaches one column past the merge, to J.
    ws.range("E25:J25").bordersBox();
    // Rows 30 and 31 get a height of their own, and these are the only custom heights the file
    // should carry.
    ws.range("A30:B31").setRowHeight(24.75);
    return book;
}

// Maps the model's alignment to the attribute value the reader reports. General yields an empty
// string, which is the reader's value when no horizontal attribute is written.
QString horizontalName(HAlign a)
{
    switch (a) {
    case HAlign::Left: return QStringLiteral("left");
    case HAlign::Center: return QStringLiteral("center");
    case HAlign::Right: return QStringLiteral("right");
    case HAlign::General: break;
    }
    return QString();
}

// The written number equals the amount to its last decimal.
bool sameAmount(const QString& written, Money m)
{
    // Scales the written decimal to ten-thousandths and rounds it, because raw() counts those. For
    // example, "1234567.99" becomes 12345679900. A double that misses the raw count at the last
    // decimal fails the check.
    return std::llround(written.toDouble() * 10000.0) == m.raw();
}

QStringList entries(const QString& folder)
{
    // Hidden files are listed as well, so any temporary file a hand-over left behind would show up
    // in the checks.
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}
} // namespace

TEST(WorkbookFile, TheWrittenFileCarriesWhatTheModelHolds)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // While it is in scope, hand-overs are written into the temporary folder and each one is
    // recorded in recorder.opened with its path and book.
    ScopedHandOverRecorder handOvers(folder.path());

    const Workbook book = reportFrame();
    const Worksheet& ws = book.sheet();
    // The title starts the file name and is followed by a space, as the prefix check below
    // requires.
    const QString path = handOver(book, QStringLiteral("Libro Diario"));

    ASSERT_EQ(handOvers.recorder.opened.size(), 1);
    EXPECT_EQ(handOvers.recorder.opened[0].path, path);
    EXPECT_EQ(handOvers.recorder.opened[0].book.sheet().value("A1"), ws.value("A1"));
    EXPECT_TRUE(QFileInfo(path).fileName().startsWith("Libro Diario ")) << path.toStdString();
    // Exactly one file remains in the folder, the workbook itself.
    EXPECT_EQ(entries(folder.path()), QStringList{QFileInfo(path).fileName()});   // nothing else left

    const XlsxFile file(path);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    EXPECT_EQ(file.sheetName, "Hoja1");

    // Cell by cell, every cell of the model and nothing else.
    Worksheet::Results results(ws);
    QStringList expectedAddresses;
    // usedCells drives the loop, so every model cell must be present in the file. The sorted-key
    // comparison after the loop rules out any extra cells.
    for (const auto& [row, column] : ws.usedCells()) {
        const QString a = cellAddress(row, column);
        expectedAddresses << a;
        SCOPED_TRACE(a.toStdString());
        ASSERT_TRUE(file.cells.contains(a));
        const XlsxCell& c = file.cells[a];
        const CellValue v = ws.value(row, column);
        switch (v.kind()) {
        case CellValue::Kind::Empty:
            EXPECT_FALSE(c.hasValue);
            EXPECT_TRUE(c.formula.isEmpty());
            break;
        case CellValue::Kind::Text:
            // Texts from the model are written as shared texts, which the reader has already
            // resolved into value.
            EXPECT_EQ(c.type, "s");
            EXPECT_EQ(c.value, v.text());
            break;
        case CellValue::Kind::Number:
            // Numbers are written without a t attribute.
            EXPECT_EQ(c.type, "");
            EXPECT_TRUE(sameAmount(c.value, v.number())) << c.value.toStdString();
            break;
        case CellValue::Kind::Date:
            // A date is written as the serial number that dateSerial gives, and the date format is
            // checked separately for A12.
            EXPECT_EQ(c.value.toLongLong(), dateSerial(v.date()));
            break;
        case CellValue::Kind::Formula: {
            // The file's formula lacks the equals sign, and v.text() must match it once the sign
            // is added. So G15's model text reads "=SUM(G12:G14)" even though "=sum(G12:G14)" was
            // put.
            EXPECT_EQ("=" + c.formula, v.text());
            const std::optional<CellValue> r = results.at(row, column);
            // A formula with an exact numeric result is written with that value stored. Any other
            // formula gets an empty value, and the spreadsheet computes it.
            if (r && r->isNumber())
                EXPECT_TRUE(sameAmount(c.value, r->number())) << c.value.toStdString();
            else
                EXPECT_TRUE(c.value.isEmpty()) << c.value.toStdString();
            break;
        }
        }
        const CellFormat f = ws.format(row, column);
        // The cell's style index must fall inside the list of cellXfs styles before it is used.
        ASSERT_LT(c.style, file.styles.size());
        const XlsxStyle& s = file.styles[c.style];
        EXPECT_EQ(s.bold, f.bold);
        EXPECT_EQ(s.horizontal, horizontalName(f.horizontal));
        EXPECT_EQ(s.numberFormat, f.numberFormat);
        // A fill is written as FF followed by the six hex digits of the colour.
        EXPECT_EQ(s.fillRgb, f.fill ? "FF" + rgbHex(f.fill->rgb()) : QString());
        EXPECT_EQ(s.left, f.borderLeft ? "thin" : "");
        EXPECT_EQ(s.top, f.borderTop ? "thin" : "");
        EXPECT_EQ(s.right, f.borderRight ? "thin" : "");
        EXPECT_EQ(s.bottom, f.borderBottom ? "thin" : "");
        // Every style that a cell uses must keep automatic border colours.
        EXPECT_TRUE(s.automaticBorderColour);
    }
    QStringList written = file.cells.keys();
    written.sort();
    expectedAddresses.sort();
    EXPECT_EQ(written, expectedAddresses);

    QStringList merges;
    for (const Area& m : ws.merges())
        merges << m.address();
    // The copy is needed because file is const; the sorted copy also serves the spelled-out merge
    // checks below.
    QStringList fileMerges = file.merges;
    merges.sort();
    fileMerges.sort();
    EXPECT_EQ(fileMerges, merges);

    // Each column with a format of its own must lie within some col range of the file, and every
    // range that covers it must carry its width and number format.
    for (int column : ws.formattedColumns()) {
        bool found = false;
        for (const XlsxColumn& col : file.columns) {
            if (column < col.first || column > col.last)
                continue;
            found = true;
            // The file counts the cell padding in: w characters of 7 pixels
            // and 5 pixels of padding, in 1/256ths of a character.
            const double stored = std::floor((ws.columnWidth(column) * 7 + 5) / 7 * 256) / 256;
            EXPECT_DOUBLE_EQ(col.width, stored) << column;
            // file.styles.value falls back to a default style when the index is out of range, and
            // that style's empty number format then fails the comparison.
            EXPECT_EQ(file.styles.value(col.style).numberFormat, ws.columnFormat(column).numberFormat) << column;
        }
        EXPECT_TRUE(found) << column;
    }

    QMap<int, double> heights;
    for (const auto& [row, points] : ws.rowHeights())
        heights.insert(row, points);
    // Only rows marked customHeight are read back, so this map must equal the model's explicit
    // heights: rows 30 and 31 at 24.75.
    EXPECT_EQ(file.rowHeights, heights);

    // What the frame relies on, spelled out.
    EXPECT_EQ(file.cells["A1"].value, QStringLiteral("MUNICIPIO: Santa Rosa de Copán"));
    EXPECT_EQ(file.cells["F12"].value, "   Caja General  ");
    EXPECT_EQ(file.cells["D12"].value, "00123");
    // The date in A12 comes back as its serial number, and its style carries the dd/mm/yyyy
    // format.
    EXPECT_EQ(file.cells["A12"].value, "45356");
    EXPECT_EQ(file.styles[file.cells["A12"].style].numberFormat, "dd/mm/yyyy");
    EXPECT_EQ(file.cells["G15"].formula, "SUM(G12:G14)");
    // The debit column sums to 1234567.89 + 0 + 0.10 = 1234567.99, which is stored as the
    // formula's result.
    EXPECT_TRUE(sameAmount(file.cells["G15"].value, money("1234567.99")));
    EXPECT_EQ(file.cells["G17"].formula, "G15/3");
    EXPECT_TRUE(file.cells["G17"].value.isEmpty());
    EXPECT_EQ(file.styles[file.cells["G12"].style].numberFormat, "#,###,###,##0.00");
    EXPECT_EQ(file.styles[file.cells["H14"].style].numberFormat, "0.00");
    EXPECT_TRUE(fileMerges.contains("E25:I25"));
    EXPECT_FALSE(fileMerges.contains("G25:I25"));
    EXPECT_TRUE(file.styles[file.cells["B1"].style].bold);
    EXPECT_EQ(file.styles[file.cells["A1"].style].horizontal, "center");

    // The shading is accent 1 of the theme in the file, lightened by the tint.
    EXPECT_EQ(file.accent1, "4F81BD");
    const QString shaded = file.styles[file.cells["C11"].style].fillRgb;
    // The expected fill is recomputed through tintedColor from the accent read out of the file and
    // kShadeTint. It is then pinned to its literal, so a change in either one shows.
    EXPECT_EQ(shaded, "FF" + rgbHex(tintedColor(file.accent1.toUInt(nullptr, 16), kShadeTint)));
    EXPECT_EQ(shaded, "FFDCE6F1");

    // A second hand-over never replaces the first file.
    QFile first(path);
    ASSERT_TRUE(first.open(QIODevice::ReadOnly));
    const QByteArray firstBytes = first.readAll();
    first.close();
    const QString second = handOver(reportFrame(), QStringLiteral("Libro Diario"));
    EXPECT_NE(second, path);
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), firstBytes);
    // Both hand-overs are recorded, the second under its own path.
    EXPECT_EQ(handOvers.recorder.opened.size(), 2);
}

// A page set-up and wrapped text reach the file as a spreadsheet reads
// them; a sheet without a page set-up states none.
TEST(WorkbookFile, PageSetUpAndWrappedTextAreWritten)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScopedHandOverRecorder handOvers(folder.path());

    Workbook book;
    Worksheet& ws = book.sheet();
    ws.cell("A1").setText(QStringLiteral("Un texto largo que sigue en otra línea de su celda"));
    // merge() returns the range, so wrapping applies to A1:C1. A2 stays unwrapped, which checks
    // that wrap is set per style.
    ws.range("A1:C1").merge().setWrapText();
    ws.cell("A2").setText(QStringLiteral("corto"));
    EXPECT_TRUE(ws.format("A1").wrap);
    EXPECT_FALSE(ws.format("A2").wrap);
    // The file is expected to read paper size 1, portrait, fit to one page wide and any number of
    // pages tall, and 0.25-inch left and right margins.
    ws.setPageSetup({PageSetup::Paper::Letter, false, 1, 0, 0.25});
    const XlsxFile file(handOver(book, QStringLiteral("Hoja")));
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    EXPECT_TRUE(file.styles[file.cells["A1"].style].wrap);
    EXPECT_FALSE(file.styles[file.cells["A2"].style].wrap);
    EXPECT_TRUE(file.pageSetup.present);
    EXPECT_EQ(file.pageSetup.paperSize, 1);
    EXPECT_EQ(file.pageSetup.orientation, "portrait");
    EXPECT_TRUE(file.pageSetup.fitToPage);
    EXPECT_EQ(file.pageSetup.fitToWidth, 1);
    EXPECT_EQ(file.pageSetup.fitToHeight, 0);
    EXPECT_DOUBLE_EQ(file.pageSetup.leftMargin, 0.25);
    EXPECT_DOUBLE_EQ(file.pageSetup.rightMargin, 0.25);

    // reportFrame sets no page set-up, so the file has no pageSetup element and the reader's
    // defaults remain.
    const XlsxFile plain(handOver(reportFrame(), QStringLiteral("Libro Diario")));
    ASSERT_TRUE(plain.error.isEmpty()) << plain.error.toStdString();
    EXPECT_FALSE(plain.pageSetup.present);
    EXPECT_FALSE(plain.pageSetup.fitToPage);
}

TEST(WorkbookFile, AFailedHandOverLeavesNoFileAndOpensNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    // An amount a double cannot carry to the cent fails while the file is
    // being written: nothing stays behind.
    {
        ScopedHandOverRecorder handOvers(folder.path());
        Workbook book = reportFrame();
        // INT64_MAX / 2 ten-thousandths is 461168601842738.7903, which has nineteen significant
        // digits, so writing G20 fails.
        book.sheet().cell("G20").setMoney(Money::fromRaw(INT64_MAX / 2));
        try {
            handOver(book, QStringLiteral("Balance"));
            FAIL() << "the hand-over succeeded";
        } catch (const SheetError& e) {
            EXPECT_TRUE(e.description().startsWith("Error: el importe")) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains("G20"));
        }
        // Hidden files are included, which confirms that no partial or temporary file remains.
        EXPECT_TRUE(entries(folder.path()).isEmpty()) << entries(folder.path()).join(", ").toStdString();
        EXPECT_TRUE(handOvers.recorder.opened.isEmpty());
    }

    // A folder that cannot be written.
    QString locked = folder.filePath("bloqueada");
    ASSERT_TRUE(QDir().mkpath(locked));
    // With owner read and execute only, an ordinary user cannot create a file inside.
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    // When the owner can still write, /proc is used instead as the folder where creating the
    // workbook is expected to fail.
    if (QFileInfo(locked).isWritable())
        locked = QStringLiteral("/proc");   // permissions do not stop this user
    {
        ScopedHandOverRecorder handOvers(locked);
        try {
            handOver(reportFrame(), QStringLiteral("Balance"));
            FAIL() << "the hand-over succeeded";
        } catch (const SheetError& e) {
            EXPECT_TRUE(e.description().startsWith("Error: no se pudo crear el libro en la carpeta"))
                << e.description().toStdString();
        }
        EXPECT_TRUE(handOvers.recorder.opened.isEmpty());
    }
    // Write permission is restored so the folder can be removed along with the temporary
    // directory; it must still be empty.
    QFile::setPermissions(folder.filePath("bloqueada"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(entries(folder.filePath("bloqueada")).isEmpty());

    // A file that cannot be opened is kept, and the message says where.
    {
        ScopedHandOverRecorder handOvers(folder.path());
        // Makes the recorded open fail, so the hand-over throws after the file has been written.
        handOvers.recorder.succeeds = false;
        try {
            handOver(reportFrame(), QStringLiteral("Balance"));
            FAIL() << "the hand-over succeeded";
        } catch (const SheetError& e) {
            ASSERT_EQ(handOvers.recorder.opened.size(), 1);
            const QString path = handOvers.recorder.opened[0].path;
            // The written file stays on disk, and the message names it with native separators.
            EXPECT_TRUE(QFileInfo::exists(path));
            EXPECT_TRUE(e.description().contains(QDir::toNativeSeparators(path))) << e.description().toStdString();
        }
    }
}

// A spreadsheet keeps fifteen significant digits of a number: an amount with
// more would show as another figure, so the hand-over refuses it naming the
// amount and its cell, and leaves no file; every amount within them is
// written as the double that reads back as it, whatever its size.
TEST(WorkbookFile, AnAmountIsWrittenOnlyWithTheDigitsASpreadsheetShows)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    struct Case {
        const char* amount;
        const char* refused;   // the amount as the message names it; nullptr when written
    };
    // Written amounts have at most fifteen significant digits, such as 9999999999999.99 or 0.0001.
    // Refused ones have more, such as 10000000000000.01 with sixteen. The message groups thousands
    // with commas and keeps every decimal.
    const Case cases[] = {
        {"9999999999999.99", nullptr},
        {"-9999999999999.99", nullptr},
        {"10000000000000.01", "10,000,000,000,000.01"},
        {"-10999999999999.89", "-10,999,999,999,999.89"},
        {"12345678901.2345", nullptr},
        {"123456789012.3456", "123,456,789,012.3456"},
        {"999999999999999", nullptr},
        {"950000000000000", nullptr},
        {"-922337203685477.58", "-922,337,203,685,477.58"},
        {"999999999999999.9999", "999,999,999,999,999.9999"},
        {"0.0001", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // A fresh recorder for each case keeps recorder.opened counting only that case's
        // hand-over.
        ScopedHandOverRecorder handOvers(folder.path());
        Workbook book = reportFrame();
        const Money m = money(c.amount);
        book.sheet().cell("G20").setMoney(m);
        if (!c.refused) {
            const XlsxFile file(handOver(book, QStringLiteral("Balance")));
            ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
            // The written double must parse back into exactly the same amount.
            EXPECT_EQ(Money::parse(file.cells.value("G20").value), m) << file.cells.value("G20").value.toStdString();
            continue;
        }
        try {
            handOver(book, QStringLiteral("Balance"));
            ADD_FAILURE() << "the hand-over succeeded";
        } catch (const SheetError& e) {
            EXPECT_EQ(e.description(), QStringLiteral("Error: el importe %1 de la celda G20 tiene más cifras de las "
                                                      "que una hoja de cálculo muestra exactas (15 cifras "
                                                      "significativas).")
                                           .arg(QLatin1String(c.refused)));
        }
        EXPECT_TRUE(handOvers.recorder.opened.isEmpty());
    }
    // Only the workbooks written stay.
    EXPECT_EQ(entries(folder.path()).size(), 6);
}

// Formulas over amounts past what a signed 64-bit count of ten-thousandths
// holds (from 922,337,203,685,477.5808 on, all within money and within the
// digits a spreadsheet shows) get their exact results, stored with them;
// a result past what money holds gets none, and the spreadsheet computes it.
TEST(WorkbookFile, FormulasOverTheLargestAmountsGetTheirExactResults)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScopedHandOverRecorder handOvers(folder.path());
    Workbook book = reportFrame();
    Worksheet& ws = book.sheet();
    // As ten-thousandths, 900000000000000 is 9.0e18 and the sum 950000000000000 is 9.5e18. That is
    // past INT64_MAX of about 9.22e18, yet within fifteen digits.
    ws.cell("G21").setMoney(money("900000000000000"));
    ws.cell("G22").setMoney(money("50000000000000"));
    ws.cell("H21").setMoney(money("-950000000000000"));
    // Sums, negation, multiplying by one and an IF that picks a sum each reach 950000000000000 or
    // 900000000000000. H21 - G21 = -1850000000000000 has sixteen digits and is past what money
    // holds, so that cell keeps no value.
    const struct {
        const char* cell;
        const char* formula;
        const char* result;   // nullptr: none
    } cases[] = {
        {"G23", "=sum(G21:G22)", "950000000000000"},
        {"G24", "=G21+G22", "950000000000000"},
        {"G25", "=-H21", "950000000000000"},
        {"G26", "=G21*1", "900000000000000"},
        {"G27", "=IF(G21>0,G24,0)", "950000000000000"},
        {"G28", "=H21-G21", nullptr},   // -1,850,000,000,000,000
    };
    for (const auto& c : cases)
        ws.cell(QString::fromLatin1(c.cell)).put(QString::fromLatin1(c.formula));
    const XlsxFile file(handOver(book, QStringLiteral("Balance")));
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const XlsxCell cell = file.cells.value(QString::fromLatin1(c.cell));
        // Every formula is written, whether or not a result comes with it.
        EXPECT_FALSE(cell.formula.isEmpty());
        if (c.result)
            EXPECT_EQ(Money::parse(cell.value), money(c.result)) << cell.value.toStdString();
        else
            EXPECT_TRUE(cell.value.isEmpty()) << cell.value.toStdString();
    }
}
