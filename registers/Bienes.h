#pragma once
// The yearly register of movable and immovable assets (table Inventario):
// the years it holds, the items of a year and type, the searches, the save
// of the inventory grid and the carry-forward of a year's items into a new
// year. Database failures reach the caller as DbError.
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

// Items as grid rows, by key; values as plain text, NULL as "".
QVector<Fila> DelAnio(Connection& con, int anio, int tipo);
// Items of the type, of every year, whose description contains the text
// (an empty text: all of them), whatever the case; % and _ are wildcards.
QVector<Fila> PorDescripcion(Connection& con, const QString& texto, int tipo);
// Items of the type, of every year, whose number is the text or matches it
// as a pattern, whatever the case; an empty text finds nothing.
QVector<Fila> PorNumero(Connection& con, const QString& texto, int tipo);

// Why the rows cannot be saved: the row (index in the rows given), the
// column to correct and the message.
struct Falla {
    int fila;
    Columna columna;
    QString mensaje;
};
// Checks every row that has an inventory number, in order: "Cantidad" a
// number, "Valor" an amount within the limit (Limites::kImporte) or empty,
// "Año" a four-digit year, and no text wider than its column.
std::optional<Falla> Revisa(const QVector<Fila>& filas);

// Saves, in one transaction, every row that has an inventory number: a row
// whose key names a stored item rewrites it and keeps the type it is stored
// under, whatever type the window shows selected now; any other row is
// inserted. A new row (no key) takes `tipoNuevas`, the type selected when
// saving; a row loaded from the register whose item has since been deleted
// elsewhere is stored again under `tipoCargadas`, the type it was loaded
// under. Every saved row takes the year of its "Año" cell. An empty "Valor"
// is stored as NULL. The rows must have passed Revisa. A failure writes
// nothing. A stored item is rewritten only while it is as `cargadas` (the
// rows as the grid loaded them) has it: one another workstation changed
// meanwhile stops the save, DbRowChanged naming the item, and nothing is
// written.
void Guarda(Connection& con, const QVector<Fila>& filas, int tipoNuevas, int tipoCargadas,
            const QVector<Fila>& cargadas);

bool Existe(Connection& con, qint64 id);
// Deletes the item of that key; the rows touched (0: it was gone already).
int Elimina(Connection& con, qint64 id);

// The carry-forward: the items of the type of the year in process
// (ParametroCont.MesActivoInicio), or, when that year has none, of the year
// given from the window's year list, as new rows (no key) whose "Año" is
// the new year. Without a parameter row, a month in process or (when it is
// needed) a list year it fails with its description.
QVector<Fila> Arrastre(Connection& con, int tipo, const QString& anioNuevo, std::optional<int> anioLista);

} // namespace Bienes
