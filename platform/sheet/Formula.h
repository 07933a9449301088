#pragma once
#include "Address.h"
#include "CellValue.h"

#include <QString>
#include <functional>
#include <optional>

namespace sheet::formula {

// The stored form of a typed formula: a leading "=", function names and
// references in capitals outside quoted text ("=sum(e12:e13)" -> "=SUM(E12:E13)",
// "=j25" -> "=J25"). Formulas are English A1 formulas with comma separators.
QString normalise(const QString& typed);

// How a formula reaches the cells it names.
class Cells {
public:
    virtual ~Cells() = default;
    // What the cell contributes: empty, a number (dates as their serial) or a
    // text; nullopt when it holds a formula whose result cannot be computed.
    virtual std::optional<CellValue> resultAt(int row, int column) = 0;
    // Calls visit(row, column) for every cell of the area that holds a value.
    virtual void forEachFilled(const Area& area, const std::function<void(int row, int column)>& visit) = 0;
};

// The result a spreadsheet shows for the formula: a number or a text. Only
// what the layer can compute exactly gets a result: SUM, IF, comparisons,
// + - * / on exact money, references and ranges of this sheet. Anything else
// (other functions, other sheets, a division or product that leaves more than
// four decimals, text that is not a plain number in arithmetic, an error, a
// logical result, a reference cycle) gives nullopt, so that no wrong figure
// is ever stored with the formula.
std::optional<CellValue> evaluate(const QString& formula, Cells& cells);

} // namespace sheet::formula
