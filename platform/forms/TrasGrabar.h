#pragma once
// What a window does around a save: before it, the look for its earlier save
// whose answer was lost; after it, what was saved shown.
//
// The look (GrabaUnaVez, BorraUnaVez). A window whose save or delete may lose
// its answer keeps a GrabacionIncierta (one for saves, one for deletes), and
// its button hands the whole press to GrabaUnaVez / BorraUnaVez; it never
// writes the look-then-save by hand. The routine the window's save calls
// runs through the GrabacionIncierta (GrabacionIncierta::graba) and notes,
// inside its transaction, the key it wrote and the record as it stored it
// (GrabacionIncierta::anota). The press then goes:
//   - nothing pending, or the earlier save found never stored (not in the
//     book the window is connected to): the window's save of what the
//     screen holds now (graba), once; after the latter, the user reads that
//     it had not been stored and is now;
//   - the earlier save found stored (its mark is in the book, whatever
//     another workstation did to the record since): first what another
//     workstation did to it since is read (desdeGrabado: the record now,
//     against the copy the save noted), then
//       - the screen as it was sent: the window goes to its saved state, the
//         record shown as it now stands (muestra), and the user reads "...
//         quedó grabado.", and that it was changed or deleted since at
//         another workstation when it was;
//       - the screen changed since (diferencias names what), the record
//         still stored: the screen stays as typed and the window passes to
//         editing the record as this save stored it (sigueEditando: keys of
//         new rows on screen, that record the baseline a change made
//         elsewhere since is refused against at the next save); the user
//         reads what was stored and what still waits on screen, and that it
//         was changed elsewhere since when it was; the next press saves the
//         rest, once;
//       - the screen changed since, the record deleted since at another
//         workstation (found so by desdeGrabado, or by sigueEditando's own
//         read just after): that delete is never undone in silence. The screen
//         stays as typed, as a record never stored (comoNoGrabado), and the
//         user reads that it was stored and then deleted elsewhere, and that
//         the next press stores what the screen holds anew. Rows of a grid
//         deleted so (DesdeGrabado::eliminadas) are named the same way and
//         stay on screen as rows never stored (sigueEditando);
//   - the transaction that made it still running, a server that takes no
//     change and has no trace of it yet, a save too old to tell, or the look
//     failing: the user is told, and nothing is saved.
// The window forgets its notes (GrabacionIncierta::olvida) when what it
// holds is replaced: "Nuevo", another record loaded, "Cancelar". A delete's
// note is told only for the record it deleted (the window forgets it when
// another record is on screen, or names the record in the message).
//
//     void Ventana::Guardar_Click()
//     {
//         UnaVez<Ventana::Pantalla> v;
//         v.registro = QStringLiteral("El préstamo"); v.genero = Genero::Masculino;
//         v.boton = QStringLiteral("Guardar");
//         v.pantalla = [&] { return ...what the screen holds, as the save sends it...; };
//         v.diferencias = [&](const Pantalla& enviada) { return ...names of what differs now...; };
//         v.graba = [&] { ...checks, then the routine with &incierta_, then the saved state...; };
//         v.desdeGrabado = [&] { return ...the routine's EstadoDesdeGrabado with incierta_.grabado<T>()...; };
//         v.muestra = [&] { ...saved state, the record as it now stands...; };
//         v.sigueEditando = [&] { ...keys and baseline from incierta_.grabado<T>()...; };
//         v.comoNoGrabado = [&] { ...the screen as a record never stored...; };
//         GrabaUnaVez(incierta_, con(), v);
//     }
//
// After a save (MuestraGrabado): the window shows what was saved, read back
// from the database (the record as now stored, the list, the grid). When
// that read fails (most often the server going down just after the commit,
// which leaves the next statement no server to open a connection on), the
// user reads that the save stood and why it is not shown, never the read's
// failure alone, which reads as a save that failed and invites making it
// again. The save is then kept as one known to stand
// (GrabacionIncierta::sigueGrabada): a window still holding the record typed
// finds it at its next save instead of storing it twice.
#include "platform/db/FilaCargada.h"
#include "platform/db/GrabacionIncierta.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Connection;

// True when `muestra` ran through; false once its DbError has been told so
// (`incierta` may be null).
bool MuestraGrabado(GrabacionIncierta* incierta, const QString& quedoGrabado, const std::function<void()>& muestra);

// What another workstation did, since a save, to what the save stored:
// the record now, against the copy the save noted.
struct DesdeGrabado {
    EstadoFila estado = EstadoFila::SinCambios;
    // A save of several rows (a grid's): the rows it stored that another
    // workstation deleted since, as the messages name them ("fila 2
    // (INV-0102)"). The record as a whole is then Modificada.
    QStringList eliminadas;
};

// A window's part in a save made once. `Pantalla` is what the window's
// screen holds, as its save sends it (any copyable value).
template <class Pantalla>
struct UnaVez {
    // The record as the messages name it, with its article ("La partida"),
    // and its gender and number.
    QString registro;
    Genero genero = Genero::Masculino;
    // The record found, named in the message that says what was stored
    // ("El préstamo PR-777"); empty: `registro`.
    QString nombre;
    // The button pressed, as its caption reads ("Guardar").
    QString boton;
    std::function<Pantalla()> pantalla;
    // What the screen holds now that differs from `enviada`, each part named
    // as the user reads it (a field's label, "línea 3"); empty when it holds
    // exactly what was sent. Every control whose value the save writes
    // belongs to it.
    std::function<QStringList(const Pantalla& enviada)> diferencias;
    // The window's save of what the screen holds: its checks, the routine
    // through the window's GrabacionIncierta, its saved state afterwards.
    std::function<void()> graba;
    // Found: what another workstation did since to what the save stored,
    // read before anything on screen changes. Database failures are left to
    // the caller, which keeps the save pending, found, for the next press.
    std::function<DesdeGrabado()> desdeGrabado;
    // Found, the screen as sent: the window's saved state, the record shown
    // as it now stands (nothing, when deleted since). Database failures are
    // left to the caller, which says the record was saved and why it is not
    // shown.
    std::function<void()> muestra;
    // Whether that saved state shows the record as it now stands; a window
    // that empties itself after a save (the asset grid, the loan, the count)
    // does not, and its user reads only that the record was changed since.
    bool muestraElRegistro = true;
    // Found, the screen changed since, the record still stored: the screen
    // stays as it is; the window passes to editing the record as the save
    // stored it (read from the GrabacionIncierta: clave(), grabado<T>()).
    // Rows of a grid deleted since stay on screen as rows never stored.
    // A window that reads the record again here and finds it gone (deleted
    // after desdeGrabado read it) throws DbRowGone before it changes
    // anything: the delete is told as one desdeGrabado found
    // (comoNoGrabado). Other database failures are left to the caller,
    // which keeps the save pending, found, for the next press.
    std::function<void()> sigueEditando;
    // Found, the screen changed since, the record deleted since at another
    // workstation: the screen stays as it is, as a record never stored, so
    // that the next press stores it anew (a window already so needs none).
    std::function<void()> comoNoGrabado;
};

namespace TrasGrabarDetalle {
// The press as a whole: the look for the earlier change whose answer was
// lost (the user told why, and the press ends, when it cannot be settled
// now: a change not finished, a server that takes no change, unknowable, or
// the look failing); found stored, `hallada` deals with it and says whether
// that ends the press (true); otherwise the change is made now (`haz`), and
// when the earlier one was found never stored the user reads that it had
// not been and is now. `participio` names the change ("grabad", "eliminad").
void AtiendePresion(GrabacionIncierta& incierta, Connection& con, const QString& registro, Genero genero,
                    const QString& participio, const QString& boton, const std::function<bool()>& hallada,
                    const std::function<void()>& haz);
// Found: what the window does with it, and what the user reads.
struct Hallazgo {
    QString registro;
    Genero genero = Genero::Masculino;
    QString nombre;
    QString boton;
    QStringList diferencias;
    std::function<DesdeGrabado()> desdeGrabado;
    std::function<void()> muestra;
    std::function<void()> sigueEditando;
    std::function<void()> comoNoGrabado;
    bool muestraElRegistro = true;
};
void Hallada(GrabacionIncierta& incierta, const Hallazgo& h);
} // namespace TrasGrabarDetalle

// The press of a window's save button (see above).
template <class Pantalla>
void GrabaUnaVez(GrabacionIncierta& incierta, Connection& con, const UnaVez<Pantalla>& v)
{
    TrasGrabarDetalle::AtiendePresion(
        incierta, con, v.registro, v.genero, QStringLiteral("grabad"), v.boton,
        [&] {
            const Pantalla* enviada = incierta.enviado<Pantalla>();
            const QStringList diferencias = enviada ? v.diferencias(*enviada) : QStringList();
            // A save that was shown saved already left the window: what the
            // screen holds since is new, and saved as such.
            if (incierta.mostrada() && !diferencias.isEmpty()) {
                incierta.olvida();
                return false;
            }
            TrasGrabarDetalle::Hallada(incierta, {v.registro, v.genero, v.nombre, v.boton, diferencias, v.desdeGrabado,
                                                  v.muestra, v.sigueEditando, v.comoNoGrabado, v.muestraElRegistro});
            return true;
        },
        [&] {
            incierta.envia(v.pantalla());
            v.graba();
        });
}

// A window's part in a delete made once.
struct BorradoUnaVez {
    QString registro;   // "La partida", "El bien INV-0102"
    Genero genero = Genero::Masculino;
    QString boton;      // "Borrar"
    // The window's delete: its question, the routine through the window's
    // GrabacionIncierta for deletes, its state afterwards.
    std::function<void()> borra;
    // Found deleted: the window's state after a delete of the record
    // (GrabacionIncierta::clave() names it). Database failures are shown.
    std::function<void()> trasBorrar;
};
// The press of a window's delete: an earlier delete through `incierta`
// whose answer was lost is looked for first; found, the user reads that the
// record was deleted ("La partida quedó eliminada.") and the window goes to
// its state after a delete; not, the delete is made (`borra`).
void BorraUnaVez(GrabacionIncierta& incierta, Connection& con, const BorradoUnaVez& v);

// The names of the parts whose texts differ, position by position; a part
// one side lacks counts as empty there.
QStringList Distintos(const QStringList& nombres, const QStringList& enviado, const QStringList& ahora);

// The messages of the look, for the record named with its article.
// Found stored, the screen changed since ("El préstamo PR-777 quedó grabado
// como se envió la primera vez. Lo que cambió después sigue en la pantalla
// sin grabar: Tasa. Presione "Guardar" para grabarlo."), with what another
// workstation did since (`desde`).
QString GrabadoEnParte(const QString& nombre, Genero genero, const QStringList& diferencias, const QString& boton,
                       const DesdeGrabado& desde = {});
// Found stored, the screen changed since, and the record deleted since at
// another workstation ("La partida 12 quedó grabada como se envió la
// primera vez, pero después fue eliminada en otra estación de trabajo. Lo
// que está en la pantalla no está grabado: presione "Acepta" para grabarla
// de nuevo.").
QString GrabadoYEliminado(const QString& nombre, Genero genero, const QString& boton);
// Found stored, and since changed (Modificada: "Después fue modificada en
// otra estación de trabajo; se muestra como está ahora.", without what is
// shown when the window does not show it, `seMuestra`) or deleted
// (YaNoExiste) at another workstation; empty for SinCambios. Rows of a grid
// deleted since are named.
QString DespuesEnOtraEstacion(EstadoFila estado, Genero genero, bool seMuestra = true);
QString DespuesEnOtraEstacion(const DesdeGrabado& desde, Genero genero, bool seMuestra = true);
// The transaction that made it still runs on the server; `hastaMs`, how
// long at most until the server ends it, when that is known.
QString AunEnCurso(const QString& registro, Genero genero, const QString& participio, const QString& boton,
                   std::optional<qint64> hastaMs = std::nullopt);
// The server takes no change now and has no trace of it (yet); `servidor`,
// what the server is, as the user reads it (DbReadOnly::servidor()).
QString SinCambiosEnElServidor(const QString& registro, Genero genero, const QString& participio,
                               const QString& boton, const QString& servidor = {});
// Too old for its trace to be kept.
QString YaNoSeSabe(const QString& registro, Genero genero, const QString& participio, const QString& boton);
// Found never stored, and made now ("La partida no había quedado grabada;
// quedó grabada ahora.").
QString NoHabiaQuedado(const QString& registro, Genero genero, const QString& participio);
