#pragma once
#include <QString>
#include <QVector>
#include <deque>
#include <functional>

class QWidget;

// Message boxes go through one interface so that tests can answer them from
// a script and see every message the user was shown.
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgResult { OK, Cancel, Yes, No };

struct ShownMessage {
    QString text;
    QString title;
    MsgButtons buttons;
    MsgIcon icon;
    MsgResult answer;
};

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MsgResult show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) = 0;
};

// The application title every box without a title of its own shows.
QString applicationTitle();
void setApplicationTitle(const QString& title);

// The implementation in use (the Qt one unless a test set another).
MessageBoxes& messageBoxes();
void setMessageBoxes(MessageBoxes* boxes);   // nullptr restores the Qt one

// Shows a message box; an empty title shows the application title.
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString& title = QString());

class QtMessageBoxes : public MessageBoxes {
public:
    MsgResult show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
};

// Answers from a script, in order; an OK-only box needs no scripted answer.
// Any other box without one is answered with its last button (No/Cancel)
// and counted as unexpected.
class ScriptedMessageBoxes : public MessageBoxes {
public:
    MsgResult show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title) override;
    void answer(MsgResult r) { script_.push_back(r); }
    const QVector<ShownMessage>& shown() const { return shown_; }
    QStringList texts() const;
    int unexpected() const { return unexpected_; }
    void clear() { shown_.clear(); script_.clear(); unexpected_ = 0; }
    // Runs while each box is on screen (what else may happen meanwhile).
    std::function<void(const ShownMessage&)> onShow;

private:
    std::deque<MsgResult> script_;
    QVector<ShownMessage> shown_;
    int unexpected_ = 0;
};
