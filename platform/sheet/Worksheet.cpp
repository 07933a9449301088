/*
 * Holds a worksheet as sparse maps keyed by (row, column): cell values and attributes, column
 * attributes and widths, row heights, merges, and border lines stored once per edge. Each change
 * arrives through Range and passes its checks (whole columns, size limit, rows already written)
 * before the loops that store it. Attribute changes carry a stamp from a counter, and resolve lets
 * the newer of the cell and column stamps win. Formula results come from Results, which evaluates
 * formulas over the cells still in memory and falls back to results given with setFormula.
 * firstOpenRow_ marks where a streamed sheet's unwritten rows begin; dropRowsBefore moves it
 * forward.
 */
#include "Worksheet.h"

#include "Formula.h"
#include "NumberFormat.h"
#include "SheetError.h"

#include <QRegularExpression>
#include <algorithm>

namespace sheet {

namespace {
// Per-cell operations on more cells than this are a mistake of the caller
// (a whole sheet addressed cell by cell), not a report.
constexpr int64_t kMaxCellsPerCall = 2'000'000;

// setValue rejects dates before kFirstDate or after kLastDate.
const QDate kFirstDate(1900, 3, 1);
const QDate kLastDate(9999, 12, 31);

// A plain number as a user types it, exact in four decimals: "500.00",
// "-0.05", "1,234.5". Anything else (exponents, more decimals, blanks
// around it) is not taken for a number.
std::optional<Money> typedNumber(const QString& text)
{
    // An optional sign; an integer part that is either plain digits or comma groups of three; then
    // an optional point with decimals. Every part is optional, so the second test also demands a
    // digit, which rejects "-" and ".".
    static const QRegularExpression re(
        QStringLiteral("^[+-]?(?:[0-9]{1,3}(?:,[0-9]{3})+|[0-9]+)?(?:\\.[0-9]*)?$"));
    if (!re.match(text).hasMatch() || !text.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return std::nullopt;
    const qsizetype dot = text.indexOf('.');
    QString decimals = dot < 0 ? QString() : text.mid(dot + 1);
    while (decimals.endsWith('0'))
        decimals.chop(1);
    QString digits = dot < 0 ? text : text.left(dot);
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Trailing zeros of the decimals do not count, so "500.000000" still passes. More than four
    // significant decimals or more than 14 integer digits leaves the text as text. Example:
    // "1,234.50" gives digits "1234" and decimals "5".
    if (decimals.size() > 4 || digits.size() > 14)
        return std::nullopt;
    return Money::parse(text);
}

void checkText(const QString& text, const Area& area)
{
    if (text.size() > Worksheet::kMaxTextLength)
        throw SheetError(QStringLiteral("Error: el texto para %1 tiene %2 caracteres; una celda admite %3.")
                             .arg(area.address())
                             .arg(text.size())
                             .arg(Worksheet::kMaxTextLength));
}

void checkFormula(const QString& formula, const Area& area)
{
    if (formula.size() > Worksheet::kMaxFormulaLength)
        throw SheetError(QStringLiteral("Error: la fórmula para %1 tiene %2 caracteres; una celda admite %3.")
                             .arg(area.address())
                             .arg(formula.size())
                             .arg(Worksheet::kMaxFormulaLength));
}
} // namespace

Worksheet::Worksheet(const QString& name) : name_(name) {}

Range Worksheet::cell(int row, int column)
{
    return Range(this, Area::cell(row, column));
}

Range Worksheet::cell(const QString& address)
{
    // Throws unless the address names exactly one cell; range() accepts any area.
    const Area a = Area::parse(address);
    if (!a.isSingleCell())
        throw SheetError(QStringLiteral("Error: \"%1\" no es una sola celda.").arg(address));
    return Range(this, a);
}

Range Worksheet::range(const QString& address)
{
    return Range(this, Area::parse(address));
}

Range Worksheet::range(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    return Range(this, Area::span(firstRow, firstColumn, lastRow, lastColumn));
}

Range Worksheet::columns(int firstColumn, int lastColumn)
{
    return Range(this, Area::columns(firstColumn, lastColumn));
}

// --- Inspection --------------------------------------------------------------

CellValue Worksheet::value(int row, int column) const
{
    // A cell that was never stored reads as an empty value.
    const auto it = cells_.find({row, column});
    return it == cells_.end() ? CellValue() : it->second.value;
}

CellValue Worksheet::value(const QString& address) const
{
    // Only the top-left cell of the parsed address is read.
    const Area a = Area::parse(address);
    return value(a.firstRow, a.firstColumn);
}

// Evaluation state for one Results object: done caches each formula cell's result, and underway
// holds the cells on the current evaluation path so that a cycle yields nullopt instead of
// recursing.
struct Worksheet::Results::Impl : formula::Cells {
    const Worksheet& sheet;
    std::map<Key, std::optional<CellValue>> done;
    std::set<Key> underway;
    // The formula being computed reads a row a streamed sheet has already
    // written: its result here would leave those rows out.
    bool readsWrittenRows = false;

    explicit Impl(const Worksheet& s) : sheet(s) {}

    std::optional<CellValue> resultAt(int row, int column) override
    {
        // Rows before firstOpenRow_ are gone from memory. Reading one returns empty and marks the
        // formula being computed, whose own result is then discarded.
        if (row < sheet.firstOpenRow_) {
            readsWrittenRows = true;
            return CellValue();
        }
        const CellValue v = sheet.value(row, column);
        if (!v.isFormula())
            return v;
        const Key key{row, column};
        if (const auto it = done.find(key); it != done.end())
            return it->second;
        if (underway.count(key))
            return std::nullopt;   // a reference cycle has no result
        underway.insert(key);
        // The flag is saved and cleared around each nested evaluation, so each formula is judged
        // only by its own reads. An outer formula sees an inner one's result (or its stated
        // result), not the inner formula's flag.
        const bool outer = readsWrittenRows;
        readsWrittenRows = false;
        std::optional<CellValue> r = formula::evaluate(v.text(), *this);
        if (readsWrittenRows)
            r = std::nullopt;
        readsWrittenRows = outer;
        // The layer's own result when it has one; else the one given with
        // the formula.
        if (!r)
            if (const auto stated = sheet.statedResults_.find(key); stated != sheet.statedResults_.end())
                r = stated->second;
        underway.erase(key);
        // The result is cached even when it is nullopt, so each formula cell is evaluated at most
        // once per Results.
        done[key] = r;
        return r;
    }

    void forEachFilled(const Area& area, const std::function<void(int, int)>& visit) override
    {
        // A range that starts in written rows marks the formula just as a single written cell
        // does.
        if (area.firstRow < sheet.firstOpenRow_)
            readsWrittenRows = true;
        // Scans cells_ in (row, column) order from the start of firstRow and stops past lastRow.
        // Columns are filtered by contains, and empty cells are skipped.
        for (auto it = sheet.cells_.lower_bound({area.firstRow, 0});
             it != sheet.cells_.end() && it->first.first <= area.lastRow; ++it) {
            if (area.contains(it->first.first, it->first.second) && !it->second.value.isEmpty())
                visit(it->first.first, it->first.second);
        }
    }
};

Worksheet::Results::Results(const Worksheet& sheet) : impl_(std::make_unique<Impl>(sheet)) {}
Worksheet::Results::~Results() = default;

std::optional<CellValue> Worksheet::Results::at(int row, int column)
{
    return impl_->resultAt(row, column);
}

std::optional<CellValue> Worksheet::result(int row, int column) const
{
    // Each call builds a fresh Results, so nothing is cached between calls; callers that read many
    // cells keep one Results.
    return Results(*this).at(row, column);
}

std::optional<CellValue> Worksheet::result(const QString& address) const
{
    const Area a = Area::parse(address);
    return result(a.firstRow, a.firstColumn);
}

CellFormat Worksheet::resolve(const Attributes* cell, const Attributes* column)
{
    CellFormat f;
    // For each attribute, takes the cell's or the column's value, whichever has the larger nonzero
    // stamp. A zero stamp means never set; when neither is set, the CellFormat default stays.
    // Example: a column made bold at stamp 3 and its cell set non-bold at stamp 5 resolves to
    // non-bold, and with the stamps swapped it resolves to bold.
    auto pick = [&](auto member, auto& out) {
        const auto* a = cell ? &(cell->*member) : nullptr;
        const auto* b = column ? &(column->*member) : nullptr;
        const auto* winner = (a && a->stamp) ? a : nullptr;
        if (b && b->stamp && (!winner || b->stamp > winner->stamp))
            winner = b;
        if (winner)
            out = winner->value;
    };
    pick(&Attributes::bold, f.bold);
    pick(&Attributes::horizontal, f.horizontal);
    pick(&Attributes::wrap, f.wrap);
    pick(&Attributes::numberFormat, f.numberFormat);
    pick(&Attributes::fill, f.fill);
    return f;
}

CellFormat Worksheet::format(int row, int column) const
{
    const auto cell = cells_.find({row, column});
    const auto col = columns_.find(column);
    CellFormat f = resolve(cell == cells_.end() ? nullptr : &cell->second.attributes,
                           col == columns_.end() ? nullptr : &col->second.attributes);
    // A vertical line (r, c) lies to the right of column c, and a horizontal line (r, c) lies
    // under row r. A cell therefore reads its left and top edges from its neighbours' keys.
    f.borderLeft = verticalLines_.count({row, column - 1}) > 0;
    f.borderRight = verticalLines_.count({row, column}) > 0;
    f.borderTop = horizontalLines_.count({row - 1, column}) > 0;
    f.borderBottom = horizontalLines_.count({row, column}) > 0;
    return f;
}

CellFormat Worksheet::format(const QString& address) const
{
    const Area a = Area::parse(address);
    return format(a.firstRow, a.firstColumn);
}

CellFormat Worksheet::columnFormat(int column) const
{
    const auto col = columns_.find(column);
    return resolve(nullptr, col == columns_.end() ? nullptr : &col->second.attributes);
}

QString Worksheet::displayText(int row, int column) const
{
    const CellValue v = value(row, column);
    // A formula shows its computed result; one with no result shows nothing.
    const std::optional<CellValue> shown = v.isFormula() ? result(row, column) : v;
    return shown ? sheet::displayText(*shown, format(row, column).numberFormat) : QString();
}

std::optional<Area> Worksheet::mergeAt(int row, int column) const
{
    // Linear scan; the first merge that contains the cell is returned.
    for (const Area& m : merges_)
        if (m.contains(row, column))
            return m;
    return std::nullopt;
}

double Worksheet::columnWidth(int column) const
{
    const auto col = columns_.find(column);
    // A column without a stored width reports kDefaultColumnWidth; hasColumnWidth tells the two
    // cases apart.
    return col != columns_.end() && col->second.width ? *col->second.width : kDefaultColumnWidth;
}

bool Worksheet::hasColumnWidth(int column) const
{
    const auto col = columns_.find(column);
    return col != columns_.end() && col->second.width.has_value();
}

std::optional<double> Worksheet::rowHeight(int row) const
{
    const auto it = rowHeights_.find(row);
    return it == rowHeights_.end() ? std::nullopt : std::optional<double>(it->second);
}

QList<int> Worksheet::formattedColumns() const
{
    QList<int> out;
    // Lists, in ascending order, the columns that have a width or any attribute set.
    for (const auto& [column, c] : columns_)
        if (c.width || c.attributes.any())
            out.append(column);
    return out;
}

std::set<std::pair<int, int>> Worksheet::usedCells() const
{
    std::set<Key> used;
    // Cell entries with neither a value nor an attribute are left out.
    for (const auto& [key, c] : cells_)
        if (!c.value.isEmpty() || c.attributes.any())
            used.insert(key);
    for (const Area& m : merges_)
        for (int r = m.firstRow; r <= m.lastRow; ++r)
            for (int c = m.firstColumn; c <= m.lastColumn; ++c)
                used.insert({r, c});
    // A line is carried by the cells on both of its sides, as the model
    // reports it on both.
    for (const auto& [r, c] : horizontalLines_) {
        // The bounds keep row 0 and the row past kMaxRows out of the set; a line above row 1 is
        // stored under row 0.
        if (r >= 1) used.insert({r, c});
        if (r < kMaxRows) used.insert({r + 1, c});
    }
    for (const auto& [r, c] : verticalLines_) {
        if (c >= 1) used.insert({r, c});
        if (c < kMaxColumns) used.insert({r, c + 1});
    }
    return used;
}

// --- Changes (through Range) ---------------------------------------------------

void Worksheet::requireCells(const Area& area, const char* what) const
{
    // Per-cell operations refuse whole-column areas, areas above the cell limit, and areas that
    // start in written rows.
    if (area.wholeColumns)
        throw SheetError(QStringLiteral("Error: no se puede %1 en columnas enteras (%2).")
                             .arg(QString::fromUtf8(what), area.address()));
    // The product is taken in 64 bits so that a huge area cannot overflow.
    if (int64_t(area.rowCount()) * area.columnCount() > kMaxCellsPerCall)
        throw SheetError(QStringLiteral("Error: el rango %1 es demasiado grande.").arg(area.address()));
    requireOpenRows(area.firstRow);
}

void Worksheet::requireOpenRows(int firstRow) const
{
    if (firstRow < firstOpenRow_)
        throw SheetError(QStringLiteral("Error: la fila %1 ya se escribió en el archivo del libro; no se puede cambiar.")
                             .arg(firstRow));
}

void Worksheet::requireNoRowWritten(const char* what) const
{
    // A change that reaches every row of a column would miss the rows the
    // file already holds.
    if (firstOpenRow_ > 1)
        throw SheetError(QStringLiteral("Error: no se puede %1 después de escribir filas en el archivo del libro.")
                             .arg(QString::fromUtf8(what)));
}

void Worksheet::dropRowsBefore(int row)
{
    if (row <= firstOpenRow_)
        return;
    // cells_ is ordered by (row, column), so everything before (row, 0) is exactly the rows above
    // `row`; the same holds for the other keyed sets.
    cells_.erase(cells_.begin(), cells_.lower_bound({row, 0}));
    statedResults_.erase(statedResults_.begin(), statedResults_.lower_bound({row, 0}));
    // The line under the last written row is also the top line of `row`.
    horizontalLines_.erase(horizontalLines_.begin(), horizontalLines_.lower_bound({row - 1, 0}));
    verticalLines_.erase(verticalLines_.begin(), verticalLines_.lower_bound({row, 0}));
    rowHeights_.erase(rowHeights_.begin(), rowHeights_.lower_bound(row));
    // Merges that end above `row` go; merges that reach `row` stay.
    merges_.erase(std::remove_if(merges_.begin(), merges_.end(), [row](const Area& m) { return m.lastRow < row; }),
                  merges_.end());
    firstOpenRow_ = row;
}

void Worksheet::prune(int row, int column)
{
    const auto it = cells_.find({row, column});
    // An entry is removed only when it holds neither a value nor an attribute, so clearing a
    // formatted cell keeps its format.
    if (it != cells_.end() && it->second.value.isEmpty() && !it->second.attributes.any())
        cells_.erase(it);
}

void Worksheet::storeValue(int row, int column, const CellValue& value)
{
    // Any new value drops a result stated for the cell; setFormula stores its stated result again
    // after this.
    statedResults_.erase({row, column});
    if (value.isEmpty()) {
        if (const auto it = cells_.find({row, column}); it != cells_.end()) {
            it->second.value = CellValue();
            prune(row, column);
        }
        return;
    }
    cells_[{row, column}].value = value;
}

void Worksheet::setValue(const Area& area, const CellValue& value)
{
    requireCells(area, "escribir valores");
    // Formula text is normalised once, and the length limit is checked on the normalised form.
    CellValue stored = value;
    if (value.isText())
        checkText(value.text(), area);
    if (value.isFormula()) {
        stored = CellValue::formula(formula::normalise(value.text()));
        checkFormula(stored.text(), area);
    }
    // An invalid or out-of-range date throws before any cell is written.
    if (value.isDate() && (!value.date().isValid() || value.date() < kFirstDate || value.date() > kLastDate))
        throw SheetError(QStringLiteral("Error: la fecha para %1 no es válida en una hoja de cálculo.")
                             .arg(area.address()));
    for (int r = area.firstRow; r <= area.lastRow; ++r)
        for (int c = area.firstColumn; c <= area.lastColumn; ++c)
            storeValue(r, c, stored);
}

void Worksheet::setFormula(const Area& area, const QString& formula, const CellValue& result)
{
    // Only a number or a text can be stated. The formula is stored first, then each cell's result
    // is computed with the sheet's own evaluator. storeValue has already erased any old stated
    // result, so a cell the layer cannot compute yields nullopt here, and the given result is
    // accepted.
    if (!result.isNumber() && !result.isText())
        throw SheetError(QStringLiteral("Error: el resultado de la fórmula para %1 debe ser un número o un texto.")
                             .arg(area.address()));
    if (result.isText())
        checkText(result.text(), area);
    setValue(area, CellValue::formula(formula));
    Results own(*this);
    for (int r = area.firstRow; r <= area.lastRow; ++r) {
        for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
            const std::optional<CellValue> computed = own.at(r, c);
            // One mismatch clears the whole area and throws, naming the first cell that differs.
            if (computed && *computed != result) {
                const QString shown = computed->isNumber() ? computed->number().toPlainString() : computed->text();
                const QString given = result.isNumber() ? result.number().toPlainString() : result.text();
                setValue(area, CellValue());
                throw SheetError(QStringLiteral("Error: la fórmula de %1 da %2, no %3.")
                                     .arg(cellAddress(r, c), shown, given));
            }
        }
    }
    // Stored last, so a stated result exists only for formulas that passed the check.
    for (int r = area.firstRow; r <= area.lastRow; ++r)
        for (int c = area.firstColumn; c <= area.lastColumn; ++c)
            statedResults_[{r, c}] = result;
}

void Worksheet::putTyped(const Area& area, const QString& typed)
{
    requireCells(area, "escribir valores");
    checkText(typed, area);
    for (int r = area.firstRow; r <= area.lastRow; ++r) {
        for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
            CellValue v;
            // Tests run in this order. Empty input clears the cell. A text-formatted cell keeps
            // the text as it is, even "=..." or digits. Otherwise a leading "=" followed by more
            // text makes a formula, then typedNumber is tried, and anything else is text; a lone
            // "=" is text. Example: "1,234.5" in a General cell becomes 1234.5, and in a
            // text-formatted cell it stays text.
            if (typed.isEmpty())
                v = CellValue();
            else if (format(r, c).numberFormat == kTextFormat)
                v = CellValue::text(typed);
            else if (typed.startsWith('=') && typed.size() > 1)
                v = CellValue::formula(formula::normalise(typed));
            else if (const auto n = typedNumber(typed))
                v = CellValue::number(*n);
            else
                v = CellValue::text(typed);
            // The length limit applies to the formula after normalising.
            if (v.isFormula())
                checkFormula(v.text(), area);
            storeValue(r, c, v);
        }
    }
}

void Worksheet::setDate(const Area& area, const QDate& date)
{
    // The value is stored first. Then each cell whose resolved format, from the cell or its
    // column, has no date codes gets "dd/mm/yyyy" under one fresh stamp, which beats any older
    // column format. A cell already showing a date format keeps it.
    setValue(area, CellValue::date(date));
    const uint64_t stamp = ++stamp_;
    for (int r = area.firstRow; r <= area.lastRow; ++r) {
        for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
            if (!isDateFormat(format(r, c).numberFormat)) {
                auto& slot = cells_[{r, c}].attributes.numberFormat;
                slot.stamp = stamp;
                slot.value = QStringLiteral("dd/mm/yyyy");
            }
        }
    }
}

void Worksheet::applyAttributes(const Area& area, const std::function<void(Attributes&, uint64_t)>& change)
{
    // Each call takes a new stamp, so the latest call wins in resolve.
    const uint64_t stamp = ++stamp_;
    if (area.wholeColumns) {
        // Whole-column formats go to columns_ and need no row to have been written; per-cell areas
        // go through requireCells.
        requireNoRowWritten("dar formato a columnas enteras");
        for (int c = area.firstColumn; c <= area.lastColumn; ++c)
            change(columns_[c].attributes, stamp);
        return;
    }
    requireCells(area, "dar formato");
    for (int r = area.firstRow; r <= area.lastRow; ++r)
        for (int c = area.firstColumn; c <= area.lastColumn; ++c)
            change(cells_[{r, c}].attributes, stamp);
}

void Worksheet::setLines(const Area& area, bool outer, std::optional<bool> inner)
{
    // outer sets or clears the four edges. inner, when present, sets or clears every line between
    // cells of the area; nullopt leaves those lines as they are.
    requireCells(area, "trazar bordes");
    // The top edge is also the bottom line of the row above, which a
    // streamed sheet may have written already.
    if (area.firstRow - 1 >= 1 && area.firstRow - 1 < firstOpenRow_) {
        // Throws only when the top edge over a written row would actually change; redrawing a line
        // that is already there passes.
        for (int c = area.firstColumn; c <= area.lastColumn; ++c)
            if ((horizontalLines_.count({area.firstRow - 1, c}) > 0) != outer)
                requireOpenRows(area.firstRow - 1);
    }
    auto set = [](std::set<Key>& lines, Key key, bool on) {
        if (on)
            lines.insert(key);
        else
            lines.erase(key);
    };
    for (int r = area.firstRow; r <= area.lastRow; ++r) {
        // Vertical keys run from firstColumn - 1 (the left edge) to lastColumn (the right edge),
        // and horizontal keys from firstRow - 1 to lastRow. Example: bordersBox on B2:C3 sets
        // verticals (2,1), (2,3), (3,1) and (3,3) and clears (2,2) and (3,2); it sets horizontals
        // (1,2), (1,3), (3,2) and (3,3) and clears (2,2) and (2,3).
        for (int c = area.firstColumn - 1; c <= area.lastColumn; ++c) {
            const bool edge = c == area.firstColumn - 1 || c == area.lastColumn;
            if (edge)
                set(verticalLines_, {r, c}, outer);
            else if (inner)
                set(verticalLines_, {r, c}, *inner);
        }
    }
    for (int r = area.firstRow - 1; r <= area.lastRow; ++r) {
        for (int c = area.firstColumn; c <= area.lastColumn; ++c) {
            const bool edge = r == area.firstRow - 1 || r == area.lastRow;
            if (edge)
                set(horizontalLines_, {r, c}, outer);
            else if (inner)
                set(horizontalLines_, {r, c}, *inner);
        }
    }
}

void Worksheet::merge(const Area& area)
{
    requireCells(area, "combinar celdas");
    // A streamed sheet writes a row when the report has moved past it, so a
    // merge cannot wait for rows below its first one.
    if (streamed_ && area.rowCount() > 1)
        throw SheetError(QStringLiteral("Error: en un libro escrito por filas sólo se combinan celdas de una fila (%1).")
                             .arg(area.address()));
    // A single cell needs no merge record, but it still passes the checks above.
    if (area.isSingleCell())
        return;
    // Every existing merge that overlaps the area is removed before the area is added. All cells
    // but the top-left lose their values, and their attributes stay.
    merges_.erase(std::remove_if(merges_.begin(), merges_.end(), [&](const Area& m) { return m.intersects(area); }),
                  merges_.end());
    merges_.append(area);
    for (int r = area.firstRow; r <= area.lastRow; ++r)
        for (int c = area.firstColumn; c <= area.lastColumn; ++c)
            if (r != area.firstRow || c != area.firstColumn)
                storeValue(r, c, CellValue());
}

void Worksheet::setColumnWidth(const Area& area, double width)
{
    // The negated range test also rejects NaN.
    if (!(width >= 0 && width <= 255))
        throw SheetError(QStringLiteral("Error: el ancho de columna %1 no es válido (0 a 255).").arg(width));
    for (int c = area.firstColumn; c <= area.lastColumn; ++c)
        columns_[c].width = width;
}

void Worksheet::setRowHeight(const Area& area, double points)
{
    requireCells(area, "fijar el alto de filas");
    // The negated range test also rejects NaN.
    if (!(points >= 0 && points <= 409))
        throw SheetError(QStringLiteral("Error: el alto de fila %1 no es válido (0 a 409).").arg(points));
    for (int r = area.firstRow; r <= area.lastRow; ++r)
        rowHeights_[r] = points;
}

void Worksheet::autoFit(const Area& area)
{
    // Refused once rows are written, since written rows can no longer be measured.
    requireNoRowWritten("ajustar el ancho de columnas");
    std::map<int, double> widest;
    // One Results serves the whole scan, so formula results are shared between cells.
    Results results(*this);
    // Measures each non-empty cell in the area that is not part of a multi-cell merge, using its
    // resolved format and, for a formula, its computed result. A formula without a result, or an
    // empty shown text, is skipped. Each column gets its widest textWidth capped at 255, and a
    // column with nothing measured is left alone.
    for (const auto& [key, cell] : cells_) {
        const auto [r, c] = key;
        if (!area.contains(r, c) || cell.value.isEmpty())
            continue;
        if (const auto m = mergeAt(r, c); m && !m->isSingleCell())
            continue;
        const CellFormat f = format(r, c);
        const std::optional<CellValue> shown = cell.value.isFormula() ? results.at(r, c) : cell.value;
        if (!shown)
            continue;
        const QString text = sheet::displayText(*shown, f.numberFormat);
        if (text.isEmpty())
            continue;
        widest[c] = std::max(widest[c], textWidth(text, f.bold));
    }
    for (const auto& [c, w] : widest)
        columns_[c].width = std::min(w, 255.0);
}

} // namespace sheet
