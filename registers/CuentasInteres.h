#pragma once
// The interest object codes of CTrl_FinInt: the 3-character expense-object
// codes that make a budget payment line count as loan interest. Database
// failures reach the caller as DbError.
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

// The stored codes by key.
QVector<Cuenta> Carga(Connection& con);

// Why a row cannot be saved: its place in the rows given and the message.
struct Falla {
    int fila;
    QString mensaje;
};
// A code longer than the column, in the rows' order.
std::optional<Falla> Revisa(const QVector<Cuenta>& filas);

// Saves the rows in one transaction: a row with a code is inserted (no key,
// or a key whose row has gone meanwhile) or rewritten (with its key); a row
// without a code writes nothing, so an
// erased stored code stays. Only after every row is written does each code
// keep just its row of lowest key, so two codes exchanged between rows both
// stay. Codes are kept without surrounding blanks. A failure writes nothing.
// A stored code is rewritten only while it is as `cargadas` (the codes as
// the grid loaded them) has it: one another workstation changed meanwhile
// stops the save, DbRowChanged naming the code, and nothing is written.
void Guarda(Connection& con, const QVector<Cuenta>& filas, const QVector<Cuenta>& cargadas);

bool Existe(Connection& con, qint64 id);
// Deletes the code of that key; the rows touched (0: it was gone already).
int Elimina(Connection& con, qint64 id);

} // namespace CuentasInteres
