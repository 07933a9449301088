#include "UnsavedWork.h"

#include "MessageBox.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>

namespace {

QString valueOf(const QWidget* field)
{
    if (const auto* e = qobject_cast<const QLineEdit*>(field))
        return e->text();
    if (const auto* t = qobject_cast<const QPlainTextEdit*>(field))
        return t->toPlainText();
    if (const auto* t = qobject_cast<const QTextEdit*>(field))
        return t->toPlainText();
    if (const auto* c = qobject_cast<const QComboBox*>(field))
        return QString::number(c->currentIndex()) + QLatin1Char('\n') + c->currentText();
    if (const auto* b = qobject_cast<const QAbstractButton*>(field))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    return QString();
}

QStringList rowTexts(const QTableWidget* grid, int row)
{
    QStringList texts;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QTableWidgetItem* it = grid->item(row, c);
        texts << (it ? it->text() : QString());
    }
    return texts;
}

} // namespace

QString unsavedWorkName(const QWidget* window)
{
    QString name = window->windowTitle();
    while (!name.isEmpty() && QStringLiteral(".: ").contains(name.front()))
        name.remove(0, 1);
    while (!name.isEmpty() && QStringLiteral(".: ").contains(name.back()))
        name.chop(1);
    return name.isEmpty() ? window->windowTitle() : name;
}

bool confirmDiscard(const QStringList& windows, const QString& siHace, const QString& deseaHacer)
{
    return ConfirmaConNo(QStringLiteral("Hay datos sin guardar en: %1.\n\nSi %2 se perderán. ¿Desea %3 de todos modos?")
                             .arg(windows.join(QStringLiteral(", ")), siHace, deseaHacer));
}

bool confirmDropWork(const QWidget* window, const QString& siHace, const QString& deseaHacer)
{
    const auto* work = dynamic_cast<const UnsavedWork*>(window);
    return !work || !work->hasUnsavedWork() || confirmDiscard({unsavedWorkName(window)}, siHace, deseaHacer);
}

bool confirmCloseWindow(const QWidget* window)
{
    return confirmDropWork(window, QStringLiteral("cierra la ventana"), QStringLiteral("cerrarla"));
}

void FieldsAsLoaded::take(const QList<QWidget*>& fields)
{
    fields_.clear();
    values_.clear();
    for (QWidget* f : fields) {
        fields_ << f;
        values_ << valueOf(f);
    }
}

bool FieldsAsLoaded::changed() const
{
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_.at(i) && valueOf(fields_.at(i)) != values_.at(i))
            return true;
    return false;
}

void GridAsLoaded::take(const QTableWidget* grid)
{
    rows_.clear();
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QStringList texts = rowTexts(grid, r);
        if (!texts.value(0).trimmed().isEmpty())
            rows_.insert(texts.value(0).trimmed(), texts);
    }
}

bool GridAsLoaded::changed(const QTableWidget* grid) const
{
    if (cellBeingTyped(grid))
        return true;
    for (int r = 0; r < grid->rowCount(); ++r) {
        const QStringList texts = rowTexts(grid, r);
        const QString key = texts.value(0).trimmed();
        if (key.isEmpty()) {
            for (const QString& t : texts)
                if (!t.trimmed().isEmpty())
                    return true;
        } else if (rows_.value(key) != texts) {
            return true;
        }
    }
    return false;
}

bool cellBeingTyped(const QAbstractItemView* view)
{
    if (!view)
        return false;
    // A cell's editor lives on the view's viewport, over its cell.
    for (const QLineEdit* editor : view->viewport()->findChildren<QLineEdit*>()) {
        if (!editor->isVisible())
            continue;
        const QModelIndex cell = view->indexAt(editor->geometry().center());
        if (editor->text() != cell.data(Qt::EditRole).toString())
            return true;
    }
    return false;
}
