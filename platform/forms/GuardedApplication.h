#pragma once
#include <QApplication>
#include <QStringList>

// The application object of the program and of its tests. Every event
// handler runs inside notify(); a failure that no handler caught (a
// database error, or any other exception) stops there: the user reads the
// Spanish message in a box, the log gets what happened and where, and the
// program goes on with the window as the failed handler left it.
//
// This is the last line only. Each action catches its own failures where
// it can keep what the user typed and say what was not done; a failure
// that reaches this guard is a fault to mend where it rose, and the guard
// counts them so that tests can tell.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

    // Failures that reached the guard since the program started, and their
    // messages as the user read them.
    static int caught();
    static const QStringList& caughtMessages();
    // Forgets them (for a test of the guard itself, which makes one reach it).
    static void resetCaught();

private:
    void report(const QString& shown, const QString& detail, QObject* receiver, QEvent* event);
};
