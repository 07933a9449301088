#pragma once
// What a row stream over PostgreSQL holds when it reads the rows through
// libpq itself (Connection::Stream on PostgreSQL): the statement sent on the
// server session of the connection (the same session, so it sees the
// connection's open transaction, its time limits and its cancel) in
// single-row mode, its first result already read. Private to the database
// layer.
//
// While the stream reads, the session is busy with it: any other statement
// of the connection first cuts the stream short (Connection::cortaFlujo),
// the server told to cancel it and what it still sends dropped (suelta), and
// the stream's next row then throws, as the driver did when another
// statement took the session.
#include "RowStream.h"
#include "RowStreamFila.h"

#include <QDeadlineTimer>
#include <QString>
#include <QVariantList>
#include <atomic>
#include <memory>
#include <vector>

struct pg_conn;
struct pg_result;
struct pg_cancel;
class QSqlError;

// A cancel request on its way (RowStreamPostgres::pideCancelacion).
struct PeticionDeCancelacion {
    std::atomic<bool> hecha{false};       // the request is over
    std::atomic<bool> entregada{false};   // and the server took it
};

struct SentenciaPostgres : FilaDeFlujo {
    Connection* con = nullptr;   // the connection it reads on, while it does
    pg_conn* pg = nullptr;       // its session, while rows may still come
    pg_result* fila = nullptr;   // the current row, one row's result
    bool devuelveFilas = false;  // a query (not a statement without rows)
    int filas = 0;               // the rows a statement without rows touched
    bool cortada = false;        // another statement took the session from it
    std::vector<unsigned> tipos;   // each column's type (its OID)
    // Reads what is left of the statement and frees the session.
    ~SentenciaPostgres();
};
struct RowStream::Postgres : SentenciaPostgres {};

namespace RowStreamPostgres {

// Sends `sql` with its values (as Connection::bindable gives them, one per
// "?") on `pg` in single-row mode, to be read by recibe() once the session
// has its answer (Connection::esperaRespuesta). A failure fills `error` with
// the driver's words and codes (as throwFailure reads them) and answers
// false.
bool envia(pg_conn* pg, const QString& sql, const QVariantList& valores, QSqlError& error);
// The same for the statement prepared on the session under `nombre`.
bool enviaPreparada(pg_conn* pg, const QByteArray& nombre, const QVariantList& valores, QSqlError& error);
// Sends the preparation of `sql` under `nombre`; recibe() reads its end.
bool enviaPreparacion(pg_conn* pg, const QByteArray& nombre, const QString& sql, QSqlError& error);

// Reads the first result of what was sent into `s`: its first row, or the
// end of a statement without rows (with the rows it touched). A failure
// fills `error`, leaves the session free and answers false.
bool recibe(SentenciaPostgres& s, pg_conn* pg, QSqlError& error);

// Moves `s` to its next row: 1 on a row, 0 after the last one (the session
// is then free), -1 on a failure, described in `error` (the session is free
// too). The statement has no time limit on the server, which would count the
// time the caller spends on each row: a wait for the server's next rows
// longer than the connection's command time-out cancels it instead
// (Connection::esperaFilas, LimiteCliente), and the row is that failure; a
// server given up leaves the connection closed. Inside an EsperaSinPlazo the
// wait lasts while the server works, and the user's cancel throws
// DbCancelado.
int avanza(SentenciaPostgres& s, QSqlError& error);

// Asks the server to cancel the statement `cancel` stands for, from a
// thread of its own that nobody waits for: libpq's request opens a
// connection of its own, which a server out of reach leaves waiting for the
// system's connect time-out. Cancelled, the statement's answer is its
// failure (57014).
std::shared_ptr<PeticionDeCancelacion> pideCancelacion(std::shared_ptr<pg_cancel> cancel);
// The same for the statement running on `pg`.
std::shared_ptr<PeticionDeCancelacion> pideCancelacion(pg_conn* pg);

// A wait for the server's answer that the client bounds (a stream's, which
// has no time limit on the server): past `limite` the statement is
// cancelled, and a server that still gives no answer a moment later (out of
// reach, its cancel request with it) is given up.
class LimiteCliente {
public:
    explicit LimiteCliente(const QDeadlineTimer& limite) : limite_(limite) {}
    // At each turn of the wait: false once the server is given up.
    bool sigue(pg_conn* pg);
    // How long the wait's next look may sleep, `tope` at most.
    int pausa(int tope) const;
    // The server is at work on the statement: the limit is `ms` from now
    // at the least.
    void prorroga(qint64 ms);
    // Cancels the statement now (the user asked to stop).
    void cancela(pg_conn* pg);

private:
    QDeadlineTimer limite_;
    QDeadlineTimer gracia_;
    std::shared_ptr<PeticionDeCancelacion> peticion_;
};

// Lets go of `s` before its end and frees the session: the server is told
// to cancel the statement, and what it still sends is read and dropped; a
// server that does not end it within a moment (stopped, out of reach) is
// given up (Connection::abandonaSesion) rather than waited for. `cortada`
// when another statement takes the session (the stream's next row then
// throws), otherwise the stream ends where it stands.
void suelta(SentenciaPostgres& s, bool cortada);

// Reads and drops whatever the session still has to give for the statement
// sent on it, for a moment at most (kGraciaMs); `cancela` tells the server
// to cancel the statement once its end has to be waited for. False when it
// did not end in that moment: the session is then to be given up.
bool descarta(pg_conn* pg, bool cancela);

} // namespace RowStreamPostgres
