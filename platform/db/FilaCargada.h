#pragma once
// A stored row as a window loaded it, and the check a save makes before it
// writes over that row: the row must still hold what was loaded. Otherwise
// another workstation has saved a change since, and writing over it would
// lose that change without anyone being told.
//
// The check runs inside the save's own transaction and reads the row so
// that no other save can slip in between the check and the write: on
// PostgreSQL the row stays locked (for update) until the transaction ends;
// on SQLite the transaction holds the write lock from its start.
#include "DbError.h"
#include "Recordset.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class Connection;

class FilaCargada {
public:
    FilaCargada() = default;
    // The named columns of the recordset's current row, as read; nothing
    // when the recordset stands on no row.
    FilaCargada(const Recordset& rs, const QStringList& columnas);

    bool vacia() const { return columnas_.isEmpty(); }
    const QStringList& columnas() const { return columnas_; }
    // The value loaded for the column; an invalid QVariant when not loaded.
    QVariant valor(const QString& columna) const;
    // Whether the current row of rs holds, in every loaded column, the
    // value loaded.
    bool igualA(const Recordset& rs) const;

private:
    QStringList columnas_;
    QVector<QVariant> valores_;
};

// Rows of one table a window loaded together, such as an entry's lines or a
// loan's payments: a set with no order of its own, compared as a whole.
class FilasCargadas {
public:
    FilasCargadas() = default;
    // The named columns of every row of the recordset, from its first.
    FilasCargadas(Recordset rs, const QStringList& columnas);
    // From values already read, one list per row in the order of columnas.
    FilasCargadas(const QStringList& columnas, const QVector<QVariantList>& filas);

    const QStringList& columnas() const { return columnas_; }
    qsizetype size() const { return filas_.size(); }
    // Whether the rows of rs, from its first, are the rows loaded, in any
    // order, each as many times.
    bool igualA(Recordset rs) const;

private:
    QStringList columnas_;
    QStringList filas_;   // each row as one comparable text, sorted
};

// Whether two values read from the database are the same stored value:
// money exactly (Money), dates, texts as stored (trailing blanks count),
// numbers by value, NULL only as NULL.
bool MismoValor(const QVariant& a, const QVariant& b);

// Reads rows a save is about to write over, inside the caller's open
// transaction, so that they cannot change before it ends (see above).
Recordset LeeParaCambiar(Connection& con, const QString& select, const QVariantList& params = {});

enum class EstadoFila { SinCambios, Modificada, YaNoExiste };

// Inside the caller's open transaction: reads the row of `tabla` the save
// is about to write, the one whose `clave` columns hold `valores` (no key:
// the table's only row), and compares it with what was loaded, key columns
// included when they were loaded: a loaded row of another key, or one
// without columns, counts as modified, as there is nothing to save over.
EstadoFila RevisaFila(Connection& con, const QString& tabla, const QStringList& clave, const QVariantList& valores,
                      const FilaCargada& cargada);

// Inside the caller's open transaction: reads every row of `tabla` whose
// `clave` columns hold `valores` and compares them with the rows loaded.
// There is no YaNoExiste here: no rows is a set like any other.
EstadoFila RevisaFilas(Connection& con, const QString& tabla, const QStringList& clave, const QVariantList& valores,
                       const FilasCargadas& cargadas);

// What every save over a loaded row and every delete of one does first,
// inside its own transaction: RevisaFila, and a refusal that stops the
// change (the caller's transaction rolls back): DbRowChanged with
// `modificado` (ModificadoEnOtraEstacion naming the record) when another
// workstation saved a change meanwhile, DbRowGone with `yaNoExiste` when it
// deleted the row.
void ExigeFilaComoSeCargo(Connection& con, const QString& tabla, const QStringList& clave, const QVariantList& valores,
                          const FilaCargada& cargada, const QString& modificado,
                          const QString& yaNoExiste = kRegistroYaNoExiste);

// Inside the caller's open transaction: the rows of `tabla` whose `clave`
// holds each of `valores`, which the change is about to use (the accounts
// its lines name, the type of its entry, the currency of its rate), kept
// from being deleted until the change ends. On PostgreSQL they are read for
// share: a delete reads its row for update (RevisaFila), so it waits for
// this change and then finds the use, or this change waits for the delete
// and then finds no row. On SQLite the change's write lock keeps every
// other change out already. Gives the values no row holds (deleted
// meanwhile), in the order given, each once; the caller refuses the change
// naming them.
QVariantList BloqueaParaUsar(Connection& con, const QString& tabla, const QString& clave, const QVariantList& valores);

// What the user reads when the save was refused so, naming the record:
// "La cuenta fue modificada en otra estación de trabajo después de
// cargarla; vuélvala a cargar." The record is given with its article and
// the words agree with its gender and number.
enum class Genero { Masculino, Femenino, MasculinoPlural, FemeninoPlural };
// The ending the words that agree with the record take ("o", "a", "os",
// "as": "grabad" + "as"), and whether it is plural.
QString Terminacion(Genero genero);
inline bool EsPlural(Genero genero) { return genero == Genero::MasculinoPlural || genero == Genero::FemeninoPlural; }
// The word that agrees in number with the record: EnNumero(genero, "fue",
// "fueron").
inline QString EnNumero(Genero genero, const char* singular, const char* plural)
{
    return QString::fromUtf8(EsPlural(genero) ? plural : singular);
}
QString ModificadoEnOtraEstacion(const QString& registro, Genero genero);
// And when the record was deleted meanwhile, named the same way: "La cuenta
// 51200177 ya no existe; fue eliminada en otra estación de trabajo."
QString EliminadoEnOtraEstacion(const QString& registro, Genero genero);
