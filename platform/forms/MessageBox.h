#pragma once
#include <QString>
#include <QVector>
#include <deque>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// Message boxes go through one interface so that tests can answer them from
// a script and see every message the user was shown.
enum class MsgButtons { OK, OKCancel, YesNo, YesNoCancel };
enum class MsgIcon { None, Information, Question, Exclamation, Critical };
enum class MsgResult { OK, Cancel, Yes, No };
// The button that has the focus when the box opens, the one Enter, Space or
// its letter would press: the first unless the box names another. A question
// whose "Sí" deletes, discards what was typed, ends the program or closes or
// reverses a period opens on "No" (MsgDefault::Second), so a stray key never
// confirms it.
enum class MsgDefault { First, Second, Third };

struct ShownMessage {
    QString text;
    QString title;
    MsgButtons buttons;
    MsgIcon icon;
    MsgResult answer;
    // What Enter would have answered: the default button's result.
    MsgResult defaultAnswer;
    // The program closed the box before it was answered (closeOpen).
    bool closedByProgram = false;
};

// What pressing the box's default button answers.
MsgResult defaultAnswerOf(MsgButtons buttons, MsgDefault def);
// What a box closed without a button answers: its last button (No or
// Cancel), OK on a box that has only that.
MsgResult closedAnswerOf(MsgButtons buttons);

class MessageBoxes {
public:
    virtual ~MessageBoxes() = default;
    virtual MsgResult show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                           MsgDefault def) = 0;
    // Closes the box shown last that is still on screen, unanswered, from
    // the program (its question stopped mattering while it was open): its
    // show returns closedAnswerOf its buttons. Nothing when none is open.
    virtual void closeOpen() = 0;
};

// The application title every box without a title of its own shows.
QString applicationTitle();
void setApplicationTitle(const QString& title);

// The implementation in use (the Qt one unless a test set another).
MessageBoxes& messageBoxes();
void setMessageBoxes(MessageBoxes* boxes);   // nullptr restores the Qt one

// Shows a message box; an empty title shows the application title.
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                 const QString& title = QString(), MsgDefault def = MsgDefault::First);

// A Yes/No question that opens on "No": true only when "Sí" was chosen.
bool ConfirmaConNo(const QString& text, MsgIcon icon = MsgIcon::Question,
                   const QString& title = QStringLiteral("Cuidado..!"));

class QtMessageBoxes : public MessageBoxes {
public:
    MsgResult show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                   MsgDefault def) override;
    void closeOpen() override;

private:
    QVector<QDialog*> open_;   // the boxes on screen, the last shown last
};

// Answers from a script, in order; an OK-only box needs no scripted answer.
// Any other box without one is answered with its last button (No/Cancel)
// and counted as unexpected.
class ScriptedMessageBoxes : public MessageBoxes {
public:
    MsgResult show(const QString& text, MsgButtons buttons, MsgIcon icon, const QString& title,
                   MsgDefault def) override;
    void answer(MsgResult r) { script_.push_back(r); }
    // The next box is answered as a stray Enter or Space would: with its
    // default button.
    void answerWithEnter() { script_.push_back(std::nullopt); }
    const QVector<ShownMessage>& shown() const { return shown_; }
    QStringList texts() const;
    int unexpected() const { return unexpected_; }
    void clear() { shown_.clear(); script_.clear(); unexpected_ = 0; }
    // Runs while each box is on screen (what else may happen meanwhile).
    std::function<void(const ShownMessage&)> onShow;
    // The box on screen is closed: marked closedByProgram, and answered as
    // closed once its onShow returns.
    void closeOpen() override;

private:
    std::deque<std::optional<MsgResult>> script_;
    QVector<ShownMessage> shown_;
    QVector<qsizetype> open_;   // which of shown_ are on screen, the last shown last
    int unexpected_ = 0;
};
