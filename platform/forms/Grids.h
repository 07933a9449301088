#pragma once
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

// A list whose texts go on over more lines of their rows where a column is
// too narrow for them: each row as tall as its texts wrapped at their
// columns' widths, measured again when entries come or a column's width
// changes. (A list view measures its rows on one line.)
void wrapLongTexts(QTreeWidget* list);
