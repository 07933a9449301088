#include "Grids.h"

#include "Forms.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>

namespace {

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

} // namespace

void setupEditableGrid(QTableWidget* grid, const QVector<int>& maxLengths)
{
    grid->setProperty("editableGrid", true);
    grid->setItemDelegate(new LimitedEditor(grid, maxLengths));
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                          | QAbstractItemView::SelectedClicked);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(twipsToPixels(255));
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
    grid->setItem(row, col, it);
}

void setLabelEdit(QTreeWidget* list, int maxLength,
                  std::function<void(QTreeWidgetItem* item, const QString& textBefore)> afterEdit)
{
    auto* editor = new LabelEditor(list, maxLength);
    // Only the first column has an editor.
    list->setItemDelegate(editor);
    list->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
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
