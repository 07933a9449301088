#include "XlsxWriter.h"

#include "SheetError.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <cmath>
#include <xlsxwriter.h>

namespace sheet {

namespace {

QString describe(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// The double the file stores for an amount, refused when it would not read
// back as the same amount to the cent (or to the ten-thousandth when the
// amount has more decimals): beyond about 10^13 a double runs out of digits.
double exactDouble(Money m, int row, int column)
{
    const double d = m.toDouble();
    const double back = QByteArray::number(d, 'G', 16).toDouble();
    const int64_t unit = m.raw() % 100 == 0 ? 100 : 1;
    if (std::llround(back * double(Money::kScale / unit)) != m.raw() / unit)
        throw SheetError(QStringLiteral("Error: el importe %1 de la celda %2 es demasiado grande para la hoja de cálculo.")
                             .arg(m.toDecimalString(), cellAddress(row, column)));
    return d;
}

class Writer {
public:
    Writer(const Workbook& book, const QString& path) : book_(book), path_(path) {}

    void run()
    {
        const QByteArray file = QFile::encodeName(path_);
        wb_ = workbook_new(file.constData());
        if (!wb_)
            throw SheetError(QStringLiteral("Error: no se pudo preparar el libro \"%1\".").arg(path_));
        try {
            fill();
        } catch (...) {
            workbook_close(wb_);
            QFile::remove(path_);
            throw;
        }
        const lxw_error closed = workbook_close(wb_);
        wb_ = nullptr;
        if (closed != LXW_NO_ERROR) {
            QFile::remove(path_);
            throw SheetError(QStringLiteral("Error: no se pudo escribir el libro \"%1\": %2.")
                                 .arg(path_, describe(closed)));
        }
    }

private:
    const Workbook& book_;
    QString path_;
    lxw_workbook* wb_ = nullptr;
    lxw_worksheet* ws_ = nullptr;
    QHash<QString, lxw_format*> formats_;
    QList<QByteArray> keep_;   // strings handed to the library live until the file is closed

    void check(lxw_error error, int row, int column)
    {
        if (error != LXW_NO_ERROR)
            throw SheetError(QStringLiteral("Error: no se pudo escribir la celda %1: %2.")
                                 .arg(cellAddress(row, column), describe(error)));
    }

    const char* keep(const QString& text)
    {
        keep_.append(text.toUtf8());
        return keep_.last().constData();
    }

    lxw_format* formatFor(const CellFormat& f)
    {
        const QString key = QStringLiteral("%1|%2|%3|%4|%5%6%7%8")
                                .arg(f.bold)
                                .arg(int(f.horizontal))
                                .arg(f.numberFormat)
                                .arg(f.fill ? rgbHex(f.fill->rgb()) : QString())
                                .arg(f.borderLeft)
                                .arg(f.borderTop)
                                .arg(f.borderRight)
                                .arg(f.borderBottom);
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
        if (f.numberFormat != kGeneralFormat)
            format_set_num_format(x, keep(f.numberFormat));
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

    void fill()
    {
        const Worksheet& sheet = book_.sheet();
        ws_ = workbook_add_worksheet(wb_, keep(sheet.name()));
        if (!ws_)
            throw SheetError(QStringLiteral("Error: no se pudo crear la hoja \"%1\".").arg(sheet.name()));

        for (int column : sheet.formattedColumns()) {
            const CellFormat f = sheet.columnFormat(column);
            lxw_format* x = f == CellFormat() ? nullptr : formatFor(f);
            check(worksheet_set_column(ws_, lxw_col_t(column - 1), lxw_col_t(column - 1), sheet.columnWidth(column), x),
                  1, column);
        }
        for (const auto& [row, height] : sheet.rowHeights())
            check(worksheet_set_row(ws_, lxw_row_t(row - 1), height, nullptr), row, 1);

        // Merges first: the library puts an empty text into the first cell of
        // a merge, which the cells written next replace with their own.
        for (const Area& m : sheet.merges()) {
            check(worksheet_merge_range(ws_, lxw_row_t(m.firstRow - 1), lxw_col_t(m.firstColumn - 1),
                                        lxw_row_t(m.lastRow - 1), lxw_col_t(m.lastColumn - 1), "", nullptr),
                  m.firstRow, m.firstColumn);
        }

        Worksheet::Results results(sheet);
        for (const auto& [row, column] : sheet.usedCells())
            writeCell(sheet, results, row, column);
    }

    void writeCell(const Worksheet& sheet, Worksheet::Results& results, int row, int column)
    {
        const lxw_row_t r = lxw_row_t(row - 1);
        const lxw_col_t c = lxw_col_t(column - 1);
        // Every cell gets a format object, the plain one included: the library
        // drops a blank cell written without one, and the file is to carry
        // every cell of the model.
        lxw_format* x = formatFor(sheet.format(row, column));
        const CellValue v = sheet.value(row, column);
        switch (v.kind()) {
        case CellValue::Kind::Empty:
            check(worksheet_write_blank(ws_, r, c, x), row, column);
            break;
        case CellValue::Kind::Text:
            check(worksheet_write_string(ws_, r, c, keep(v.text()), x), row, column);
            break;
        case CellValue::Kind::Number:
            check(worksheet_write_number(ws_, r, c, exactDouble(v.number(), row, column), x), row, column);
            break;
        case CellValue::Kind::Date:
            check(worksheet_write_number(ws_, r, c, double(dateSerial(v.date())), x), row, column);
            break;
        case CellValue::Kind::Formula: {
            const std::optional<CellValue> result = results.at(row, column);
            const char* formula = keep(v.text());
            if (result && result->isNumber())
                check(worksheet_write_formula_num(ws_, r, c, formula, x, exactDouble(result->number(), row, column)),
                      row, column);
            else if (result && result->isText())
                check(worksheet_write_formula_str(ws_, r, c, formula, x, keep(result->text())), row, column);
            else
                // No result rather than a wrong one: the empty text result
                // also makes a reader that trusts stored results recalculate.
                check(worksheet_write_formula_str(ws_, r, c, formula, x, ""), row, column);
            break;
        }
        }
    }
};

} // namespace

void writeXlsx(const Workbook& book, const QString& path)
{
    Writer(book, path).run();
}

} // namespace sheet
