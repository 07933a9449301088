#pragma once
// The yearly register of movable and immovable assets (table Inventario):
// the years it holds, the items of a year and type, the searches, the save
// of the inventory grid and the carry-forward of a year's items into a new
// year. Database failures reach the caller as DbError.
#include "Registros.h"
#include "platform/db/FilaCargada.h"
#include "platform/db/GrabacionIncierta.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

class Connection;

namespace Bienes {

// The columns of the inventory grid, as texts.
enum Columna { Id, NoInv, Descripcion, Cantidad, Valor, AsignadoA, Cargo, Ubicacion, Anio, kColumnas };
using Fila = std::array<QString, kColumnas>;

// Widest inventory number and widest other text.
constexpr int kLargoNumero = 30;
constexpr int kLargoTexto = 100;
// Widest quantity and value a cell takes.
constexpr int kLargoCifra = 20;
// Widest value a cell shows, grouped by thousands: the editor opened on a
// stored value takes it whole ("-999,999,999,999,999.00").
constexpr int kLargoValor = 23;

// Asset types (Inventario.Tipo): 1 Terrenos ... 5 Equipo de Transporte.
constexpr int kPrimerTipo = 1;
constexpr int kUltimoTipo = 5;

// The register's years, ascending; an item without a year is left out.
QVector<int> Anios(Connection& con);

// Items read for the grid: their rows, by key, values as plain text and
// NULL as "", and each item's stored columns as read, by key, which a save
// over the item and its delete compare with the stored row.
struct Lectura {
    QVector<Fila> filas;
    struct Bien {
        Fila fila;
        FilaCargada guardado;
    };
    QHash<qint64, Bien> cargadas;
    // Items among them whose rows are still new to the window: a save whose
    // answer was lost inserted them, and was found stored with the grid
    // changed since. Like a new row, such an item takes the type selected
    // when the grid is saved.
    QSet<qint64> nuevas;
    // Whether the row is a stored item as it was loaded: nothing typed
    // into it.
    bool sinCambios(const Fila& f) const;
};
Lectura DelAnio(Connection& con, int anio, int tipo);
// Items of the type, of every year, whose description contains the text
// (an empty text: all of them), whatever the case; % and _ are wildcards.
Lectura PorDescripcion(Connection& con, const QString& texto, int tipo);
// Items of the type, of every year, whose number is the text or matches it
// as a pattern, whatever the case; an empty text finds nothing.
Lectura PorNumero(Connection& con, const QString& texto, int tipo);

// Why the rows cannot be saved: the row (index in the rows given), the
// column to correct and the message.
struct Falla {
    int fila;
    Columna columna;
    QString mensaje;
};
// Checks every row that has an inventory number and is not as `cargadas`
// loaded it, in order: "Cantidad" a number, "Valor" an amount within the
// limit (Limites::kImporte) or empty, "Año" a four-digit year, and no text
// wider than its column.
std::optional<Falla> Revisa(const QVector<Fila>& filas, const Lectura& cargadas);

// Whether saving the rows gives any of them the type selected: a new row
// (with a number and no key), or an item still new to the window
// (Lectura::nuevas).
bool TomanElTipo(const QVector<Fila>& filas, const Lectura& cargadas);

// Saves, in one transaction, the rows that have an inventory number and
// that the user typed or changed: a row without a key (or "0") is inserted
// as a new item of `tipoNuevas`, the type selected when saving; a row with
// a key whose texts differ from those `cargadas` loaded rewrites its item,
// which keeps the type it is stored under, unless it is still new to the
// window (Lectura::nuevas): that one takes `tipoNuevas`, and is rewritten
// for it alone when it is of another type. A row as it was loaded is
// neither compared nor written. Every saved row takes the year of its "Año"
// cell. An empty "Valor" is stored as NULL. The rows must have passed
// Revisa. A failure writes nothing. An item is rewritten only while it is
// as loaded: one another workstation changed or deleted meanwhile stops
// the save, naming the item, and nothing is written. Made through
// `incierta` (GrabacionIncierta::graba), which keeps, when the answer to the
// commit is lost, the save's transaction and what it wrote (Escritas).
struct Escritas {
    QHash<int, qint64> filas;   // index of each row written in the rows given -> its item's key
    Lectura leidas;             // those items as the save left them, read inside its transaction
    QSet<qint64> nuevas;        // those that are new rows to the window: inserted, or still new
};
void Guarda(Connection& con, const QVector<Fila>& filas, int tipoNuevas, const Lectura& cargadas,
            GrabacionIncierta* incierta = nullptr);

// What the user reads when a save whose answer was lost is found stored.
inline const QString kRegistro = QStringLiteral("Los bienes");
inline const QString kQuedoGrabados = QuedoGrabado(kRegistro, Genero::MasculinoPlural);

// What another workstation did since to each item a save wrote, by key:
// the item now against the copy the save noted (Escritas::leidas). Read in
// a transaction of its own that writes nothing.
QHash<qint64, EstadoFila> EstadoDesdeGrabado(Connection& con, const Escritas& escritas);

// The stored item of that key as the grid loaded it ("El bien INV-0102"):
// what its delete (Registros::EliminaConPregunta) and a save over it
// compare with the stored row.
Registros::RenglonCargado BienCargado(qint64 id, const Lectura& lectura);

// The carry-forward: the items of the type of the year in process
// (ParametroCont.MesActivoInicio), or, when that year has none, of the year
// given from the window's year list, as new rows (no key) whose "Año" is
// the new year. Without a parameter row, a month in process or (when it is
// needed) a list year it fails with its description.
QVector<Fila> Arrastre(Connection& con, int tipo, const QString& anioNuevo, std::optional<int> anioLista);

} // namespace Bienes
