#pragma once
#include "platform/db/Money.h"

#include <QString>

// The update of the budget module's catalogues from the ledger: the month's
// actual income of the linked income codes and the month's executed and
// available amounts of the linked expense codes, each added up its budget
// tree. A row is linked when its CtaContable is neither NULL nor blank; its
// amount is the movement of that ledger account in the budget month: from
// the closing snapshot Cierre when the ledger has closed that month (ledger
// month later than MesActivoInicioPres), from the lines of the month in
// process on exactly that account when both modules are in the same month,
// none when the budget month is later. Nothing in the program calls these
// routines yet.
//
// Each runs in one transaction on ConConta: a database error rolls
// everything back and its description is shown; the routine's own messages
// are shown after the commit. NULL amounts count 0. Codes are compared
// without trailing blanks.
namespace ModConta {

// Sets IngReal of every income code to 0, then to the ledger movement
// (credits - debits) of its account for the linked ones, then adds each
// linked row's IngReal to every ancestor through CtaIngresoMayor.
void ActualizaIngresosPresupuesto();

// Adds the amount to IngReal of the income code and of every ancestor. A
// parent that does not exist, or a walk that comes back to a code it has
// already visited, stops with "Error al actualizar cuenta: " and that code.
void AcumulaIngresoMayor(const QString& codigo, Money monto);

// Resets ComprometidoMes and EjecutadoMes to 0 and DisponibleMes to
// Disponible in every expense code; moves the ledger movement (debits -
// credits) of each linked account from DisponibleMes to EjecutadoMes of
// every code linked to it (once per account); then carries each linked
// row's month change, as read again after that (DisponibleMes - Disponible
// and EjecutadoMes), to every ancestor through CtaEgresoMayor.
void ActualizaEgresosPresupuesto();

// Adds the amounts to DisponibleMes and EjecutadoMes of the expense code and
// of every ancestor; a missing or already visited parent stops with
// "Error al actualizar mayor de: " and that code.
void AcumulaEgresoMayor(const QString& codigo, Money disponible, Money ejecutado);

} // namespace ModConta
