#include "Grids.h"

#include "Amounts.h"
#include "Keyboard.h"

#include "Forms.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QStyle>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace {

// A column setAmountColumns marked, of the grid whose model this is.
bool isAmountColumn(const QAbstractItemModel* model, int column)
{
    const QObject* view = model ? model->parent() : nullptr;
    return view && view->property("amountColumns").toList().contains(column);
}

class LimitedEditor : public QStyledItemDelegate {
public:
    LimitedEditor(QObject* parent, QVector<int> maxLengths) : QStyledItemDelegate(parent), max_(std::move(maxLengths)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (index.column() == 0)
            return nullptr;
        auto* editor = new QLineEdit(parent);
        const int max = index.column() < max_.size() ? max_.at(index.column()) : 0;
        if (max > 0)
            editor->setMaxLength(max);
        editor->setFrame(false);
        return editor;
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        QStyledItemDelegate::setModelData(editor, model, index);
        if (isAmountColumn(model, index.column()))
            model->setData(index, int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    }

private:
    QVector<int> max_;
};

// Keeps the text an entry held when its editor opened.
class LabelEditor : public QStyledItemDelegate {
public:
    LabelEditor(QObject* parent, int maxLength) : QStyledItemDelegate(parent), max_(maxLength) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (index.column() != 0)
            return nullptr;
        editing_ = index;
        before_ = index.data(Qt::DisplayRole).toString();
        auto* editor = new QLineEdit(parent);
        if (max_ > 0)
            editor->setMaxLength(max_);
        editor->setFrame(false);
        return editor;
    }

    QPersistentModelIndex editing() const { return editing_; }
    QString before() const { return before_; }

private:
    int max_;
    mutable QPersistentModelIndex editing_;
    mutable QString before_;
};

bool isEditableGrid(const QTableWidget* grid) { return grid->property("editableGrid").toBool(); }

// The editor a click on the current cell opens, once the double-click time
// has passed. The view's own delayed editing refuses every key typed in that
// time (they went to the keyboard search, and the editor then opened over
// them), so a person who clicks and types at once lost the first keys.
// Here a key typed in that time opens the editor at once and lands in it.
//
// A letter composed from a dead accent ("´" then Shift+U: "Ú") reaches a
// view that holds the focus as the input method's commit alone, with no key
// event; the view opens its editor for it and drops the letter. Here that
// letter opens the editor and is handed to it, as a typed key would be.
//
// The filter is a child of the view and so outlives the view's own
// destructors: events that arrive while the view is being torn down (its
// viewport going, the focus leaving) are told apart by the object they were
// sent to, never by asking the half-destroyed view.
class ClickThenType : public QObject {
public:
    explicit ClickThenType(QAbstractItemView* view) : QObject(view), view_(view), viewport_(view->viewport())
    {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { open(); });
        view->installEventFilter(this);
        viewport_->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == viewport_) {
            switch (e->type()) {
            case QEvent::MouseButtonPress: {
                timer_.stop();
                const auto* me = static_cast<QMouseEvent*>(e);
                const QModelIndex index = view_->indexAt(me->position().toPoint());
                // Judged before the view moves its current cell: only a click
                // on the cell already current and selected asks for the editor.
                onCurrent_ = me->button() == Qt::LeftButton && me->modifiers() == Qt::NoModifier && index.isValid()
                    && index == view_->currentIndex() && view_->selectionModel()
                    && view_->selectionModel()->isSelected(index) && !editing();
                pressed_ = index;
                break;
            }
            case QEvent::MouseButtonRelease: {
                const auto* me = static_cast<QMouseEvent*>(e);
                if (onCurrent_ && me->button() == Qt::LeftButton && view_->indexAt(me->position().toPoint()) == pressed_)
                    timer_.start(QApplication::doubleClickInterval());
                onCurrent_ = false;
                break;
            }
            case QEvent::MouseButtonDblClick:
                // A double-click means what the window makes of it.
                timer_.stop();
                onCurrent_ = false;
                break;
            default:
                break;
            }
        } else if (watched == view_) {
            switch (e->type()) {
            case QEvent::FocusOut:
                timer_.stop();
                break;
            case QEvent::KeyPress:
                if (timer_.isActive() && !Keyboard::onlyModifies(*static_cast<QKeyEvent*>(e)))
                    return keyAfterClick(static_cast<QKeyEvent*>(e));
                break;
            case QEvent::InputMethod:
                return composedLetter(static_cast<QInputMethodEvent*>(e));
            default:
                break;
            }
        }
        return false;
    }

private:
    // Shift before a capital letter, or a dead accent, is not yet the typing.
    bool keyAfterClick(QKeyEvent* ke)
    {
        timer_.stop();
        const bool typed = !ke->text().isEmpty() && ke->text().at(0).isPrint()
            && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // A view whose keys open no editor by themselves opens the click's
        // editor now and hands it the key; any other key is the view's own
        // (the editor a key opens takes it there).
        if (typed && !opensOnTyping() && !editing() && open())
            return handToEditor(ke);
        return false;
    }

    // The input method's finished text while the view itself has the focus:
    // the first letter of a cell begun with a dead accent.
    bool composedLetter(QInputMethodEvent* ie)
    {
        if (ie->commitString().isEmpty() || !ie->preeditString().isEmpty() || editing() || editorShown())
            return false;
        const bool afterClick = timer_.isActive();
        timer_.stop();
        if ((!opensOnTyping() && !afterClick) || !openCurrent())
            return false;
        return handToEditor(ie);
    }

    bool opensOnTyping() const { return view_->editTriggers() & QAbstractItemView::AnyKeyPressed; }

    bool handToEditor(QEvent* e)
    {
        QWidget* editor = QApplication::focusWidget();
        if (!editor || editor == view_)
            return false;
        QApplication::sendEvent(editor, e);
        return true;
    }

    bool open()
    {
        const QModelIndex index = view_->currentIndex();
        if (!index.isValid() || index != pressed_)
            return false;
        return openCurrent();
    }

    bool openCurrent()
    {
        const QModelIndex index = view_->currentIndex();
        if (!index.isValid() || !view_->hasFocus() || editing())
            return false;
        view_->edit(index);
        return editing();
    }

    // A cell editor lives on the viewport and has the focus while open.
    bool editing() const
    {
        const QWidget* focus = QApplication::focusWidget();
        return viewport_ && focus && focus != viewport_ && viewport_->isAncestorOf(focus);
    }

    // An editor the view opened for an input method's text still being
    // composed, which it fills itself once the text is finished.
    bool editorShown() const
    {
        if (!viewport_)
            return false;
        for (const QObject* child : viewport_->children())
            if (const auto* w = qobject_cast<const QWidget*>(child); w && w->isVisible())
                return true;
        return false;
    }

    QAbstractItemView* view_;
    // The viewport the view had when the filter was installed: the only one
    // it watches.
    QPointer<QWidget> viewport_;
    QTimer timer_;
    QPersistentModelIndex pressed_;
    bool onCurrent_ = false;
};

} // namespace

void setupEditableGrid(QTableWidget* grid, const QVector<int>& maxLengths)
{
    grid->setProperty("editableGrid", true);
    grid->setItemDelegate(new LimitedEditor(grid, maxLengths));
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed);
    editOnClickOfCurrentCell(grid);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(twipsToPixels(255));
}

void editOnClickOfCurrentCell(QAbstractItemView* view)
{
    new ClickThenType(view);
}

void setupReadOnlyGrid(QTableWidget* grid)
{
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(twipsToPixels(255));
}

void layoutGrid(QTableWidget* grid, const QStringList& headings, const QVector<int>& widthsTwips, int emptyRows)
{
    grid->clear();
    grid->setRowCount(0);
    grid->setColumnCount(int(headings.size()));
    grid->setHorizontalHeaderLabels(headings);
    for (int c = 0; c < widthsTwips.size() && c < headings.size(); ++c) {
        // A width of 0 hides a column that carries nothing.
        grid->setColumnHidden(c, widthsTwips.at(c) == 0);
        if (widthsTwips.at(c) > 0)
            grid->setColumnWidth(c, twipsToPixels(widthsTwips.at(c)));
    }
    grid->setRowCount(emptyRows);
    if (emptyRows > 0)
        grid->setCurrentCell(0, 0);
}

QString cellText(const QTableWidget* grid, int row, int col)
{
    const QTableWidgetItem* it = grid->item(row, col);
    return it ? it->text() : QString();
}

void setCellText(QTableWidget* grid, int row, int col, const QString& text)
{
    auto* it = new QTableWidgetItem(text);
    if (col == 0 && isEditableGrid(grid))
        it->setFlags(it->flags() & ~Qt::ItemIsEditable);
    if (isAmountColumn(grid->model(), col))
        it->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->setItem(row, col, it);
}

void setAmountColumns(QTableWidget* grid, const QVector<int>& columns)
{
    QVariantList list;
    for (int c : columns)
        list << c;
    grid->setProperty("amountColumns", list);
}

void setAmountCell(QTableWidget* grid, int row, int col, const QString& text)
{
    setCellText(grid, row, col, text);
    grid->item(row, col)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

namespace {
// What a cell needs for a text on one line: the text, the item's margins as
// the view lays an item out and the grid line, and two blanks to spare (a
// box under the column, with its frame, shows the same text).
int cellWidthFor(const QTableWidget* grid, const QFontMetrics& fm, const QString& text)
{
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    return fm.horizontalAdvance(text + QStringLiteral("  ")) + margin + (grid->showGrid() ? 1 : 0);
}
} // namespace

int amountColumnWidth(const QTableWidget* grid, const QString& text)
{
    return cellWidthFor(grid, QFontMetrics(grid->font()), text);
}

void fitAmountColumns(QTableWidget* grid, const QVector<int>& columns, int fill, const QString& widest)
{
    const QFontMetrics fm(grid->font());
    const QFontMetrics heading(grid->horizontalHeader()->font());
    const int headingMargin = 2 * grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->horizontalHeader());
    auto headingWidth = [&](int c) {
        const QTableWidgetItem* h = grid->horizontalHeaderItem(c);
        return h ? heading.horizontalAdvance(h->text()) + headingMargin : 0;
    };
    for (int c : columns) {
        int need = std::max(cellWidthFor(grid, fm, widest), headingWidth(c));
        for (int r = 0; r < grid->rowCount(); ++r)
            if (const QTableWidgetItem* it = grid->item(r, c); it && !it->text().isEmpty())
                need = std::max(need, cellWidthFor(grid, it->data(Qt::FontRole).isValid() ? QFontMetrics(it->font()) : fm,
                                                   it->text()));
        if (grid->columnWidth(c) < need)
            grid->setColumnWidth(c, need);
    }
    if (fill < 0 || fill >= grid->columnCount())
        return;
    int others = 0;
    for (int c = 0; c < grid->columnCount(); ++c)
        if (c != fill && !grid->isColumnHidden(c))
            others += grid->columnWidth(c);
    const int bar = grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid);
    const int room = grid->contentsRect().width() - bar - others;
    grid->setColumnWidth(fill, std::max(room, headingWidth(fill)));
}

void placeUnderColumn(QWidget* box, const QTableWidget* grid, int column)
{
    // Counted from the grid's own edge: the viewport may not be laid out
    // before the window first shows.
    const int x = grid->x() + grid->frameWidth()
        + (grid->verticalHeader()->isHidden() ? 0 : grid->verticalHeader()->width())
        + grid->columnViewportPosition(column);
    box->setGeometry(x, box->y(), grid->columnWidth(column), box->height());
    box->setFont(grid->font());
}

void setLabelEdit(QTreeWidget* list, int maxLength,
                  std::function<void(QTreeWidgetItem* item, const QString& textBefore)> afterEdit)
{
    auto* editor = new LabelEditor(list, maxLength);
    // Only the first column has an editor.
    list->setItemDelegate(editor);
    list->setEditTriggers(QAbstractItemView::EditKeyPressed);
    editOnClickOfCurrentCell(list);
    QObject::connect(editor, &QAbstractItemDelegate::closeEditor, list,
                     [list, editor, afterEdit = std::move(afterEdit)](QWidget*, QAbstractItemDelegate::EndEditHint) {
                         const QPersistentModelIndex index = editor->editing();
                         if (!index.isValid())
                             return;
                         QTreeWidgetItem* item = list->itemFromIndex(index);
                         if (item && afterEdit)
                             afterEdit(item, editor->before());
                     });
}

void growRowsForLongTexts(QTableWidget* grid)
{
    grid->setWordWrap(true);
    const QFontMetrics fm(grid->font());
    const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
    const int normal = grid->verticalHeader()->defaultSectionSize();
    for (int r = 0; r < grid->rowCount(); ++r) {
        bool wide = false;
        for (int c = 0; c < grid->columnCount() && !wide; ++c)
            if (const QTableWidgetItem* it = grid->item(r, c); it && !grid->isColumnHidden(c))
                wide = fm.horizontalAdvance(it->text()) + margin > grid->columnWidth(c);
        const int height = wide ? std::max(normal, static_cast<QAbstractItemView*>(grid)->sizeHintForRow(r)) : normal;
        if (grid->rowHeight(r) != height)
            grid->setRowHeight(r, height);
    }
}

void wrapLongTexts(QTreeWidget* list)
{
    list->setWordWrap(true);
    auto measure = [list] {
        const QFontMetrics fm(list->font());
        const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = list->topLevelItem(i);
            for (int c = 0; c < list->columnCount(); ++c) {
                const int width = list->columnWidth(c) - margin;
                const QString text = item->text(c);
                if (list->isColumnHidden(c) || text.isEmpty() || width <= 0 || fm.horizontalAdvance(text) <= width) {
                    if (item->data(c, Qt::SizeHintRole).isValid())
                        item->setData(c, Qt::SizeHintRole, QVariant());
                    continue;
                }
                const QRect lines = fm.boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap, text);
                item->setSizeHint(c, QSize(list->columnWidth(c), lines.height() + margin));
            }
        }
    };
    // After the change has settled (a stretched column takes its width once
    // the list is laid out), once for a burst of changes.
    auto* pending = new QTimer(list);
    pending->setSingleShot(true);
    pending->setInterval(0);
    QObject::connect(pending, &QTimer::timeout, list, measure);
    auto later = [pending] { pending->start(); };
    QObject::connect(list->header(), &QHeaderView::sectionResized, list, later);
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, list, later);
    QObject::connect(list->model(), &QAbstractItemModel::modelReset, list, later);
}
