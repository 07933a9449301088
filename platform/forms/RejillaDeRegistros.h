#pragma once
// A grid whose rows are stored records (the items of the inventory, the
// interest codes, the prior-year account names): a stored row shows its key
// in one column (a row never stored: empty, or 0), "Guardar" saves the rows
// typed or changed together through GrabaUnaVez, and a double-click takes a
// row out. What such grids share, each row matched to what was stored by its
// place in the grid:
//   - the screen as the save sends it (FilasDeRejilla) and what differs from
//     it since (FilasDistintas), each row named "fila 3 (INV-0777)";
//   - a save whose answer was lost found stored: what another workstation
//     did since to the rows it wrote (DesdeGrabadoDeFilas) and, the grid
//     changed since, the grid taken up over those rows (RetomaFilas);
//   - the double-click (QuitaFila).
// The statements stay with each window's own routines, which the window
// hands in here.
#include "TrasGrabar.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

class Connection;
class QTableWidget;

// A stored row named: its key and its record with its article ("El bien
// INV-0102").
struct FilaNombrada {
    qint64 id = 0;
    QString registro;
};

struct RejillaDeRegistros {
    QTableWidget* grid = nullptr;
    int columnaClave = 0;
    // The column whose text names a row in the messages ("fila 2 (INV-0102)").
    int columnaNombre = 1;
    // The rows as the messages name them, with their article ("Los bienes"),
    // and the gender of the record one row holds.
    QString registros;
    Genero generoRegistros = Genero::MasculinoPlural;
    Genero genero = Genero::Masculino;

    // The stored row of that key as the grid loaded it, named.
    std::function<QString(qint64 id)> registro;
    // Its delete by a double-click: the question, and the delete through
    // `borrado`. Whether the row is to leave the grid: deleted now, or found
    // deleted elsewhere (said so).
    std::function<bool(qint64 id, GrabacionIncierta& borrado)> elimina;
    // The row a delete through `borrado` noted.
    std::function<FilaNombrada(const GrabacionIncierta& borrado)> borrada;
    // A stored row gone from the grid, or a row no longer stored: nothing of
    // that key is loaded any more.
    std::function<void(qint64 id)> olvida;

    // After a save found stored (RetomaFilas): the row of that key as that
    // save stored it, its texts column by column as the grid shows them
    // (none: the save left no row of that key, as one of the duplicates it
    // removed)...
    std::function<std::optional<QStringList>(qint64 id)> grabada;
    // ...and that row, from now on, the one loaded under that key: what a
    // save over it and its delete compare with the stored row.
    std::function<void(qint64 id)> toma;
};

// Every row of the grid, each its cells' texts, the key's included: the
// screen as a save sends it.
QVector<QStringList> FilasDeRejilla(const QTableWidget* grid);

// Rows as texts in a window's own row type (std::array<QString, N>): the
// text of column c in f[c], a missing one empty.
template <class Fila>
QVector<Fila> FilasComo(const QVector<QStringList>& textos)
{
    QVector<Fila> filas;
    filas.reserve(textos.size());
    for (const QStringList& t : textos) {
        Fila f{};
        for (size_t c = 0; c < f.size(); ++c)
            f[c] = t.value(qsizetype(c));
        filas.append(f);
    }
    return filas;
}

// The rows whose texts, the key left out, differ from those sent, place by
// place, named "fila 3 (INV-0777)" by what they hold now (by what was sent
// when nothing is).
QStringList FilasDistintas(const RejillaDeRegistros& r, const QVector<QStringList>& enviadas);

// A save of the grid found stored: what another workstation did since to the
// rows it wrote (`escritas`: the place of each row written in `enviadas`, the
// rows sent, and the key it was written under; `estados`: by key, the row
// now against the copy the save noted, the window's EstadoDesdeGrabado).
// Modificada when any of them was changed or deleted; the deleted ones named
// by their place in the rows sent ("fila 2 (INV-0102)").
DesdeGrabado DesdeGrabadoDeFilas(const RejillaDeRegistros& r, const QHash<int, qint64>& escritas,
                                 const QHash<qint64, EstadoFila>& estados, const QVector<QStringList>& enviadas);

// A save of the grid found stored, the grid changed since: the grid stays as
// typed, taken up over what the save stored. Each row it wrote becomes its
// stored row as that save stored it: its key shown and that row the one
// loaded (toma), its texts as stored when nothing was typed into it since,
// so that it is not written again; what was typed into it since stays, a
// change over that row, written at the next save only while another
// workstation has not changed the row meanwhile. A row another workstation
// deleted since (`estados`), or that the save left no row for, becomes a
// row never stored (no key, nothing loaded under it: olvida), stored anew by
// the next save unless the user takes it out.
void RetomaFilas(const RejillaDeRegistros& r, const QHash<int, qint64>& escritas,
                 const QHash<qint64, EstadoFila>& estados, const QVector<QStringList>& enviadas);

// A grid's part in a save made once (GrabaUnaVez) that is found stored:
// v.desdeGrabado (DesdeGrabadoDeFilas, `estadoDesdeGrabado` the window's
// EstadoDesdeGrabado of the note its save left, `Escritas`, whose `filas`
// give the place of each row written and its key) and v.sigueEditando
// (RetomaFilas over what the first found). `filas` gives the grid's rows
// in the screen sent.
template <class Escritas, class Pantalla>
void UnaVezDeRejilla(UnaVez<Pantalla>& v, const RejillaDeRegistros& r, const GrabacionIncierta& incierta,
                     const std::function<QHash<qint64, EstadoFila>(const Escritas&)>& estadoDesdeGrabado,
                     const std::type_identity_t<std::function<QVector<QStringList>(const Pantalla&)>>& filas)
{
    auto estados = std::make_shared<QHash<qint64, EstadoFila>>();
    v.desdeGrabado = [=, &incierta] {
        const Escritas* escritas = incierta.template grabado<Escritas>();
        const Pantalla* enviada = incierta.template enviado<Pantalla>();
        if (!escritas || !enviada)
            return DesdeGrabado{};
        *estados = estadoDesdeGrabado(*escritas);
        return DesdeGrabadoDeFilas(r, escritas->filas, *estados, filas(*enviada));
    };
    v.sigueEditando = [=, &incierta] {
        const Escritas* escritas = incierta.template grabado<Escritas>();
        const Pantalla* enviada = incierta.template enviado<Pantalla>();
        if (escritas && enviada)
            RetomaFilas(r, escritas->filas, *estados, filas(*enviada));
    };
}

// The double-click on row `fila`: while the save of the grid's rows
// (`grabacion`) is not known to have stood, no row goes and the user reads
// why (AntesDeQuitarFilas); a row never stored goes without a question; a
// stored one goes once deleted (elimina, through `borrado`), an earlier
// delete through `borrado` whose answer was lost looked for first
// (BorraUnaVez).
void QuitaFila(Connection& con, const RejillaDeRegistros& r, int fila, const GrabacionIncierta& grabacion,
               GrabacionIncierta& borrado);

// A stored row's delete by a double-click, as `elimina` makes it: `revisa`
// (the row still as loaded, else DbRowChanged or DbRowGone) before the
// question (title "Atencion", no icon, opening on "No"), `borra` (which
// checks again, for what another workstation did while the question was on
// screen) after a "Sí". Whether the row is to leave the grid: deleted now,
// or found deleted elsewhere (said so); changed elsewhere (said so), a "No"
// or a failure (shown) keep it.
bool EliminaFilaConPregunta(const QString& pregunta, const std::function<void()>& revisa,
                            const std::function<void()>& borra);

// What a double-click that would take a row out says while the save of the
// grid's rows is not known to have stood: its rows stay where they are, as
// "Guardar" finds them by their place ("No se sabe todavía si los bienes
// quedaron grabados. Presione "Guardar" antes de quitar filas."). The rows
// named with their article, as Quedo takes them.
QString AntesDeQuitarFilas(const QString& registro, Genero genero);
