#include "Keyboard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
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

// The combining mark a dead accent key puts on the next letter; null for
// any other key.
QChar deadAccent(int key)
{
    switch (key) {
    case Qt::Key_Dead_Acute: return QChar(0x0301);
    case Qt::Key_Dead_Grave: return QChar(0x0300);
    case Qt::Key_Dead_Circumflex: return QChar(0x0302);
    case Qt::Key_Dead_Tilde: return QChar(0x0303);
    case Qt::Key_Dead_Diaeresis: return QChar(0x0308);
    default: return QChar();
    }
}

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
            accent_ = QChar();
            return false;
        case QEvent::InputMethod: {
            // A letter the desktop's input method composed ("´" then "e").
            const QString text = static_cast<QInputMethodEvent*>(e)->commitString();
            if (text.isEmpty())
                return false;
            accent_ = QChar();
            add(text);
            return true;
        }
        case QEvent::KeyPress: break;
        default: return false;
        }
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            return false;
        if (k->key() == Qt::Key_Backspace) {
            accent_ = QChar();
            if (!typed_.isEmpty()) {
                typed_.chop(1);
                if (!typed_.isEmpty())
                    select(find(typed_));
            }
            return true;
        }
        // A dead accent waits for its letter; where no input method
        // composes the two, the letter arrives bare and is composed here.
        if (const QChar accent = deadAccent(k->key()); !accent.isNull() && k->text().isEmpty()) {
            accent_ = accent;
            return true;
        }
        // Shift before a capital letter keeps the letters typed so far.
        if (onlyModifies(*k))
            return false;
        QString text = k->text();
        if (text.isEmpty() || !text.at(0).isPrint()) {
            accent_ = QChar();
            // Arrows, Home, End and the like move the choice themselves.
            if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && k->key() != Qt::Key_Escape)
                typed_.clear();
            return false;
        }
        if (!accent_.isNull()) {
            const QString composed = (text + accent_).normalized(QString::NormalizationForm_C);
            if (composed.size() == 1)
                text = composed;
            accent_ = QChar();
        }
        add(text);
        return true;
    }

private:
    void add(const QString& text)
    {
        const int found = find(typed_ + text);
        if (found < 0) {
            QApplication::beep();
            return;
        }
        typed_ += text;
        select(found);
    }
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
    QChar accent_;   // a dead accent waiting for its letter
};

// Alt+letter while the focus is in a window of the main window's work area
// belongs to that window first: its button with that underlined letter is
// pressed (a labelled field takes the focus), as in a window of its own,
// instead of opening the main window's menu with the same letter. Keys the
// window has no use for still reach the menus.
class ChildMnemonics : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::ShortcutOverride && e->type() != QEvent::KeyPress)
            return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier)) != Qt::AltModifier)
            return false;
        // Seen once, where the focus is (the key passes every parent too).
        auto* focus = qobject_cast<QWidget*>(watched);
        if (!focus || focus != QApplication::focusWidget())
            return false;
        QWidget* child = childWindowOf(focus);
        if (!child)
            return false;
        const QList<QWidget*> owners = ownersOf(child, k->key());
        if (owners.isEmpty())
            return false;
        if (e->type() == QEvent::ShortcutOverride) {
            // The window takes the key: no menu shortcut runs for it.
            e->accept();
            return true;
        }
        if (!k->isAutoRepeat())
            act(owners, focus);
        return true;
    }

private:
    // The window inside a frame of the work area that holds this widget.
    static QWidget* childWindowOf(QWidget* w)
    {
        for (; w; w = w->parentWidget()) {
            if (qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                return w;
            if (w->isWindow())
                return nullptr;
        }
        return nullptr;
    }

    static bool isMnemonicOf(const QString& text, int key)
    {
        const QKeySequence mnemonic = QKeySequence::mnemonic(text);
        return !mnemonic.isEmpty() && mnemonic[0].key() == Qt::Key(key);
    }

    // Buttons and labelled fields of the window that answer to Alt+key and
    // can be used now.
    static QList<QWidget*> ownersOf(QWidget* child, int key)
    {
        QList<QWidget*> owners;
        for (QWidget* w : child->findChildren<QWidget*>()) {
            if (!w->isVisible() || !w->isEnabled())
                continue;
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                if (isMnemonicOf(b->text(), key))
                    owners << b;
            } else if (auto* l = qobject_cast<QLabel*>(w)) {
                if (l->buddy() && l->buddy()->isEnabled() && isMnemonicOf(l->text(), key))
                    owners << l;
            }
        }
        return owners;
    }

    // One owner is used; several take the focus in turn, as the same letter
    // twice in one window does.
    static void act(const QList<QWidget*>& owners, QWidget* focus)
    {
        if (owners.size() > 1) {
            qsizetype next = 0;
            for (qsizetype i = 0; i < owners.size(); ++i)
                if (target(owners.at(i)) == focus)
                    next = (i + 1) % owners.size();
            target(owners.at(next))->setFocus(Qt::ShortcutFocusReason);
            return;
        }
        if (auto* b = qobject_cast<QAbstractButton*>(owners.first())) {
            if (b->focusPolicy() & Qt::TabFocus)
                b->setFocus(Qt::ShortcutFocusReason);
            b->click();
        } else {
            target(owners.first())->setFocus(Qt::ShortcutFocusReason);
        }
    }

    static QWidget* target(QWidget* owner)
    {
        auto* l = qobject_cast<QLabel*>(owner);
        return l && l->buddy() ? l->buddy() : owner;
    }
};

// A click into an empty masked box ("__/__/____") leaves the cursor at its
// first place, wherever the mouse landed: the keys typed next fill the box
// from its start (01122026 reads 01/12/2026, never "__/__/_011").
class MaskedBoxFromStart : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The press has put the cursor where the mouse landed by the time
        // the button comes up.
        if (e->type() != QEvent::MouseButtonRelease)
            return false;
        auto* box = qobject_cast<QLineEdit*>(watched);
        if (!box || box->inputMask().isEmpty())
            return false;
        for (QChar c : box->text())
            if (c.isLetterOrNumber())
                return false;
        box->setCursorPosition(0);
        return false;
    }
};

class ChooseOnKeyDown : public QObject {
public:
    ChooseOnKeyDown(QObject* parent, std::function<void()> choose) : QObject(parent), choose_(std::move(choose)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab && !onlyModifies(*k))
            choose_();
        return false;
    }

private:
    std::function<void()> choose_;
};

} // namespace

void installHabits()
{
    static EnterPresses* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new EnterPresses(qApp);
    qApp->installEventFilter(filter);
    qApp->installEventFilter(new ChildMnemonics(qApp));
    qApp->installEventFilter(new MaskedBoxFromStart(qApp));
}

void typeToFind(QComboBox* combo)
{
    if (!combo || combo->isEditable())
        return;
    combo->installEventFilter(new TypeToFind(combo));
}

void chooseOnKeyDown(QAbstractItemView* list, std::function<void()> choose)
{
    list->installEventFilter(new ChooseOnKeyDown(list, std::move(choose)));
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
