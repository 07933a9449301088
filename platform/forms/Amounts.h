#pragma once
// How the windows show an amount: whole, never cut or broken over lines,
// grouped by thousands with two decimals (a stored amount with more shows
// them all, Money::formatFull), and right-aligned in its column. A column
// of amounts has room for the widest line and for the widest amount it
// holds; a box that shows an amount, for the widest total money keeps.
#include <QString>

class QWidget;

namespace Amounts {

// The widest line: a stored amount with cents keeps at most fifteen
// significant digits.
inline const QString kWidestLine = QStringLiteral("-9,999,999,999,999.99");
// The widest total: the largest amount money keeps (999,999,999,999,999.9999)
// shown with two decimals; rounding never takes it past the range, so no
// total shown this way is wider.
inline const QString kWidestTotal = QStringLiteral("-999,999,999,999,999.99");

// The width a label or a line edit needs to show the text whole on one
// line: the text in the box's font, its frame, margins and indent.
int boxWidthFor(const QWidget* box, const QString& text);
// A box that shows amounts made wide enough for `widest` (the widest total
// unless told otherwise), growing to the left: its right edge, under which
// the figure ends, stays.
void fitAmountBox(QWidget* box, const QString& widest = kWidestTotal);

} // namespace Amounts
