#pragma once

class QAbstractButton;
class QTableWidget;
class QWidget;

// Merges the runs of equal neighbouring cells of one grid column into one
// cell each, as the old grids did for their merged columns. Spans the
// column had before are cleared first; a cell's text decides.
void mergeEqualNeighbours(QTableWidget* grid, int column);

// Makes the button the window's cancel button: Esc pressed anywhere in the
// window (and not taken by the control that has the focus) clicks it, even
// when the button lies outside the window's visible area.
void setCancelButton(QWidget* window, QAbstractButton* button);
