#pragma once
#include "ChequesPresupuesto.h"

#include <QDate>
#include <QString>

class Connection;

// The interactive transfer of one day's budget cheque payments: the day's
// unsent 'CK' lines are listed as debits to the ledger accounts of their
// expense codes, each with an empty counterpart row of its cheque, which the
// user completes through the counterpart dialog (frmTrPresEg). The entries
// are written through ChequesPresupuesto::GeneraPartidas: one per cheque
// number, a line per row whose debit or credit is not zero. The window
// frmImpFromPres runs these steps and shows what they answer.
namespace ChequesDelDia {

inline const QString kFechaIncorrecta = QStringLiteral("Debe ingresar una fecha correcta.");
inline const QString kConfirmacion = QStringLiteral("Realmente desea generar estos asientos contables...?");
inline const QString kTituloConfirmacion = QStringLiteral("Cuidado..!");
inline const QString kGenerados = QStringLiteral("Asientos han sido generados exitosamente...!");

// The search of one day. Every row of `movimientos.filas` is a
// ChequesPresupuesto::Fila: a budget line (banco false: `cuenta` the mapped
// account, `debito` its AmpliaPresEg, no credit) or the counterpart row made
// for it (banco true: `cuenta` empty, no debit, credit 0; it carries the
// line's movement, date, cheque number and description). Rows come by
// cheque number (without trailing blanks), the budget lines of a cheque
// before its counterparts, each group in the order read.
//
// `movimientos.cheques` are the movements whose lines are listed, handed
// over on condition that they are still unsent; `movimientos.otros` every
// other movement of the day not yet handed over, whatever its type, lines
// or not, handed over with them.
struct Busqueda {
    QDate dia;                                  // the day searched
    bool completa = false;                      // ran to its end (it may have found nothing)
    QString mensaje;                            // why it stopped, or that it found nothing
    ChequesPresupuesto::Busqueda movimientos;   // hecha = completa; empty when it stopped
};

// A search of `dia`; a line whose expense code has no ledger account (no
// CatalogoEgreso row, an empty or NULL CtaContable) stops it with
// ChequesPresupuesto::MensajeSinCuentaEgreso and lists nothing. Database
// errors reach the caller.
Busqueda BuscaMovimientos(Connection& con, const QDate& dia);

} // namespace ChequesDelDia
