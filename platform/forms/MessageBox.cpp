/*
 * Routes every message box through one replaceable implementation: MsgBox fills in the application
 * title when none is given and hands the call to whichever MessageBoxes is current, the Qt one
 * unless setMessageBoxes installed another. defaultAnswerOf and closedAnswerOf turn a button set
 * into the answer its default button gives and the answer a close without a button gives, and both
 * implementations use them, so scripted answers match what the screen would give. Each
 * implementation keeps a stack of the boxes still on screen, so closeOpen reaches the one shown
 * last while its show is still running.
 */
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QVector>
#include <algorithm>

namespace {
// A function-local static, so the title exists on first use whatever order the program's statics
// are built in.
QString& titleStore()
{
    static QString t = QStringLiteral("VELKO");
    return t;
}
QtMessageBoxes qtBoxes;
// Null means the Qt implementation is in use.
MessageBoxes* current = nullptr;
} // namespace

QString applicationTitle() { return titleStore(); }
void setApplicationTitle(const QString& title) { titleStore() = title; }

MessageBoxes& messageBoxes() { return current ? *current : qtBoxes; }
void setMessageBoxes(MessageBoxes* boxes) { current = boxes; }

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title, MsgDefault def)
{
    return messageBoxes().show(text, buttons, icon, title.isEmpty() ? applicationTitle() : title, def);
}

bool ConfirmaConNo(const QString& text, MsgIcon icon, const QString& title)
{
    return MsgBox(text, MsgButtons::YesNo, icon, title, MsgDefault::Second) == MsgResult::Yes;
}

MsgResult defaultAnswerOf(MsgButtons buttons, MsgDefault def)
{
    // Example: YesNo with MsgDefault::Third gives a list of two, min(2, 1) = 1, so the answer is
    // No.
    QVector<MsgResult> order;
    switch (buttons) {
    case MsgButtons::OK: order = {MsgResult::OK}; break;
    case MsgButtons::OKCancel: order = {MsgResult::OK, MsgResult::Cancel}; break;
    case MsgButtons::YesNo: order = {MsgResult::Yes, MsgResult::No}; break;
    case MsgButtons::YesNoCancel: order = {MsgResult::Yes, MsgResult::No, MsgResult::Cancel}; break;
    }
    // A default past the last button is the last one.
    return order.at(std::min<qsizetype>(qsizetype(def), order.size() - 1));
}

// OKCancel and YesNoCancel fall out of the switch to Cancel.
MsgResult closedAnswerOf(MsgButtons buttons)
{
    switch (buttons) {
    case MsgButtons::OK: return MsgResult::OK;
    case MsgButtons::YesNo: return MsgResult::No;
    case MsgButtons::OKCancel:
    case MsgButtons::YesNoCancel: break;
    }
    return MsgResult::Cancel;
}

MsgResult QtMessageBoxes::show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                               MsgDefault def)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(title);
    box.setText(text);
    switch (icon) {
    case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
    case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
    case MsgIcon::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case MsgIcon::Critical: box.setIcon(QMessageBox::Critical); break;
    case MsgIcon::None: break;
    }
    QPushButton* ok = nullptr; QPushButton* cancel = nullptr; QPushButton* yes = nullptr; QPushButton* no = nullptr;
    switch (buttons) {
    case MsgButtons::OK: ok = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole); break;
    case MsgButtons::OKCancel:
        ok = box.addButton(QStringLiteral("Aceptar"), QMessageBox::AcceptRole);
        cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        break;
    case MsgButtons::YesNo:
        yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        break;
    case MsgButtons::YesNoCancel:
        yes = box.addButton(QStringLiteral("Sí"), QMessageBox::YesRole);
        no = box.addButton(QStringLiteral("No"), QMessageBox::NoRole);
        cancel = box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        break;
    }
    // Left to itself the box would pick its default by role, "Sí" first.
    const MsgResult porDefecto = defaultAnswerOf(buttons, def);
    // Only the buttons this box created are non-null, and the one whose result matches the default
    // answer gets the focus.
    for (QPushButton* b : {ok, cancel, yes, no}) {
        if (!b)
            continue;
        // Each created button has its own pointer, so one that is not ok, cancel or yes must be
        // no.
        const MsgResult r = b == ok ? MsgResult::OK : b == cancel ? MsgResult::Cancel : b == yes ? MsgResult::Yes
                                                                                                  : MsgResult::No;
        if (r == porDefecto)
            box.setDefaultButton(b);
    }
    // Pushed before exec, so a closeOpen made while the box's event loop runs finds it.
    open_.push_back(&box);
    box.exec();
    open_.removeOne(&box);
    // Cancel, Escape, the window's close button and closeOpen's reject all leave no Yes, No or OK
    // button clicked, and closedAnswerOf gives Cancel or No for them.
    QAbstractButton* c = box.clickedButton();
    if (c && c == yes) return MsgResult::Yes;
    if (c && c == no) return MsgResult::No;
    if (c && c == ok) return MsgResult::OK;
    return closedAnswerOf(buttons);
}

void QtMessageBoxes::closeOpen()
{
    if (!open_.isEmpty())
        open_.last()->reject();
}

MsgResult ScriptedMessageBoxes::show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                                     MsgDefault def)
{
    // An OK-only box answers OK and takes no entry from the script.
    MsgResult r = MsgResult::OK;
    const MsgResult porDefecto = defaultAnswerOf(buttons, def);
    if (!script_.empty() && buttons != MsgButtons::OK) {
        // An empty entry (answerWithEnter) answers with the default button.
        r = script_.front().value_or(porDefecto);
        script_.pop_front();
    } else if (buttons != MsgButtons::OK) {
        r = closedAnswerOf(buttons);
        ++unexpected_;
    }
    shown_.push_back({text, title, buttons, icon, r, porDefecto});
    // The index is kept because onShow may show more boxes, which grows shown_, or call clear,
    // which empties it; hence the bound checks below.
    const qsizetype esta = shown_.size() - 1;
    open_.push_back(esta);
    if (onShow)
        onShow(shown_.last());
    open_.removeOne(esta);
    // A close from the program replaces the scripted answer, and the record is updated so that
    // shown() holds what show returned.
    if (esta < shown_.size() && shown_[esta].closedByProgram) {
        r = closedAnswerOf(buttons);
        shown_[esta].answer = r;
    }
    return r;
}

void ScriptedMessageBoxes::closeOpen()
{
    if (!open_.isEmpty() && open_.last() < shown_.size())
        shown_[open_.last()].closedByProgram = true;
}

QStringList ScriptedMessageBoxes::texts() const
{
    QStringList out;
    for (const ShownMessage& m : shown_)
        out << m.text;
    return out;
}
