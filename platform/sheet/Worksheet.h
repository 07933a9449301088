#pragma once
#include "Address.h"
#include "CellFormat.h"
#include "CellValue.h"
#include "Range.h"

#include <QList>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace sheet {

// How a sheet prints. A sheet without one prints as the spreadsheet program
// and the printer choose.
struct PageSetup {
    enum class Paper { PrinterDefault = 0, Letter = 1 };
    Paper paper = Paper::PrinterDefault;
    bool landscape = false;
    // Scaled down to this many pages across (0: printed at its own size);
    // down the page, this many (0: as many as it takes).
    int fitToPagesWide = 0;
    int fitToPagesTall = 0;
    // The left and right margins, in inches (0: the spreadsheet's own,
    // 0.7); the top and bottom ones stay the spreadsheet's.
    double sideMargins = 0;
    bool operator==(const PageSetup&) const = default;
};

// The in-memory model of one worksheet. Report code fills it through Range
// handles; tests and the .xlsx writer read it back through the inspection
// calls below, which give what the written file will carry.
class Worksheet {
public:
    static constexpr double kDefaultColumnWidth = 8.43;
    static constexpr int kMaxTextLength = 32767;      // characters in one cell
    static constexpr int kMaxFormulaLength = 8192;

    explicit Worksheet(const QString& name = QStringLiteral("Hoja1"));

    const QString& name() const { return name_; }

    void setPageSetup(const PageSetup& setup) { pageSetup_ = setup; }
    const std::optional<PageSetup>& pageSetup() const { return pageSetup_; }

    // 1-based row and column, or an A1 address.
    Range cell(int row, int column);
    Range cell(const QString& address);
    // "A1:H1", "B3", whole columns "F" or "G:H".
    Range range(const QString& address);
    Range range(int firstRow, int firstColumn, int lastRow, int lastColumn);
    Range columns(int firstColumn, int lastColumn);

    // --- Inspection ---------------------------------------------------------
    CellValue value(int row, int column) const;
    CellValue value(const QString& address) const;
    // What the cell shows as a value: the value itself, or for a formula the
    // result the layer computes and the file stores with it (nullopt when it
    // cannot be computed exactly).
    std::optional<CellValue> result(int row, int column) const;
    std::optional<CellValue> result(const QString& address) const;
    // The format in effect: the latest call wins per attribute, whether it
    // was made on the cell or on its whole column.
    CellFormat format(int row, int column) const;
    CellFormat format(const QString& address) const;
    // The text the cell shows under its number format ("1,234.50",
    // "5 de marzo de 2024"); the measure of autoFit().
    QString displayText(int row, int column) const;
    QList<Area> merges() const { return merges_; }
    // The merged area that holds the cell, if any.
    std::optional<Area> mergeAt(int row, int column) const;
    // The width as set (the default when none was). The file gives a column
    // at least the width of the widest figure written into it (FigureWidths,
    // NumberFormat.h), so that none shows as "#####".
    double columnWidth(int column) const;
    bool hasColumnWidth(int column) const;
    std::optional<double> rowHeight(int row) const;
    std::map<int, double> rowHeights() const { return rowHeights_; }
    // Columns that carry a width or a format of their own, and that format.
    QList<int> formattedColumns() const;
    CellFormat columnFormat(int column) const;
    // Every cell the file must carry: values, cell formats, borders, merges;
    // ordered by row, then column.
    std::set<std::pair<int, int>> usedCells() const;

    // The first row still held in memory. A sheet kept whole (Workbook)
    // answers 1; a streamed one (StreamedWorkbook.h) has written the rows
    // above it to its file and dropped them: they read as empty here, and a
    // call that would change them throws SheetError.
    int firstOpenRow() const { return firstOpenRow_; }

    // Results of every formula of the sheet, each computed once.
    class Results {
    public:
        explicit Results(const Worksheet& sheet);
        ~Results();
        Results(const Results&) = delete;
        Results& operator=(const Results&) = delete;
        std::optional<CellValue> at(int row, int column);

    private:
        struct Impl;
        std::unique_ptr<Impl> impl_;
    };

private:
    friend class Range;
    friend class StreamedWorkbook;

    template <class T>
    struct Slot {
        uint64_t stamp = 0;   // 0: never set
        T value{};
    };
    struct Attributes {
        Slot<bool> bold;
        Slot<HAlign> horizontal;
        Slot<bool> wrap;
        Slot<QString> numberFormat;
        Slot<std::optional<Fill>> fill;
        bool any() const { return bold.stamp || horizontal.stamp || wrap.stamp || numberFormat.stamp || fill.stamp; }
    };
    struct Cell {
        CellValue value;
        Attributes attributes;
    };
    struct Column {
        Attributes attributes;
        std::optional<double> width;
    };
    using Key = std::pair<int, int>;

    // Called by Range.
    void putTyped(const Area& area, const QString& typed);
    void setValue(const Area& area, const CellValue& value);
    void setDate(const Area& area, const QDate& date);
    void setFormula(const Area& area, const QString& formula, const CellValue& result);
    void applyAttributes(const Area& area, const std::function<void(Attributes&, uint64_t stamp)>& change);
    void setLines(const Area& area, bool outer, std::optional<bool> inner);
    void merge(const Area& area);
    void setColumnWidth(const Area& area, double width);
    void setRowHeight(const Area& area, double points);
    void autoFit(const Area& area);

    void requireCells(const Area& area, const char* what) const;
    void requireOpenRows(int firstRow) const;
    void requireNoRowWritten(const char* what) const;
    // Streaming: rows above `row` have gone to the file.
    void dropRowsBefore(int row);
    void storeValue(int row, int column, const CellValue& value);
    void prune(int row, int column);
    static CellFormat resolve(const Attributes* cell, const Attributes* column);

    QString name_;
    uint64_t stamp_ = 0;
    std::map<Key, Cell> cells_;
    std::map<int, Column> columns_;
    std::map<int, double> rowHeights_;
    // Thin lines, shared by the two cells they separate: (r, c) in
    // horizontalLines_ is the line under row r at column c (r = 0: above
    // row 1); (r, c) in verticalLines_ the line right of column c in row r.
    std::set<Key> horizontalLines_;
    std::set<Key> verticalLines_;
    QList<Area> merges_;
    // Results given with their formulas (Range::setFormula(text, result)),
    // for the cells whose formula the layer cannot compute itself.
    std::map<Key, CellValue> statedResults_;
    int firstOpenRow_ = 1;
    bool streamed_ = false;
    std::optional<PageSetup> pageSetup_;
};

} // namespace sheet
