#include "Keyboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

namespace Keyboard {

namespace {

class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter)
            return false;
        if (k->modifiers() & ~Qt::KeypadModifier)
            return false;
        // Command buttons, plain or with a picture; not check boxes.
        QAbstractButton* button = qobject_cast<QPushButton*>(watched);
        if (!button)
            button = qobject_cast<QToolButton*>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled() || !button->isVisible())
            return false;
        if (!k->isAutoRepeat())
            button->click();
        return true;
    }
};

class TypeToFind : public QObject {
public:
    explicit TypeToFind(QComboBox* combo) : QObject(combo), combo_(combo) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            typed_.clear();
            return false;
        case QEvent::KeyPress: break;
        default: return false;
        }
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (k->key() == Qt::Key_Backspace) {
            if (!typed_.isEmpty()) {
                typed_.chop(1);
                if (!typed_.isEmpty())
                    select(find(typed_));
            }
            return true;
        }
        // Shift before a capital letter keeps the letters typed so far.
        if (onlyModifies(*k))
            return false;
        const QString text = k->text();
        if (text.isEmpty() || !text.at(0).isPrint()) {
            // Arrows, Home, End and the like move the choice themselves.
            if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && k->key() != Qt::Key_Escape)
                typed_.clear();
            return false;
        }
        const int found = find(typed_ + text);
        if (found < 0) {
            QApplication::beep();
            return true;
        }
        typed_ += text;
        select(found);
        return true;
    }

private:
    int find(const QString& start) const
    {
        for (int i = 0; i < combo_->count(); ++i)
            if (combo_->itemText(i).startsWith(start, Qt::CaseInsensitive))
                return i;
        return -1;
    }
    void select(int row)
    {
        if (row < 0 || row == combo_->currentIndex())
            return;
        combo_->setCurrentIndex(row);
        emit combo_->activated(row);
    }

    QComboBox* combo_;
    QString typed_;
};

} // namespace

void installHabits()
{
    static EnterPresses* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new EnterPresses(qApp);
    qApp->installEventFilter(filter);
}

void typeToFind(QComboBox* combo)
{
    if (!combo || combo->isEditable())
        return;
    combo->installEventFilter(new TypeToFind(combo));
}

bool onlyModifies(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_Dead_Acute:
    case Qt::Key_Dead_Grave:
    case Qt::Key_Dead_Circumflex:
    case Qt::Key_Dead_Tilde:
    case Qt::Key_Dead_Diaeresis:
        return true;
    default:
        return false;
    }
}

} // namespace Keyboard
