#pragma once

class Recordset;

namespace Inicio {

// Spreads the income budget code of the current row of an income-budget
// list over its four level columns, by the length of the code without
// blanks around it: 1 gives G its character, 3 gives sG characters 2-3, 6
// gives R characters 4-6, 8 gives AX characters 7-8; the other three
// columns, and all four for any other length or a NULL code, are left
// empty. Column names are matched without regard to case (lists spell them
// Sg and Ax). Only the row in memory changes; the row stays current. Errors
// (a missing column, a read-only list) reach the caller.
void SeparaNivelesIngreso(Recordset& rs);

} // namespace Inicio
