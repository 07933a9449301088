#pragma once
#include "platform/db/FilaCargada.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVector>
#include <optional>

class Connection;

// What keeps the automatic budget transfer from running, for the window
// where the user completes it (FrmCtaBanco): the unsent cheque payments of
// the month in process whose bank account (MovPresEgEnc.CtaBanco, a ledger
// account) is blank, missing or not an account of the chart, and the cheque
// lines whose expense code maps to an account missing from the chart. The
// conditions are those of ChequesPresupuesto::RevisaCuentas, so every
// movement that sends the user here is listed.
namespace ChequesSinBanco {

// A cheque: the unsent 'CK' movements with lines that share a date, a
// number and a payment order (the texts as stored; NULL read as "").
struct Cheque {
    QDate fecha;       // FechaMovPresEg
    QString numero;    // ActaMovPresEg
    QString tipo;      // TipoMovPresEg
    QString orden;     // DocRefMovPresEg
    Money total;       // the sum of their lines (0 when every amount is NULL)
    // Every unsent movement of the cheque (lines or none), its key and its
    // bank account: the movements the save writes the account to, as they
    // were listed.
    FilasCargadas movimientos;
};

// A line mapped to an account missing from the chart, once per cheque,
// amount and expense code.
struct LineaSinCuenta {
    QDate fecha;
    QString numero;
    QString tipo;
    QString orden;
    std::optional<Money> monto;   // AmpliaPresEg
    QString cuentaEgreso;         // CtaEgreso
};

struct Listado {
    QString mensaje;                  // no parameter row or no period: nothing is listed
    QDate desde, hasta;               // the month in process
    QVector<Cheque> cheques;          // blank bank account (or, when none is, NULL), then not in the chart;
                                      // each cheque once, by date within each list
    QVector<LineaSinCuenta> lineas;   // by date, cheque, code
};

// The lists of the month in process. Database errors reach the caller.
Listado CargaEjecuciones(Connection& con);

struct Asignacion {
    Cheque cheque;
    QString cuenta;   // as typed
};

// Writes each typed account (trailing blanks dropped; empty writes empty)
// into the bank account of its cheque's own movements: same number, date
// and payment order, type 'CK', not yet sent. One transaction: answers ""
// when committed, else the error's description, with nothing written.
// A cheque whose movements are no longer as they were listed (an account
// written, a movement sent or added by another workstation meanwhile) is
// not written over: the answer names the cheque and nothing is written.
QString Guarda(Connection& con, const QVector<Asignacion>& asignaciones);

} // namespace ChequesSinBanco
