/*
 * Two helpers for tables and dialogs. mergeEqualNeighbours first undoes every span in the column,
 * then walks it once and spans each run of equal texts. setCancelButton installs on the window a
 * filter that clicks the given button when plain Esc reaches the window.
 */
#include "Controls.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QTableWidget>

void mergeEqualNeighbours(QTableWidget* grid, int column)
{
    // Clearing old spans first means a run that has since split up is not left merged.
    const int rows = grid->rowCount();
    for (int r = 0; r < rows; ++r)
        if (grid->rowSpan(r, column) > 1)
            grid->setSpan(r, column, 1, 1);
    // A row with no item counts as empty text, so empty cells and missing items merge with each
    // other.
    auto text = [grid, column](int r) {
        const QTableWidgetItem* item = grid->item(r, column);
        return item ? item->text() : QString();
    };
    int start = 0;
    // Example: texts A, A, B give one span over rows 0–1, and row 2 stays single. A run of one is
    // left alone.
    while (start < rows) {
        int end = start + 1;
        while (end < rows && text(end) == text(start))
            ++end;
        if (end - start > 1)
            grid->setSpan(start, column, end - start, 1);
        start = end;
    }
}

namespace {
// Key presses that the focused control leaves alone travel up to its
// window; this filter sits on the window and takes Esc there.
class CancelKey : public QObject {
public:
    // The filter is owned by the window, and it holds the button weakly.
    CancelKey(QObject* parent, QAbstractButton* button) : QObject(parent), button_(button) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        // Once the button has been destroyed, every key passes through untouched.
        if (e->type() != QEvent::KeyPress || !button_)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        // Esc with any modifier held, such as Shift+Esc, is not taken.
        if (k->key() != Qt::Key_Escape || k->modifiers() != Qt::NoModifier)
            return false;
        button_->click();
        // Returning true consumes the key, so nothing else sees that Esc.
        return true;
    }

private:
    QPointer<QAbstractButton> button_;
};
} // namespace

void setCancelButton(QWidget* window, QAbstractButton* button)
{
    window->installEventFilter(new CancelKey(window, button));
}
