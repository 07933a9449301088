/*
 * Each Range call hands its rectangle to the owning Worksheet, which checks and applies the
 * change, and returns *this so calls can be chained. Attribute setters pass applyAttributes a
 * lambda that stores the new value with the stamp the sheet issues; for each attribute, the newer
 * stamp wins between a cell and its column. Value setters wrap their input in a CellValue first,
 * and dates go through setDate so they get a date format.
 */
#include "Range.h"

#include "SheetError.h"
#include "Worksheet.h"

namespace sheet {

Range Range::entireColumns() const
{
    // Only the column span is kept, so "A1:G1" becomes "A:G".
    return Range(sheet_, Area::columns(area_.firstColumn, area_.lastColumn));
}

Range& Range::put(const QString& typed)
{
    sheet_->putTyped(area_, typed);
    return *this;
}

Range& Range::setText(const QString& text)
{
    // An empty text stores an empty cell, not an empty text value.
    sheet_->setValue(area_, text.isEmpty() ? CellValue() : CellValue::text(text));
    return *this;
}

Range& Range::setMoney(Money amount)
{
    sheet_->setValue(area_, CellValue::number(amount));
    return *this;
}

Range& Range::setInteger(int64_t value)
{
    // The value is stored as Money units scaled by kScale. The bound keeps value times kScale
    // within int64_t, and a value out of range throws before any cell changes.
    constexpr int64_t limit = INT64_MAX / Money::kScale;
    if (value > limit || value < -limit)
        throw SheetError(QStringLiteral("Error: el número %1 no cabe en una celda.").arg(value));
    sheet_->setValue(area_, CellValue::number(Money::fromUnits(value)));
    return *this;
}

Range& Range::setDate(const QDate& date)
{
    sheet_->setDate(area_, date);
    return *this;
}

Range& Range::setFormula(const QString& formula)
{
    sheet_->setValue(area_, CellValue::formula(formula));
    return *this;
}

Range& Range::setFormula(const QString& formula, const CellValue& result)
{
    sheet_->setFormula(area_, formula, result);
    return *this;
}

Range& Range::setValue(const CellValue& value)
{
    // A date goes through setDate so the cell gets a date format; every other kind is stored as
    // given.
    if (value.isDate())
        sheet_->setDate(area_, value.date());
    else
        sheet_->setValue(area_, value);
    return *this;
}

Range& Range::clearContents()
{
    sheet_->setValue(area_, CellValue());
    return *this;
}

Range& Range::setBold(bool bold)
{
    sheet_->applyAttributes(area_, [bold](Worksheet::Attributes& a, uint64_t stamp) {
        a.bold = {stamp, bold};
    });
    return *this;
}

Range& Range::setHorizontalAlignment(HAlign alignment)
{
    sheet_->applyAttributes(area_, [alignment](Worksheet::Attributes& a, uint64_t stamp) {
        a.horizontal = {stamp, alignment};
    });
    return *this;
}

Range& Range::setWrapText(bool wrap)
{
    sheet_->applyAttributes(area_, [wrap](Worksheet::Attributes& a, uint64_t stamp) {
        a.wrap = {stamp, wrap};
    });
    return *this;
}

Range& Range::setNumberFormat(const QString& format)
{
    // An empty format means General.
    const QString f = format.isEmpty() ? kGeneralFormat : format;
    // f is captured by reference; this is sound because applyAttributes runs the lambda before it
    // returns.
    sheet_->applyAttributes(area_, [&f](Worksheet::Attributes& a, uint64_t stamp) {
        a.numberFormat = {stamp, f};
    });
    return *this;
}

Range& Range::setFill(const Fill& fill)
{
    sheet_->applyAttributes(area_, [&fill](Worksheet::Attributes& a, uint64_t stamp) {
        a.fill = {stamp, fill};
    });
    return *this;
}

Range& Range::clearFill()
{
    sheet_->applyAttributes(area_, [](Worksheet::Attributes& a, uint64_t stamp) {
        // A fresh stamp with nullopt beats a fill set on the column earlier. A cell with no fill
        // stamp at all would show that column fill instead.
        a.fill = {stamp, std::nullopt};
    });
    return *this;
}

Range& Range::shade()
{
    return setFill(shadeFill());
}

Range& Range::bordersAll()
{
    // setLines(area, outer, inner): bordersAll draws both kinds, bordersBox draws the edges and
    // clears inner lines, and clearBorders clears both.
    sheet_->setLines(area_, true, true);
    return *this;
}

Range& Range::bordersBox()
{
    sheet_->setLines(area_, true, false);
    return *this;
}

Range& Range::clearBorders()
{
    sheet_->setLines(area_, false, false);
    return *this;
}

Range& Range::merge()
{
    sheet_->merge(area_);
    return *this;
}

Range& Range::setColumnWidth(double width)
{
    sheet_->setColumnWidth(area_, width);
    return *this;
}

Range& Range::setRowHeight(double points)
{
    sheet_->setRowHeight(area_, points);
    return *this;
}

Range& Range::autoFit()
{
    sheet_->autoFit(area_);
    return *this;
}

} // namespace sheet
