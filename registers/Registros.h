#pragma once
// What the three registers (loans, interest codes, assets) share: how a
// stored value is shown as plain text, how typed numbers and search texts
// are read, how a refused value and a row deleted elsewhere are reported,
// and the question before typing is dropped.
#include "platform/db/GrabacionIncierta.h"
#include "platform/db/FilaCargada.h"
#include "platform/db/Money.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

class Connection;
struct RejillaDeRegistros;
class QTreeWidget;
class UnsavedWork;

namespace Registros {

// A stored value as a field or cell shows it: an amount grouped by
// thousands with two decimals, all it has when more ("1,250,000.00",
// "12.3456"); other numbers without grouping or trailing zeros ("125.5",
// "80"); dates "dd/mm/yyyy"; NULL as "".
QString TextoCampo(const QVariant& valor);

// A decimal number as typed with a point: an optional sign, digits and
// decimals, blanks around; no thousands separator ("1,5" is refused).
std::optional<double> LeeDecimal(const QString& texto);

// An amount as typed: an optional sign, digits with or without thousands
// commas (every group of three), a point and at most four decimals.
std::optional<Money> LeeMonto(const QString& texto);
// Written as an amount, but past the limit (Limites::kImporte) either way,
// however many digits it has: to be refused with ValorExcesivo.
bool MontoExcesivo(const QString& texto);

// The user's own LIKE pattern: typed % and _ stay wildcards; the escape
// character stands for itself (statements say ESCAPE '\').
QString PatronUsuario(const QString& texto);
// A search for what contains the text, % and _ still wildcards.
QString PatronContiene(const QString& texto);

// 'Valor no válido en "<campo>": <texto>'; a grid row (from 1) is named
// after the field. With nothing typed (blanks only): 'Debe ingresar un valor
// en "<campo>".'.
QString ValorNoValido(const QString& campo, const QString& texto, int fila = 0);

// 'El valor de "<campo>" es demasiado grande. El máximo es
// 999,999,999,999.99.' for an amount past the limit (Limites::kImporte); a
// grid row (from 1) is named after the field.
QString ValorExcesivo(const QString& campo, int fila = 0);

// The description of a failure of the data layer (or any other).
QString Descripcion(const std::exception& e);

// A stored row of a grid register (an item, an interest code) as the grid
// loaded it: its table, key column and key, its columns as read, and the
// record as the messages name it, with its article ("El bien INV-0102").
struct RenglonCargado {
    QString tabla;
    QString clave;
    qint64 id = 0;
    FilaCargada fila;
    QString registro;
    Genero genero = Genero::Masculino;
};
// Inside the caller's open transaction: the row, read so that nothing
// changes it before the transaction ends, must be as loaded: DbRowChanged
// (ModificadoEnOtraEstacion naming the record) when another workstation
// changed it, DbRowGone with `yaNoExiste` when it deleted it.
void ExigeRenglonComoSeCargo(Connection& con, const RenglonCargado& c,
                             const QString& yaNoExiste = kRegistroYaNoExiste);
// The delete of a grid register's row by double-click
// (EliminaFilaConPregunta): the question is asked only while the stored row
// is as loaded, and the row deleted, in a transaction of its own, only
// while it still is. Whether the grid row is to go. Made through
// `incierta` (the key and `c` noted) when given.
bool EliminaConPregunta(Connection& con, const RenglonCargado& c, const QString& pregunta,
                        GrabacionIncierta* incierta = nullptr);

// A grid register's rows as the double-click deletes them (QuitaFila): the
// stored row as the grid loaded it (`cargado`) names the row and is deleted
// by EliminaConPregunta asking `pregunta`; a delete whose answer was lost
// is found by what it noted.
void BorraConPregunta(RejillaDeRegistros& r, Connection& con, const std::function<RenglonCargado(qint64 id)>& cargado,
                      const QString& pregunta);

// What another workstation did since to each row a save stored (`grabados`:
// each as that save left it), by key: the row now against that copy. Read
// in a transaction of its own that writes nothing.
QHash<qint64, EstadoFila> EstadoDesdeGrabado(Connection& con, const QList<RenglonCargado>& grabados);

// Before one of a window's own buttons or lists drops what was typed into
// it and not saved: the main window's question when the module closes over
// such work, "Hay datos sin guardar en: <ventana>.\n\nSi <accion> se
// perderán. ¿Desea continuar de todos modos?", opening on "No". True when
// nothing would be lost or "Sí" was chosen.
bool PuedeDescartar(const UnsavedWork& trabajo, const QString& ventana, const QString& accion);

// A pick in a list given up to keep what was typed: the list goes back to
// the first entry whose first column reads `texto`; with none (or no text
// given) nothing in it stays selected.
void VuelveALaEntrada(QTreeWidget* lista, const QString* texto);

} // namespace Registros
