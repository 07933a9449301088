#include "XlsxWriter.h"

#include "SheetError.h"
#include "XlsxFileWriter.h"

#include <QByteArray>
#include <QFile>
#include <algorithm>
#include <cmath>
#include <set>
#include <xlsxwriter.h>

namespace sheet {

namespace detail {

namespace {

QString describe(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// The double the file stores for an amount: the one nearest it. A
// spreadsheet keeps fifteen significant digits of a number and shows no
// more, so an amount with more digits (16 digits with cents: from
// 10,000,000,000,000.01 on) would show as another figure: it is refused,
// naming it and its cell.
double exactDouble(Money m, int row, int column)
{
    // Below 10^15 ten-thousandths (amounts under a hundred thousand
    // million) an amount has fifteen digits at the most, and its count is a
    // double as it stands: one division gives the double nearest the amount.
    constexpr __int128 kPocasCifras = 1'000'000'000'000'000;
    const __int128 raw = m.rawWide();
    if (raw < kPocasCifras && raw > -kPocasCifras)
        return double(int64_t(raw)) / double(Money::kScale);
    if (!m.storable())
        throw SheetError(QStringLiteral("Error: el importe %1 de la celda %2 tiene más cifras de las que una hoja de "
                                        "cálculo muestra exactas (%3 cifras significativas).")
                             .arg(m.formatFull(), cellAddress(row, column))
                             .arg(Money::kStoredDigits));
    return m.toDecimalString().toDouble();
}

} // namespace

XlsxFileWriter::XlsxFileWriter(const QString& path, const QString& sheetName, bool constantMemory)
    : path_(path), constantMemory_(constantMemory)
{
    const QByteArray file = QFile::encodeName(path_);
    lxw_workbook_options options{};
    options.constant_memory = constantMemory ? LXW_TRUE : LXW_FALSE;
    wb_ = workbook_new_opt(file.constData(), &options);
    if (!wb_)
        throw SheetError(QStringLiteral("Error: no se pudo preparar el libro \"%1\".").arg(path_));
    // The library copies the names, texts and formulas it is given.
    const QByteArray name = sheetName.toUtf8();
    ws_ = workbook_add_worksheet(wb_, name.constData());
    if (!ws_) {
        lxw_workbook_free(wb_);
        wb_ = nullptr;
        throw SheetError(QStringLiteral("Error: no se pudo crear la hoja \"%1\".").arg(sheetName));
    }
}

XlsxFileWriter::~XlsxFileWriter()
{
    if (wb_) {
        // The library closes the scratch file of a constant-memory sheet
        // only when it writes the workbook.
        if (ws_ && ws_->optimize_tmpfile) {
            fclose(ws_->optimize_tmpfile);
            ws_->optimize_tmpfile = nullptr;
        }
        lxw_workbook_free(wb_);
        QFile::remove(path_);
    }
}

void XlsxFileWriter::check(int error, int row, int column)
{
    if (error != LXW_NO_ERROR)
        throw SheetError(QStringLiteral("Error: no se pudo escribir la celda %1: %2.")
                             .arg(cellAddress(row, column), describe(lxw_error(error))));
}

lxw_format* XlsxFileWriter::formatFor(const CellFormat& f)
{
    // Looked up for every cell written, so the key is packed rather than
    // spelled out.
    quint64 bits = (f.bold ? 1u : 0u) | (quint64(f.horizontal) << 1) | (f.wrap ? 1u << 3 : 0u) | (f.borderLeft ? 1u << 4 : 0u)
        | (f.borderTop ? 1u << 5 : 0u) | (f.borderRight ? 1u << 6 : 0u) | (f.borderBottom ? 1u << 7 : 0u);
    if (f.fill)
        bits |= (quint64(1) << 8) | (quint64(f.fill->rgb()) << 9);
    const std::pair<quint64, QString> key{bits, f.numberFormat};
    if (lxw_format* known = formats_.value(key))
        return known;
    lxw_format* x = workbook_add_format(wb_);
    if (f.bold)
        format_set_bold(x);
    switch (f.horizontal) {
    case HAlign::General: break;
    case HAlign::Left: format_set_align(x, LXW_ALIGN_LEFT); break;
    case HAlign::Center: format_set_align(x, LXW_ALIGN_CENTER); break;
    case HAlign::Right: format_set_align(x, LXW_ALIGN_RIGHT); break;
    }
    if (f.wrap)
        format_set_text_wrap(x);
    if (f.numberFormat != kGeneralFormat)
        format_set_num_format(x, f.numberFormat.toUtf8().constData());
    if (f.fill) {
        // A solid pattern takes its colour from the background colour
        // call; the pattern colour stays automatic.
        format_set_pattern(x, LXW_PATTERN_SOLID);
        format_set_bg_color(x, lxw_color_t(f.fill->rgb()));
    }
    if (f.borderLeft) format_set_left(x, LXW_BORDER_THIN);
    if (f.borderTop) format_set_top(x, LXW_BORDER_THIN);
    if (f.borderRight) format_set_right(x, LXW_BORDER_THIN);
    if (f.borderBottom) format_set_bottom(x, LXW_BORDER_THIN);
    formats_.insert(key, x);
    return x;
}

void XlsxFileWriter::writeColumns(const Worksheet& sheet)
{
    std::set<int> columns;
    for (int column : sheet.formattedColumns())
        columns.insert(column);
    for (int column : figures_.columns())
        columns.insert(column);
    for (int column : columns) {
        const bool own = sheet.hasColumnWidth(column) || !(sheet.columnFormat(column) == CellFormat());
        double width = sheet.columnWidth(column);
        const bool hidden = sheet.hasColumnWidth(column) && width == 0;
        if (!hidden && figures_.widest(column) > width) {
            width = std::min(figures_.widest(column), 255.0);
        } else if (!own) {
            continue;   // wide enough as the spreadsheet makes it
        }
        const CellFormat f = sheet.columnFormat(column);
        lxw_format* x = f == CellFormat() ? nullptr : formatFor(f);
        check(worksheet_set_column(ws_, lxw_col_t(column - 1), lxw_col_t(column - 1), width, x), 1, column);
    }
}

void XlsxFileWriter::writePageSetup(const Worksheet& sheet)
{
    const std::optional<PageSetup>& p = sheet.pageSetup();
    if (!p)
        return;
    worksheet_set_paper(ws_, uint8_t(p->paper));
    if (p->landscape)
        worksheet_set_landscape(ws_);
    else
        worksheet_set_portrait(ws_);
    if (p->fitToPagesWide > 0)
        worksheet_fit_to_pages(ws_, uint16_t(p->fitToPagesWide), uint16_t(p->fitToPagesTall));
    if (p->sideMargins > 0)
        worksheet_set_margins(ws_, p->sideMargins, p->sideMargins, -1, -1);
}

void XlsxFileWriter::writeRows(const Worksheet& sheet, Worksheet::Results& results, int firstRow, int lastRow)
{
    if (constantMemory_ && firstRow < nextRow_)
        throw SheetError(QStringLiteral("Error: la fila %1 ya se escribió en el archivo del libro.").arg(firstRow));
    struct RowWork {
        std::optional<double> height;
        QList<Area> merges;
        QList<int> columns;
    };
    std::map<int, RowWork> rows;
    for (const auto& [row, height] : sheet.rowHeights())
        if (row >= firstRow && row <= lastRow)
            rows[row].height = height;
    for (const Area& m : sheet.merges())
        if (m.firstRow >= firstRow && m.firstRow <= lastRow)
            rows[m.firstRow].merges.append(m);
    for (const auto& [row, column] : sheet.usedCells())
        if (row >= firstRow && row <= lastRow)
            rows[row].columns.append(column);

    // Figures inside a merged area have the area's width, not their
    // column's: they are not measured against it.
    std::set<std::pair<int, int>> merged;
    for (const Area& m : sheet.merges())
        if (m.lastRow >= firstRow && m.firstRow <= lastRow && m.lastColumn > m.firstColumn)
            for (int r = std::max(m.firstRow, firstRow); r <= std::min(m.lastRow, lastRow); ++r)
                for (int c = m.firstColumn; c <= m.lastColumn; ++c)
                    merged.insert({r, c});

    for (const auto& [row, work] : rows) {
        if (work.height)
            check(worksheet_set_row(ws_, lxw_row_t(row - 1), *work.height, nullptr), row, 1);
        // Merges first: the library may put an empty text into the first
        // cell of a merge, which the cells written next replace with their own.
        for (const Area& m : work.merges)
            check(worksheet_merge_range(ws_, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstColumn - 1),
                                        lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastColumn - 1), "", nullptr),
                  m.firstRow, m.firstColumn);
        for (int column : work.columns)
            writeCell(sheet, results, row, column, merged.count({row, column}) == 0);
    }
    if (lastRow >= nextRow_)
        nextRow_ = lastRow + 1;
}

void XlsxFileWriter::writeCell(const Worksheet& sheet, Worksheet::Results& results, int row, int column, bool measured)
{
    const lxw_row_t r = lxw_row_t(row - 1);
    const lxw_col_t c = lxw_col_t(column - 1);
    // Every cell gets a format object, the plain one included: the library
    // drops a blank cell written without one, and the file is to carry
    // every cell of the model.
    const CellFormat format = sheet.format(row, column);
    lxw_format* x = formatFor(format);
    const CellValue v = sheet.value(row, column);
    if (measured) {
        if (v.isNumber() || v.isDate())
            figures_.note(column, v, format);
        else if (v.isFormula())
            if (const std::optional<CellValue> shown = results.at(row, column))
                figures_.note(column, *shown, format);
    }
    switch (v.kind()) {
    case CellValue::Kind::Empty:
        check(worksheet_write_blank(ws_, r, c, x), row, column);
        break;
    case CellValue::Kind::Text:
        check(worksheet_write_string(ws_, r, c, v.text().toUtf8().constData(), x), row, column);
        break;
    case CellValue::Kind::Number:
        check(worksheet_write_number(ws_, r, c, exactDouble(v.number(), row, column), x), row, column);
        break;
    case CellValue::Kind::Date:
        check(worksheet_write_number(ws_, r, c, double(dateSerial(v.date())), x), row, column);
        break;
    case CellValue::Kind::Formula: {
        const std::optional<CellValue> result = results.at(row, column);
        const QByteArray formula = v.text().toUtf8();
        if (result && result->isNumber())
            check(worksheet_write_formula_num(ws_, r, c, formula.constData(), x,
                                              exactDouble(result->number(), row, column)),
                  row, column);
        else if (result && result->isText())
            check(worksheet_write_formula_str(ws_, r, c, formula.constData(), x, result->text().toUtf8().constData()),
                  row, column);
        else
            // No result rather than a wrong one: the empty text result
            // also makes a reader that trusts stored results recalculate.
            check(worksheet_write_formula_str(ws_, r, c, formula.constData(), x, ""), row, column);
        break;
    }
    }
}

void XlsxFileWriter::close()
{
    const lxw_error closed = workbook_close(wb_);
    wb_ = nullptr;
    if (closed != LXW_NO_ERROR) {
        QFile::remove(path_);
        throw SheetError(QStringLiteral("Error: no se pudo escribir el libro \"%1\": %2.").arg(path_, describe(closed)));
    }
}

} // namespace detail

void writeXlsx(const Workbook& book, const QString& path)
{
    const Worksheet& sheet = book.sheet();
    detail::XlsxFileWriter writer(path, sheet.name(), false);
    writer.writePageSetup(sheet);
    Worksheet::Results results(sheet);
    writer.writeRows(sheet, results, 1, kMaxRows);
    writer.writeColumns(sheet);
    writer.close();
}

} // namespace sheet
