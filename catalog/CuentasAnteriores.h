#pragma once
// The names of prior-year account codes as the window FrmIng lists and
// saves them: rows of the budget module's Proyectos table marked TpoMod 2
// (the rows of any other TpoMod belong to the budget module and are never
// written or deleted here). The names the entry lines take from them are in
// NombreCuentaAnterior.h. Database failures reach the caller as DbError.
#include "platform/db/FilaCargada.h"
#include "platform/db/GrabacionIncierta.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

class Connection;

namespace CuentasAnteriores {

// The rows this window owns, and the year they are stamped with.
constexpr int kTpoMod = 2;
constexpr int kAnio = 2013;

// Widest texts the columns take.
constexpr int kLargoCuenta = 30;
constexpr int kLargoNombre = 200;

// The columns of the grid, as texts: the key ("" on a line never saved),
// the account code and its name.
enum Columna { Id, Cuenta, Nombre, kColumnas };
using Fila = std::array<QString, kColumnas>;

// Lines read for the grid, and each stored line's columns as read, by key:
// what a save over it and its delete compare with the stored row.
struct Lectura {
    QVector<Fila> filas;
    QHash<qint64, FilaCargada> cargadas;
    // Whether the line is a stored one shown as it was read: nothing typed
    // into it, so a save leaves it as it is stored.
    bool sinCambios(const Fila& f) const;
};
// Every prior-year name, by code.
Lectura Todas(Connection& con);
// The names whose code matches the text: exactly, unless % or _ are typed.
Lectura PorCuenta(Connection& con, const QString& texto);
// The names that contain the text, whatever the case, taken literally.
Lectura PorNombre(Connection& con, const QString& texto);

// The first line to be saved whose text is wider than its column: the line
// (index in the lines given), the column and the message.
struct Falla {
    int fila;
    Columna columna;
    QString mensaje;
};
std::optional<Falla> Revisa(const QVector<Fila>& filas, const Lectura& cargadas);

// Saves, in one transaction, every line with a code (kept without
// surrounding blanks, as the entry lines carry it) that is not as
// `cargadas` read it: a line without a key is inserted, a stored line
// rewritten only while it is still as read and a prior-year name. One
// changed or deleted meanwhile at another workstation stops the save,
// nothing written, naming its account (DbRowChanged, DbRowGone), its index
// in `*rechazada`. The lines must have passed Revisa. Made through
// `incierta` (GrabacionIncierta::graba), which notes what it wrote
// (Escritas) for when the answer to the commit is lost.
struct Escritas {
    QHash<int, qint64> filas;              // index of each line written -> its key
    QHash<qint64, FilaCargada> leidas;     // those rows as the save left them
};
void Guarda(Connection& con, const QVector<Fila>& filas, const Lectura& cargadas, GrabacionIncierta* incierta,
            int* rechazada = nullptr);

// What another workstation did since to each row a save wrote, by key: the
// row now against the copy the save noted (Escritas::leidas). Read in a
// transaction of its own that writes nothing.
QHash<qint64, EstadoFila> EstadoDesdeGrabado(Connection& con, const Escritas& escritas);

// A stored row as the grid shows it, from its columns as read.
Fila FilaGuardada(qint64 id, const FilaCargada& cargada);

// The stored line as the messages name it ("El nombre de la cuenta 1199"),
// and what the user reads when it was changed elsewhere.
QString Registro(const FilaCargada& cargada);
QString Modificado(const FilaCargada& cargada);

inline const QString kRegistro = QStringLiteral("Los nombres de las cuentas");
inline const QString kQuedaronGrabados = QuedoGrabado(kRegistro, Genero::MasculinoPlural);

} // namespace CuentasAnteriores
