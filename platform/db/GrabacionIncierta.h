#pragma once
// A change whose answer was lost with the connection (DbOutcomeUnknown: the
// COMMIT went out and no answer came back) may stand stored or not. Made
// again as it stands, it is stored twice, or refused as a duplicate of
// itself ("ya existe", "otro usuario"); a delete made again reads as
// another workstation's ("ya no existe"). So the window that made it keeps
// a GrabacionIncierta, and the routine that writes notes in it, inside its
// transaction and after its writes (anota):
//   - the transaction itself, which no other save can share: on PostgreSQL
//     its txid_current(), with the session that ran it and the server it
//     ran on (Connection::sesionDelServidor, read once a connection). After
//     a lost answer the same server is asked what became of that
//     transaction (averigua):
//     committed, this save stood, whatever another workstation did to the
//     record since; aborted, nothing of it was stored. Content is never the
//     test: another workstation may have changed the record meanwhile, and
//     two saves may write the same values;
//   - the key of what it wrote (clave) and what it wrote as it stood after
//     its writes, read there (grabado): the record as this save stored it,
//     the baseline a window compares the screen and later saves with.
// The window's own helper (platform/forms/TrasGrabar.h, GrabaUnaVez and
// BorraUnaVez) adds what the screen held when the save was sent (envia) and
// does the look before the next save; a window writes none of it by hand.
//
//     // In the routine that writes (incierta may be null):
//     return GrabacionIncierta::graba(incierta, [&] {
//         return runInTransaction(con, [&] {
//             const qint64 id = ...insert... returning its key;
//             GrabacionIncierta::anota(incierta, con, id, ...the rows as now stored...);
//             return id;
//         });
//     });
//
// A save whose CommitTrans returned stood, on either engine, and needs no
// question (grabadaSinReleer). A database file never loses an answer: there
// the note holds no transaction and is only kept by grabadaSinReleer and
// halladaSinRetomar.
#include "DbError.h"
#include "FilaCargada.h"

#include <QString>
#include <QVariant>
#include <any>
#include <optional>
#include <type_traits>
#include <utility>

class Connection;

class GrabacionIncierta {
public:
    // What became of the earlier save whose answer was lost (averigua).
    enum class Desenlace {
        Ninguna,     // no save of this window's is waiting to be known
        Grabada,     // it stood: nothing is stored again; its note is the one found
        NoGrabada,   // nothing of it was stored: the save is made once now
        EnCurso,     // the server has not finished with it yet: still pending
        NoSeSabe,    // too old for the server to tell: forgotten, the user checks
    };

    // Runs a change through `incierta` (none: nothing is remembered). What
    // the change notes while it runs is kept pending when it ends in
    // DbOutcomeUnknown, kept as the last that stood when it returns, and
    // forgotten however else it ends; its answer or its error reaches the
    // caller as it came.
    template <class Save>
    static std::invoke_result_t<Save&> graba(GrabacionIncierta* incierta, Save&& save)
    {
        if (!incierta)
            return save();
        incierta->pendiente_.reset();
        incierta->enCurso_.reset();
        incierta->hecha_.reset();
        try {
            if constexpr (std::is_void_v<std::invoke_result_t<Save&>>) {
                save();
                incierta->hecha_ = std::exchange(incierta->enCurso_, std::nullopt);
            } else {
                auto respuesta = save();
                incierta->hecha_ = std::exchange(incierta->enCurso_, std::nullopt);
                return respuesta;
            }
        } catch (const DbOutcomeUnknown&) {
            incierta->pendiente_ = std::exchange(incierta->enCurso_, std::nullopt);
            throw;
        } catch (...) {
            incierta->enCurso_.reset();
            throw;
        }
    }

    // Inside the change's transaction, after its writes: the key of what it
    // wrote and what it wrote as it now stands (any value the window reads
    // back with grabado<T>()). On a server it also reads the transaction's
    // identity, which averigua asks about.
    static void anota(GrabacionIncierta* incierta, Connection& con, const QVariant& clave, std::any grabado = {});

    // Before the change, from the window's helper: the screen as the change
    // sends it, kept with the change's note (enviado<T>()).
    void envia(std::any pantalla) { enviado_ = std::move(pantalla); }

    // Whether an earlier change's outcome is still unknown.
    bool pendiente() const { return pendiente_.has_value(); }

    // Asks what became of the pending change. Grabada makes its note the
    // one found (clave, grabado, enviado read it); NoGrabada and NoSeSabe
    // forget it; EnCurso keeps it pending, after a short wait: the server
    // is given a moment, and the session the lost connection left behind
    // (its COMMIT still running, or idle and still holding its locks until
    // the server notices the client gone) is ended, which settles it at
    // once. Asked on another server than the one the change ran on (a
    // restore, a fail-over), it is NoSeSabe. A failure of the look
    // (DbError) leaves it pending for the next.
    Desenlace averigua(Connection& con);

    // The note of the pending change, else of the last that stood (made, or
    // found by averigua).
    QVariant clave() const;
    template <class T> const T* grabado() const
    {
        const Nota* n = nota();
        return n ? std::any_cast<T>(&n->grabado) : nullptr;
    }
    template <class T> const T* enviado() const
    {
        const Nota* n = nota();
        return n ? std::any_cast<T>(&n->enviado) : nullptr;
    }
    // Whether the window had already gone to its saved state for that
    // change, whose read-back failed (grabadaSinReleer): what its screen
    // holds since is new typing, not the change.
    bool mostrada() const
    {
        const Nota* n = nota();
        return n && n->mostrada;
    }

    // The change that stood last (made, or found) left the window in its
    // saved state, but what it stored could not be read back, most often
    // the server going down right after the commit. It is kept pending,
    // known to stand (asked of no server), so that a window still holding
    // it typed finds it at its next save instead of storing it again.
    void grabadaSinReleer();
    // The change found could not be taken up on screen (what it stored
    // could not be read), and the window still holds what it held before
    // the look: kept pending, known to stand, to be found again by the
    // next press.
    void halladaSinRetomar();

    void olvida()
    {
        pendiente_.reset();
        hecha_.reset();
        enviado_.reset();
    }

    // The server's transaction of a change: its id, the session that ran
    // it (its process and start, which no later session shares) and the
    // server it ran on.
    struct Transaccion {
        qint64 xid = 0;
        qint64 pid = 0;
        qint64 inicioUs = 0;
        QString servidor;
    };

private:
    struct Nota {
        std::optional<Transaccion> transaccion;   // none: known to stand
        QVariant clave;
        std::any grabado;
        std::any enviado;
        bool mostrada = false;
    };
    const Nota* nota() const { return pendiente_ ? &*pendiente_ : hecha_ ? &*hecha_ : nullptr; }

    std::any enviado_;                // the screen of the change about to run
    std::optional<Nota> enCurso_;
    std::optional<Nota> pendiente_;
    std::optional<Nota> hecha_;   // the last change that stood, until the next one
};

// "<registro> quedó <participio><o|a>." ("Los bienes quedaron grabados."),
// the participle given without its ending ("grabad", "eliminad").
QString Quedo(const QString& registro, Genero genero, const QString& participio);
// What the user reads of a save found stored: the record with its article,
// the words agreeing with its gender and number ("La partida quedó
// grabada.", "Las cuentas de interés quedaron grabadas.").
QString QuedoGrabado(const QString& registro, Genero genero);
// The same of a delete ("La partida quedó eliminada.").
QString QuedoEliminado(const QString& registro, Genero genero);

// What the user reads when the save stood but what the window reads back
// after it (the list, the grid) could not be read: that it was saved, and
// why the rest is not shown, never the read's failure alone, which reads
// as if the save had failed.
QString GrabadoSinReleer(const QString& quedoGrabado, const QString& motivo);
