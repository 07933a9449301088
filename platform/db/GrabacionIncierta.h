#pragma once
// A save of a new record whose answer was lost with the connection
// (DbOutcomeUnknown: the COMMIT went out and no answer came back) may stand
// stored or not. Made again as it stands, it is stored twice, or refused as
// a duplicate of itself ("ya existe", "otro usuario"). So the window that
// made it keeps a GrabacionIncierta: the save notes in it, inside its
// transaction and before its commit, the key of what it stores and how to
// tell that record stored as sent; when the answer is lost the note stays,
// and the window's next save looks for it first: found, nothing is stored
// again and the user is told it was saved; not found, it is saved once.
//
//     // In the routine that stores the record (incierta may be null):
//     return GrabaUnaVez(con, incierta, yaGrabado, [&] {
//         return runInTransaction(con, [&] {
//             const qint64 id = ...insert... returning its key;
//             GrabacionIncierta::anota(incierta, id, [=](Connection& c) { return ...stands as sent...; });
//             return id;
//         });
//     });
//
// A window whose checks come before the routine (they read the database or
// ask a question) looks first itself: `if (incierta.busca(con)) ...`.
#include "DbError.h"
#include "FilaCargada.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

class Connection;

class GrabacionIncierta {
public:
    // Whether the record stands stored as the save sent it, read on the
    // connection given.
    using Busqueda = std::function<bool(Connection&)>;

    // Runs a save through `incierta` (none: nothing is remembered). What the
    // save notes while it runs is kept when it ends in DbOutcomeUnknown and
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
                incierta->hecha_ = std::move(incierta->enCurso_);
                incierta->enCurso_.reset();
            } else {
                auto respuesta = save();
                incierta->hecha_ = std::move(incierta->enCurso_);
                incierta->enCurso_.reset();
                return respuesta;
            }
        } catch (const DbOutcomeUnknown&) {
            incierta->pendiente_ = std::move(incierta->enCurso_);
            incierta->enCurso_.reset();
            throw;
        } catch (...) {
            incierta->enCurso_.reset();
            throw;
        }
    }

    // Inside the save's transaction, before its commit: the key of the
    // record it stores (whatever the caller needs back when it is found) and
    // how to tell it stored as sent.
    static void anota(GrabacionIncierta* incierta, const QVariant& clave, Busqueda busqueda);

    // Whether an earlier save's outcome is still unknown.
    bool pendiente() const { return pendiente_.has_value(); }

    // Looks for the earlier save whose outcome was unknown: its key when it
    // stands stored as sent; nothing when it does not, or when no save is
    // pending. Either answer settles it: a save found is not made again, one
    // not found is made once by the save that follows. The look failing
    // (DbError) leaves it pending for the next.
    std::optional<QVariant> busca(Connection& con);

    // The save that stood last (made, or found by busca) could not be
    // shown: the read after it failed, most often the server going down
    // right after the commit. It is kept as a save whose outcome is
    // unknown, so that a window still holding the record typed looks for it
    // at its next save instead of storing it again.
    void sinMostrar();

    void olvida()
    {
        pendiente_.reset();
        hecha_.reset();
    }

private:
    struct Nota {
        QVariant clave;
        Busqueda busqueda;
    };
    std::optional<Nota> enCurso_;
    std::optional<Nota> pendiente_;
    std::optional<Nota> hecha_;   // the last save that stood, until the next one
};

// A new record's save made at most once: an earlier save through `incierta`
// whose outcome was unknown is looked for first; found, `yaGrabado(clave)`
// answers for the save and nothing is stored; otherwise `save` runs through
// `incierta` (GrabacionIncierta::graba).
template <class YaGrabado, class Save>
std::invoke_result_t<Save&> GrabaUnaVez(Connection& con, GrabacionIncierta* incierta, YaGrabado&& yaGrabado, Save&& save)
{
    if (incierta)
        if (const std::optional<QVariant> clave = incierta->busca(con))
            return yaGrabado(*clave);
    return GrabacionIncierta::graba(incierta, std::forward<Save>(save));
}

// The usual looks. A save that inserted rows under keys the database gave
// them (an identity, never given twice, not even after a rollback): stored
// when any of those keys holds a row, whatever was done to it since.
GrabacionIncierta::Busqueda AlgunaFila(const QString& tabla, const QString& clave, const QVariantList& llaves);
// A save that rewrote rows: stored when the rows the select gives read as
// `quedaron`, which the save read with the same select inside its
// transaction, after its writes.
GrabacionIncierta::Busqueda FilasComoQuedaron(const QString& select, const QVariantList& params,
                                              const FilasCargadas& quedaron);
// The same for the rows of `tabla` under the keys `llaves` (those a save
// inserted and rewrote), their `columnas` (the key among them) read here,
// inside the save's transaction after its writes.
GrabacionIncierta::Busqueda LlavesComoQuedaron(Connection& con, const QString& tabla, const QString& clave,
                                               const QStringList& columnas, const QVariantList& llaves);

// What the user reads of a save found stored: the record with its article,
// the words agreeing with its gender and number ("La partida quedó
// grabada.", "Las cuentas de interés quedaron grabadas.").
QString QuedoGrabado(const QString& registro, Genero genero);

// What the user reads when the save stood but what the window reads back
// after it (the list, the grid) could not be read: that it was saved, and
// why the rest is not shown, never the read's failure alone, which reads
// as if the save had failed.
QString GrabadoSinReleer(const QString& quedoGrabado, const QString& motivo);
