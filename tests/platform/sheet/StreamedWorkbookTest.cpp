// The streamed workbook: the same calls give the same file as the workbook
// kept whole; rows already written cannot change; an unfinished workbook
// leaves nothing behind.
#include "XlsxReader.h"

#include "platform/sheet/HandOver.h"
#include "platform/sheet/NumberFormat.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/StreamedWorkbook.h"
#include "platform/sheet/Workbook.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace sheet;

namespace {
Money money(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

// A ledger-shaped sheet filled in the order a streamed report fills it:
// columns and heading first, then the lines one by one, each passed once
// written, then a totals row whose formulas are given their results.
// `passed(row)` is told that the rows above `row` are finished.
void fill(Worksheet& ws, int lines, const std::function<void(int)>& passed)
{
    ws.range("A:C").setColumnWidth(16);
    ws.range("D").setColumnWidth(55);
    ws.range("E:H").setColumnWidth(16).setNumberFormat("#,###,###,##0.00");
    ws.cell("A1").setText(QStringLiteral("MUNICIPIO: Santa Rosa de Copán"));
    ws.cell("A2").setText("Libro Mayor");
    ws.cell("C6").setText("De: 01/03/2024 A: 31/03/2024");
    ws.cell("G10").setMoney(money("-1200.5"));
    ws.range("F10:G10").shade();
    for (int row = 1; row <= 4; ++row)
        ws.range(row, 1, row, 8).setHorizontalAlignment(HAlign::Center).merge();
    const char* titles[] = {"Fecha", "No. Partida", "No. Documento", "Detalle", "Debito", "Credito", "Saldo"};
    for (int c = 0; c < 7; ++c)
        ws.cell(11, c + 1).setText(QString::fromLatin1(titles[c]));
    ws.range("A11:G11").shade();
    ws.range("A1:N11").setBold();
    ws.range("A10:H11").setHorizontalAlignment(HAlign::Center);
    ws.range("A9:B9").setRowHeight(24.75);
    ws.range("A9:C10").bordersAll();
    passed(12);

    Money debits, credits, balance = money("-1200.5");
    int row = 12;
    for (int k = 1; k <= lines; ++k, ++row) {
        const Money debit = Money::fromRaw(k * 1234500);
        const Money credit = k % 3 == 0 ? money("0.05") : Money();
        ws.cell(row, 1).setDate(QDate(2024, 3, 1 + k % 28));
        ws.cell(row, 2).setInteger(k % 4 == 0 ? 0 : k);
        if (k % 5 != 0)
            ws.cell(row, 3).setText(QString::number(k));
        ws.cell(row, 4).setText(QStringLiteral("   Línea %1 con blancos al frente").arg(k));
        ws.cell(row, 5).setMoney(debit);
        ws.cell(row, 6).setMoney(credit);
        balance += debit - credit;
        ws.cell(row, 7).setMoney(balance);
        debits += debit;
        credits += credit;
        passed(row + 1);
    }
    ws.cell(row, 4).setText("T O T A L:");
    ws.cell(row, 5).setFormula(QStringLiteral("=sum(E12:E%1)").arg(row - 1), CellValue::number(debits));
    ws.cell(row, 6).setFormula(QStringLiteral("=sum(F12:F%1)").arg(row - 1), CellValue::number(credits));
    ws.cell(row, 7).setMoney(balance);
    ws.cell(row, 8).setFormula(QStringLiteral("=E%1-F%1").arg(row));   // over its own row only
    ws.range(row, 1, row, 8).setBold();
    ws.range(row, 4, row, 7).shade();
}

// What a cell shows, read from the file: its value with shared and in-cell
// texts alike, its formula and its resolved style.
std::string describe(const XlsxFile& f, const XlsxCell& c)
{
    const XlsxStyle s = f.styles.value(c.style);
    return QStringLiteral("%1|%2|%3|%4|b%5|%6|%7|%8|%9%10%11%12")
        .arg(c.isText() ? "text" : c.type, c.value, c.formula, c.hasValue ? "v" : "-")
        .arg(s.bold)
        .arg(s.horizontal, s.numberFormat, s.fillRgb, s.left, s.top, s.right, s.bottom)
        .toStdString();
}

void expectSameFile(const QString& wholePath, const QString& streamedPath)
{
    const XlsxFile whole(wholePath), streamed(streamedPath);
    ASSERT_TRUE(whole.error.isEmpty()) << whole.error.toStdString();
    ASSERT_TRUE(streamed.error.isEmpty()) << streamed.error.toStdString();
    EXPECT_EQ(streamed.cells.keys(), whole.cells.keys());
    for (auto it = whole.cells.cbegin(); it != whole.cells.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_EQ(describe(streamed, streamed.cells.value(it.key())), describe(whole, it.value()));
    }
    EXPECT_EQ(streamed.merges, whole.merges);
    EXPECT_EQ(streamed.rowHeights, whole.rowHeights);
    ASSERT_EQ(streamed.columns.size(), whole.columns.size());
    for (int i = 0; i < whole.columns.size(); ++i) {
        EXPECT_EQ(streamed.columns[i].first, whole.columns[i].first);
        EXPECT_EQ(streamed.columns[i].last, whole.columns[i].last);
        EXPECT_EQ(streamed.columns[i].width, whole.columns[i].width);
        EXPECT_EQ(streamed.styles.value(streamed.columns[i].style).numberFormat,
                  whole.styles.value(whole.columns[i].style).numberFormat);
    }
    EXPECT_EQ(streamed.sheetName, whole.sheetName);
}
} // namespace

TEST(StreamedWorkbook, TheSameCallsGiveTheSameFileAsTheWorkbookKeptWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScopedHandOverRecorder handOvers(folder.path());

    Workbook book;
    fill(book.sheet(), 40, [](int) {});
    const QString wholePath = handOver(book, QStringLiteral("Entero"));

    QString streamedPath;
    {
        StreamedWorkbook libro(QStringLiteral("Libro Mayor"));
        fill(libro.sheet(), 40, [&](int row) {
            libro.writeRowsBefore(row);
            // Only the hidden file grows while the rows are written.
            const QStringList now = entries(folder.path());
            ASSERT_EQ(now.size(), 2);
            EXPECT_TRUE(now.contains(QFileInfo(wholePath).fileName()));
        });
        EXPECT_EQ(libro.sheet().firstOpenRow(), 52);
        EXPECT_EQ(handOvers.recorder.opened.size(), 1);
        streamedPath = libro.handOver();
    }
    ASSERT_EQ(handOvers.recorder.opened.size(), 2);
    EXPECT_EQ(handOvers.recorder.opened[1].path, streamedPath);
    EXPECT_TRUE(handOvers.recorder.opened[1].pathOnly);
    EXPECT_TRUE(QFileInfo(streamedPath).fileName().startsWith("Libro Mayor ")) << streamedPath.toStdString();
    EXPECT_EQ(entries(folder.path()).size(), 2);   // the two workbooks, no temporary file

    expectSameFile(wholePath, streamedPath);
    // The streamed file keeps its texts in the cells, and the totals carry
    // the results given with them.
    const XlsxFile streamed(streamedPath);
    EXPECT_EQ(streamed.cells["D12"].type, "inlineStr");
    EXPECT_EQ(streamed.cells["D12"].value, QStringLiteral("   Línea 1 con blancos al frente"));
    EXPECT_EQ(streamed.cells["E52"].formula, "SUM(E12:E51)");
    EXPECT_EQ(streamed.cells["E52"].value.toDouble(), 101229.0);   // 123.45 x (1 + 2 + ... + 40)
}

TEST(StreamedWorkbook, RowsAlreadyWrittenCannotChange)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScopedHandOverRecorder handOvers(folder.path());
    StreamedWorkbook libro(QStringLiteral("Libro"));
    Worksheet& ws = libro.sheet();
    ws.range("A5:B5").bordersAll();
    ws.cell("A5").setText("uno");
    libro.writeRowsBefore(6);

    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"a value", [&] { ws.cell("A5").setText("dos"); }},
        {"a format", [&] { ws.range("A4:B7").setBold(); }},
        {"a merge", [&] { ws.range("A3:C3").merge(); }},
        {"a row height", [&] { ws.cell("A1").setRowHeight(30); }},
        {"the line under a written row", [&] { ws.range("C6:D7").bordersAll(); }},
        {"the line under a written row, cleared", [&] { ws.range("A6:B6").clearBorders(); }},
        {"a whole-column format", [&] { ws.range("E:F").setNumberFormat("0.00"); }},
        {"a fit of whole columns", [&] { ws.range("A:B").autoFit(); }},
        {"a merge over two rows", [&] { ws.range("A8:B9").merge(); }},
    };
    for (const auto& [what, call] : calls) {
        SCOPED_TRACE(what);
        EXPECT_THROW(call(), SheetError);
    }
    // What leaves the written rows alone still works: the line under row 5
    // is already drawn, so the grid below it changes nothing above.
    ws.range("A6:B7").bordersAll();
    ws.range("C:D").setColumnWidth(20);
    ws.range("A8:C8").merge();
    ws.cell("A8").setText("tres");
    const XlsxFile file(libro.handOver());
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    EXPECT_EQ(file.cells["A5"].value, "uno");
    EXPECT_EQ(file.styles.value(file.cells["A5"].style).bottom, "thin");
    EXPECT_EQ(file.cells["A8"].value, "tres");
    EXPECT_EQ(file.merges, QStringList{"A8:C8"});
}

TEST(StreamedWorkbook, AnUnfinishedWorkbookLeavesNothingAndOpensNothing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScopedHandOverRecorder handOvers(folder.path());

    // A failure half-way: an amount the file cannot hold, with rows already written.
    {
        StreamedWorkbook libro(QStringLiteral("Libro"));
        for (int row = 1; row <= 100; ++row) {
            libro.sheet().cell(row, 1).setMoney(Money::fromUnits(row));
            libro.writeRowsBefore(row + 1);
        }
        libro.sheet().cell(101, 1).setMoney(Money::fromRaw(INT64_MAX / 2));
        try {
            libro.writeRowsBefore(102);
            FAIL() << "the row was written";
        } catch (const SheetError& e) {
            EXPECT_TRUE(e.description().contains("A101")) << e.description().toStdString();
        }
        EXPECT_EQ(entries(folder.path()).size(), 1);   // only the hidden temporary file
    }
    EXPECT_TRUE(entries(folder.path()).isEmpty()) << entries(folder.path()).join(", ").toStdString();

    // Dropped unfinished (a cancelled run).
    {
        StreamedWorkbook libro(QStringLiteral("Libro"));
        libro.sheet().cell("A1").setText("uno");
        libro.writeRowsBefore(2);
    }
    EXPECT_TRUE(entries(folder.path()).isEmpty());
    EXPECT_TRUE(handOvers.recorder.opened.isEmpty());

    // An output folder that cannot be written fails before any work.
    QString locked = folder.filePath("bloqueada");
    ASSERT_TRUE(QDir().mkpath(locked));
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner);
    if (QFileInfo(locked).isWritable())
        locked = QStringLiteral("/proc");   // permissions do not stop this user
    setOutputFolder(locked);
    EXPECT_THROW(StreamedWorkbook(QStringLiteral("Libro")), SheetError);
    QFile::setPermissions(folder.filePath("bloqueada"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(entries(folder.filePath("bloqueada")).isEmpty());
    EXPECT_TRUE(handOvers.recorder.opened.isEmpty());
}

TEST(StreamedWorkbook, AGivenFormulaResultIsCheckedWhereTheLayerCanComputeIt)
{
    Workbook book;
    Worksheet& ws = book.sheet();
    ws.cell("A1").setMoney(money("10.25"));
    ws.cell("A2").setMoney(money("4.75"));
    ws.cell("A3").setFormula("=sum(A1:A2)", CellValue::number(money("15")));
    EXPECT_EQ(ws.result("A3"), CellValue::number(money("15")));
    EXPECT_THROW(ws.cell("A4").setFormula("=sum(A1:A2)", CellValue::number(money("15.01"))), SheetError);
    EXPECT_TRUE(ws.value("A4").isEmpty());
    // A formula the layer cannot compute keeps the result given.
    ws.cell("A5").setFormula("=ROUND(A1,0)", CellValue::number(money("10")));
    EXPECT_EQ(ws.result("A5"), CellValue::number(money("10")));
    // The layer's own result follows later changes.
    ws.cell("A1").setMoney(money("1"));
    EXPECT_EQ(ws.result("A3"), CellValue::number(money("5.75")));
}

// A column is never narrower than the widest figure it shows, bold totals
// and dates included, whole or streamed (a spreadsheet shows "#####" for a
// figure its column cannot hold): the file widens a column set too narrow,
// or never set, to it; a column wide enough, a hidden one, texts and a
// figure spread over merged cells leave the widths as set.
TEST(StreamedWorkbook, EveryColumnIsAsWideAsTheWidestFigureItShows)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    ScopedHandOverRecorder handOvers(folder.path());
    const auto llena = [](Worksheet& ws, const std::function<void(int)>& passed) {
        ws.range("A:C").setColumnWidth(16);
        ws.range("B").setNumberFormat("#,###,###,##0.00");
        ws.range("C").setNumberFormat("#,##0.00;(#,##0.00)");
        ws.range("D").setColumnWidth(0);
        ws.range("F").setColumnWidth(4);
        ws.range("G").setColumnWidth(30);
        ws.cell("A1").setText(QStringLiteral("Un texto que no cabe en su columna y sigue a la derecha"));
        passed(2);
        for (int row = 2; row <= 30; ++row) {
            ws.cell(row, 1).setDate(QDate(2026, 9, row % 28 + 1)).setNumberFormat("d \"de\" mmmm \"de\" yyyy");
            ws.cell(row, 2).setMoney(row == 17 ? money("999999999999.99") : Money::fromUnits(row));
            ws.cell(row, 3).setMoney(row == 9 ? money("-999999999999.99") : Money::fromUnits(row));
            ws.cell(row, 4).setMoney(money("999999999999.99"));
            ws.cell(row, 5).setMoney(row == 30 ? money("-123456789.5") : money("0.0001"));
            ws.cell(row, 6).setMoney(Money::fromUnits(row % 10));
            ws.cell(row, 7).setMoney(money("999999999999.99"));
            passed(row + 1);
        }
        ws.cell("B31").setFormula("=sum(B2:B30)", CellValue::number(money("1000000000446.99"))).setBold();
        ws.range("H31:I31").merge();
        ws.cell("H31").setMoney(money("999999999999.99")).setNumberFormat("#,##0.00");
    };
    Workbook book;
    llena(book.sheet(), [](int) {});
    const QString whole = handOver(book, QStringLiteral("Entero"));
    QString streamed;
    {
        StreamedWorkbook libro(QStringLiteral("Libro"));
        llena(libro.sheet(), [&](int row) { libro.writeRowsBefore(row); });
        streamed = libro.handOver();
    }
    expectSameFile(whole, streamed);

    const XlsxFile file(streamed);
    ASSERT_TRUE(file.error.isEmpty()) << file.error.toStdString();
    const auto width = [&](int column) -> std::optional<double> {
        for (const XlsxColumn& k : file.columns)
            if (column >= k.first && column <= k.last)
                return k.width;
        return std::nullopt;
    };
    // A width as the file states it: in whole pixels of the default font's
    // digit (7), with the cell's padding (5), in 256ths.
    const auto stated = [](double w) { return w == 0 ? 0.0 : std::trunc((std::round(w * 7) + 5) / 7 * 256) / 256; };
    // The widest figure of each column, as the spreadsheet shows it.
    const struct {
        int column;
        const char* widest;
        bool bold;
    } figures[] = {
        {1, "28 de septiembre de 2026", false}, {2, "1,000,000,000,446.99", true}, {3, "(999,999,999,999.99)", false},
        {5, "-123456789.5", false},
    };
    for (const auto& f : figures) {
        SCOPED_TRACE(f.column);
        EXPECT_EQ(width(f.column), stated(textWidth(QString::fromUtf8(f.widest), f.bold)));
    }
    EXPECT_EQ(width(4), 0.0);    // hidden
    EXPECT_EQ(width(6), stated(4));    // wide enough
    EXPECT_EQ(width(7), stated(30));
    EXPECT_FALSE(width(8).has_value());   // the merged figure
    EXPECT_FALSE(width(9).has_value());
}
