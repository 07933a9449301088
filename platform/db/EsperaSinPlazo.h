#pragma once
// Work the user started and watches in a window of its own (a printed book,
// a workbook) that shows it working and has "Cancelar": its statements wait
// for a server that works on them for as long as it works, on a slow or
// loaded server as on a fast one, instead of failing after the command
// time-out; the window tells how long the program has waited and its
// "Cancelar" stops the statement.
//
//     EsperaSinPlazo ambito(ventana);   // the progress window's runner
//     ... the report's statements, on any connection of this thread ...
//
// While the scope lives, in the thread that made it, a PostgreSQL statement
// has no time limit on the server, and neither has the client's wait for its
// answer, a stream's first row and every later wait for its rows included,
// as long as the server, asked on a second connection, says that the
// session is running it. A server that says nothing of it for the command
// time-out (out of reach, its connection dead) is given up as before. A wait
// for a lock another workstation holds keeps its own limit and its busy
// message. Meanwhile the window is told how long the statement has waited
// (VentanaDeEspera::esperando), which lets its events in; when it answers
// that the user pressed "Cancelar", the server is told to cancel the
// statement, a server that does not take it within a moment is given up
// (Connection::abandonaSesion), and the statement throws DbCancelado.
//
// A database file needs none of this: a statement on it runs in the program
// itself, without a time limit. Work without such a window (a save, a
// single statement) keeps the command time-out.
#include "DbError.h"

#include <QtGlobal>

class VentanaDeEspera {
public:
    virtual ~VentanaDeEspera() = default;
    // A statement has waited `ms` for the server so far: shown to the user,
    // the window's events let in. False once the user asked to stop.
    virtual bool esperando(qint64 ms) = 0;
    // The wait is over: the window shows its work again.
    virtual void atendida() = 0;
};

class EsperaSinPlazo {
public:
    explicit EsperaSinPlazo(VentanaDeEspera& ventana);
    ~EsperaSinPlazo();
    EsperaSinPlazo(const EsperaSinPlazo&) = delete;
    EsperaSinPlazo& operator=(const EsperaSinPlazo&) = delete;

    VentanaDeEspera& ventana() const { return ventana_; }
    // The innermost scope of the calling thread, or nullptr.
    static EsperaSinPlazo* actual();

private:
    VentanaDeEspera& ventana_;
    EsperaSinPlazo* previo_;
};

// The scope for a thread that works for another one's window (a long
// query's worker): its statements wait without a limit as the window's
// thread does, and are stopped from there; nothing is shown from the worker.
class EsperaSinPlazoEnSegundoPlano : private VentanaDeEspera {
public:
    EsperaSinPlazoEnSegundoPlano() : ambito_(*this) {}

private:
    bool esperando(qint64) override { return true; }
    void atendida() override {}
    EsperaSinPlazo ambito_;
};
