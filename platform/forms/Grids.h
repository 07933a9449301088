#pragma once
#include "Amounts.h"

#include <QString>
#include <QVector>
#include <functional>

class QAbstractItemView;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

// Grids of the register windows, typed into in place. The grid's header
// stands for the old grids' heading row 0, so the first data row is the
// grid's row 0.

// An editable grid: column 0 holds a stored row's key and cannot be typed
// into; column c takes at most maxLengths[c] characters (0: no limit). A
// double-click never opens a cell editor (it removes rows); typing, F2 or a
// click on the current cell do.
void setupEditableGrid(QTableWidget* grid, const QVector<int>& maxLengths);
// A click on the cell already current opens its editor once the double-click
// time has passed, as the view's own SelectedClicked trigger does (leave that
// trigger off), but keys typed meanwhile are kept: the first opens the editor
// at once and every one lands in it.
// A letter the desktop's input method composes (a dead accent, then the
// letter) opens the current cell's editor as a typed key does, in a view
// whose cells open on typing or right after such a click, and is its first
// letter.
void editOnClickOfCurrentCell(QAbstractItemView* view);
// A grid for display only.
void setupReadOnlyGrid(QTableWidget* grid);
// Headings and widths in twips; an existing content is cleared and the grid
// gets its empty rows.
void layoutGrid(QTableWidget* grid, const QStringList& headings, const QVector<int>& widthsTwips, int emptyRows);

// A cell's text, "" when the cell was never written.
QString cellText(const QTableWidget* grid, int row, int col);
// Writes a cell; in an editable grid column 0 stays read-only.
void setCellText(QTableWidget* grid, int row, int col, const QString& text);

// A list whose first column can be edited in place (F2, or a click on the
// entry already selected), at most maxLength characters; its entries carry
// the flag Qt::ItemIsEditable. When an edit ends,
// whether the text was changed or given up, afterEdit gets the entry and the
// text it held before the edit.
void setLabelEdit(QTreeWidget* list, int maxLength,
                  std::function<void(QTreeWidgetItem* item, const QString& textBefore)> afterEdit);

// A grid's rows grown for their texts: a row holding a text wider than its
// column becomes as tall as the text wrapped at the column's width needs
// (the grid wraps its texts); the other rows keep their height.
void growRowsForLongTexts(QTableWidget* grid);

// An amount cell: the text right-aligned (a stored or computed amount as
// Money::formatFull writes it). In an editable grid column 0 stays read-only.
void setAmountCell(QTableWidget* grid, int row, int col, const QString& text);
// Columns of amounts: every cell setCellText writes there, or the user types
// there in an editable grid, is right-aligned.
void setAmountColumns(QTableWidget* grid, const QVector<int>& columns);
// Amount columns wide enough for `widest` (the widest line unless told
// otherwise), for the widest text each holds and for their headings,
// measured in the grid's font as its cells lay text out, with two blanks'
// room to spare; a column already wider keeps its width. When `fill` names
// a column, that column takes what the others leave of the grid's width (a
// vertical scroll bar's room kept), at least its heading; the grid scrolls
// across only when the amounts leave it less.
void fitAmountColumns(QTableWidget* grid, const QVector<int>& columns, int fill = -1,
                      const QString& widest = Amounts::kWidestLine);
// The width a column of the grid needs for the text on one line, as
// fitAmountColumns measures it.
int amountColumnWidth(const QTableWidget* grid, const QString& text);

// A box that totals a grid column, under it: as wide as the column, where
// the column shows, in the grid's face (for which the column is sized).
// The box and the grid share a parent.
void placeUnderColumn(QWidget* box, const QTableWidget* grid, int column);

// A list whose texts go on over more lines of their rows where a column is
// too narrow for them: each row as tall as its texts wrapped at their
// columns' widths, measured again when entries come or a column's width
// changes. (A list view measures its rows on one line.)
void wrapLongTexts(QTreeWidget* list);
