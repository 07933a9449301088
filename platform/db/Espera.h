#pragma once
// A statement that has to wait for what another workstation (or another
// program) holds: a table or a row locked on the server, the database file
// taken. The user is told at once that the program waits, and how long it
// may wait is counted from the user's action, not from each statement.
//
// While a statement of the window's thread waits, the database layer calls
// the program's AvisoDeEspera: the busy cursor and the status line go up,
// and every few hundredths of a second the window's painting and timers are
// let in (never the user's input); they go when the statement ends, done or
// failed. The layer knows a wait when it sees one: SQLite calls its busy
// handler, and a PostgreSQL server says that the session waits for a lock
// (asked on a second connection once a statement has gone unanswered for a
// moment).
//
// One deadline for the whole action. A key or a button going down begins an
// action (AccionDelUsuario::empieza); its first wait fixes the deadline, the
// command time-out of the connection from the start of that statement, and
// every later wait of the action, on any connection, the same statement run
// again on a new connection after the server dropped the old one included,
// ends by then, also after a message box the action showed meanwhile. The
// action ends when the key or the button comes up again, when the program
// next waits idle for the user, or when the next key or button goes down. A statement outside any action
// (code run without the user, a test calling a routine) is an action of its
// own: its deadline covers its own new attempts.
#include <QDeadlineTimer>
#include <QString>

class AvisoDeEspera {
public:
    virtual ~AvisoDeEspera() = default;
    // A statement of the window's thread has begun to wait.
    virtual void empieza() = 0;
    // It still waits: let in what must go on meanwhile.
    virtual void mientras() = 0;
    // It has ended.
    virtual void termina() = 0;
};

// The program's (nullptr: nothing is shown, the wait is only bounded).
void setAvisoDeEspera(AvisoDeEspera* aviso);
AvisoDeEspera* avisoDeEspera();

// What the status line says while a statement waits.
inline const QString kEsperandoOtraEstacion = QStringLiteral("Esperando a otra estación de trabajo…");

namespace AccionDelUsuario {
// A key or a button went down: a new action, without a deadline yet.
void empieza();
// The action is over.
void termina();
} // namespace AccionDelUsuario

// The action under way in the calling thread, for the database layer.
namespace AccionDelUsuario::Detalle {
struct Accion {
    bool enCurso = false;
    bool conLimite = false;   // its first wait has fixed the deadline
    QDeadlineTimer limite;
};
Accion& actual();
} // namespace AccionDelUsuario::Detalle
