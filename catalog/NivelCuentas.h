#pragma once

// The depth of every account in the account tree (Catalogo.NivelCuenta),
// brought up to date for the whole chart at once. The account window writes
// 0 for a new account and never touches the depth again; this is the one
// place that puts it right.
namespace ModConta {

// Rewrites NivelCuenta of the whole chart: 1 for an account without a
// parent, the parent's depth plus one otherwise. Every depth is worked out
// in memory from the parent codes, so one run is right whatever the order
// of the codes, and the changed depths are written in one transaction: a
// failure writes nothing.
//
// An account whose parent is not in the chart shows "Error 202: Cuenta de
// mayor <parent> no encontrada..!" and keeps its level; its children count
// from that level. Accounts whose parents lead round in a loop keep their
// levels too (one message per loop), and accounts under a loop count from
// the level of the loop's account they hang from.
//
// Shows the hourglass while it runs; reports errors in message boxes and
// never raises one to its caller.
void CalculaNivelCuentas();

} // namespace ModConta
