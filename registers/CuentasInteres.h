#pragma once
// The interest object codes of CTrl_FinInt: the 3-character expense-object
// codes that make a budget payment line count as loan interest. Database
// failures reach the caller as DbError.
#include "Registros.h"
#include "platform/db/FilaCargada.h"
#include "platform/db/GrabacionIncierta.h"

#include <QHash>
#include <QString>
#include <QVector>
#include <optional>

class Connection;

namespace CuentasInteres {

// Widest code a grid cell takes (the column's width).
constexpr int kLargoCodigo = 20;

// A row of the codes' grid: the stored key (0 for a row typed since the
// last load) and the code.
struct Cuenta {
    qint64 id = 0;
    QString codigo;
};

// The stored codes by key, and each one's row as read, by key: what a save
// over a code and its delete compare with the stored row.
struct Lectura {
    QVector<Cuenta> cuentas;
    QHash<qint64, FilaCargada> cargadas;
};
Lectura Carga(Connection& con);

// Why a row cannot be saved: its place in the rows given and the message.
struct Falla {
    int fila;
    QString mensaje;
};
// A code longer than the column, in the rows' order.
std::optional<Falla> Revisa(const QVector<Cuenta>& filas);

// Saves the rows in one transaction: a row with a code and no key is
// inserted; a row with a key whose code differs from the one `cargadas`
// loaded is rewritten; a row without a code, or with its code as loaded
// (blanks around it aside), writes nothing, so an erased stored code stays.
// Only after every row is written does each code keep just its row of
// lowest key, so two codes exchanged between rows both stay. Codes are kept without surrounding
// blanks. A failure writes nothing. A code is rewritten only while it is as
// loaded: one another workstation changed or deleted meanwhile stops the
// save, naming the code, and nothing is written. Made through `incierta`
// (GrabacionIncierta::graba), which keeps, when the answer to the commit is
// lost, the save's transaction and what it wrote (Escritas).
struct Escritas {
    // Index of each row written in the rows given -> the key it was written
    // under (inserted, or its own).
    QHash<int, qint64> filas;
    // Every stored code as the save left it, read inside its transaction: a
    // row written whose key is not among them went with the duplicates.
    Lectura leidas;
};
void Guarda(Connection& con, const QVector<Cuenta>& filas, const Lectura& cargadas,
            GrabacionIncierta* incierta = nullptr);

// What another workstation did since to each code a save wrote and left
// stored, by key: the code now against the copy the save noted
// (Escritas::leidas). Read in a transaction of its own that writes nothing.
QHash<qint64, EstadoFila> EstadoDesdeGrabado(Connection& con, const Escritas& escritas);

// The codes as the messages name them, and what the user reads when a save
// whose answer was lost is found stored.
inline const QString kRegistro = QStringLiteral("Las cuentas de interés");
inline const QString kQuedoGrabadas = QuedoGrabado(kRegistro, Genero::FemeninoPlural);

// The stored code of that key as the grid loaded it ("La cuenta de
// interés 741"): what its delete (Registros::EliminaConPregunta) and a save
// over it compare with the stored row.
Registros::RenglonCargado CuentaCargada(qint64 id, const Lectura& lectura);

} // namespace CuentasInteres
