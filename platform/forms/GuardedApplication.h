#pragma once
#include <QApplication>
#include <QPointer>
#include <QStringList>
#include <memory>

class EsperaVisible;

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
//
// It also marks the user's actions for the database layer (a key or a
// button going down begins one; see platform/db/Espera.h) and shows the
// user when a statement waits for another workstation (EsperaVisible).
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);
    ~GuardedApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Failures that reached the guard since the program started, and their
    // messages as the user read them.
    static int caught();
    static const QStringList& caughtMessages();
    // Forgets them (for a test of the guard itself, which makes one reach it).
    static void resetCaught();

private:
    // `clase` is the receiver's, read before its handler ran: a handler may
    // have deleted its receiver (then `destinatario` is null) before it failed.
    void report(const QString& shown, const QString& detail, const char* clase, const QPointer<QObject>& destinatario,
                int tipo);

    std::unique_ptr<EsperaVisible> espera_;
    int profundidad_ = 0;   // events being delivered, one inside another
};
