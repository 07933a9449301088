#pragma once
#include "platform/sheet/Range.h"

class Connection;

// The cell formatting every report workbook and the petty-cash count sheet
// share, and the check that opens every report workbook. Each routine formats the range it is given and nothing else; a later
// call on the same cells wins over an earlier one for the borders or the fill
// it sets. Errors of the workbook layer reach the caller.
namespace Inicio {

// Thin continuous lines in the automatic colour on the four outer edges and
// on every inside line, no diagonals.
void BordesTodos(sheet::Range rango);

// Thin continuous lines in the automatic colour on the four outer edges; the
// inside lines are cleared, no diagonals.
void BordesContorno(sheet::Range rango);

// Solid fill in the theme's accent 1 lightened by the tint the spreadsheet
// stores for its 80 % step (0.799981688894314): #DCE6F1 under the theme our
// files carry.
void SombreaRango(sheet::Range rango);

// Whether the municipality's row (Parametro) is there: without it a report
// workbook stays empty. Database errors reach the caller.
bool HayMunicipio(Connection& con);

} // namespace Inicio
