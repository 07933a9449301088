#pragma once
// A change whose answer was lost with the connection (DbOutcomeUnknown: the
// COMMIT went out and no answer came back) may stand stored or not. Made
// again as it stands, it is stored twice, or refused as a duplicate of
// itself ("ya existe", "otro usuario"); a delete made again reads as
// another workstation's ("ya no existe"). So the window that made it keeps
// a GrabacionIncierta, and the routine that writes notes in it, inside its
// transaction and after its writes (anota):
//   - on a server, a mark no other save shares, written into the book in the
//     save's own transaction (table MarcaDeGrabacion): the mark stands in
//     the book exactly when the save does. After a lost answer the
//     database the window is connected to is asked for the mark (averigua):
//     found, this save stood, whatever another workstation did to the
//     record since; not found, and no transaction still holding it, this
//     save is not in this book (it never reached the server, or the server
//     was replaced by a copy from before it: a restored backup, a dump, a
//     standby promoted) and is made again once. Whether a save stood is a
//     fact about the book, not about the server that ran it, so no server's
//     numbering of its transactions is ever trusted across a restore.
//     Content is never the test: another workstation may have changed the
//     record meanwhile, and two saves may write the same values. The note
//     also keeps the save's transaction and session, by which a session
//     that the lost connection left still inside the save is recognised
//     and ended;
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
// A save whose CommitTrans returned stood on the server that answered; kept
// pending after all (sigueGrabada), its mark is still looked up. A database
// file never loses an answer: there the note holds no mark and is kept only
// by sigueGrabada.
#include "DbError.h"
#include "FilaCargada.h"

#include <QDateTime>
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
        EnCurso,     // the transaction that made it is still running: still pending
        SoloConsultas,   // the server takes no change now and has no trace of it yet: still pending
        NoSeSabe,    // too old for its trace to be kept: forgotten, the user checks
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
                incierta->hecha();
            } else {
                auto respuesta = save();
                incierta->hecha();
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
    // back with grabado<T>()). On a server it also writes the change's mark
    // and reads its transaction's number.
    static void anota(GrabacionIncierta* incierta, Connection& con, const QVariant& clave, std::any grabado = {});

    // Before the change, from the window's helper: the screen as the change
    // sends it, kept with the change's note (enviado<T>()).
    void envia(std::any pantalla) { enviado_ = std::move(pantalla); }

    // Whether an earlier change's outcome is still unknown.
    bool pendiente() const { return pendiente_.has_value(); }
    // Counts the changes that stood when made (not those found later): a
    // caller compares it before and after a save to know it was made.
    quint64 hechas() const { return hechas_; }

    // Asks what became of the pending change: whether its mark is in the
    // database `con` is connected to. Grabada makes its note the one found
    // (clave, grabado, enviado read it); NoGrabada and NoSeSabe forget it;
    // EnCurso keeps it pending: the transaction that wrote the mark is still
    // running. It is waited for a few seconds, and the session the lost
    // connection left behind (its COMMIT still running, or idle and still
    // holding its locks) is ended where this user may end it, which settles
    // it at once; otherwise the server ends that session by itself once it
    // has been idle for Connection::kSegundosInactivaEnTransaccion.
    // SoloConsultas keeps it pending: the server takes no change now (a
    // standby, a database set read-only) and has not got the mark, which may
    // still reach it. A note older than the marks are kept is NoSeSabe. A
    // failure of the look (DbError) leaves it pending for the next.
    Desenlace averigua(Connection& con);
    // After EnCurso: how long at most until the server ends the session
    // still inside that change, when that is known (it sits idle in the
    // change, and the server's idle limit took on it); nullopt otherwise
    // (its COMMIT still running, or nothing known of it).
    std::optional<qint64> enCursoHastaMs() const { return enCursoHastaMs_; }
    // After SoloConsultas: what the server is, as the user reads it
    // (DbReadOnly::servidor()).
    const QString& avisoSoloConsultas() const { return servidor_; }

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
    // change, whose read-back failed (sigueGrabada with `mostrada`): what
    // its screen holds since is new typing, not the change.
    bool mostrada() const
    {
        const Nota* n = nota();
        return n && n->mostrada;
    }

    // Keeps the change that stood last (made, or found) pending, so that the
    // next press finds it instead of storing it again: what the window read
    // back after it failed, most often the server going down right after the
    // commit. Its mark is looked up all the same (a server restored since
    // from an older copy may not have it); a database file has none and
    // knows it stands. `mostrada`: the
    // window had gone to its saved state all the same, so what its screen
    // holds since is new typing; otherwise the screen still holds what it
    // held before.
    void sigueGrabada(bool mostrada);

    void olvida()
    {
        pendiente_.reset();
        hecha_.reset();
        enviado_.reset();
    }

    // How long a mark is kept in the book (GrabacionIncierta::borraMarcasViejas),
    // and how old a note may be and still be asked about: well within it,
    // whatever the clocks of the workstation and the server say.
    static constexpr int kDiasDeMarcas = 30;
    static constexpr int kDiasDeNota = 7;
    // Deletes the marks older than kDiasDeMarcas (at start-up, on a server).
    static void borraMarcasViejas(Connection& con);
    // The statement it runs, its one value the days kept: the marks found
    // through the index of their moment.
    static QString sentenciaMarcasViejas();

private:
    // The change under way returned: what it noted is the last that stood.
    void hecha()
    {
        hecha_ = std::exchange(enCurso_, std::nullopt);
        if (hecha_)
            ++hechas_;
    }

    struct Nota {
        QString marca;        // empty: known to stand (asked of no database)
        qint64 xid = 0;       // the transaction that wrote it, and its session
        qint64 pid = 0;
        qint64 instanciaUs = 0;
        bool limiteDeInactividad = false;
        QDateTime momento;    // when it was made, by this workstation's clock (UTC)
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
    quint64 hechas_ = 0;
    std::optional<qint64> enCursoHastaMs_;
    QString servidor_;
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
