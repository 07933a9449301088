#pragma once
// The largest amounts the program takes, in one place. Every box that takes
// an amount refuses one past its limit, either way, with the same kind of
// message ("El valor de la transacción es demasiado grande. El máximo es
// 999,999,999,999.99."); the checks of the saves use these figures, and the
// README names them.
//
// Why these figures: every amount ends up in a workbook, where a number
// keeps fifteen significant digits and the spreadsheet adds up the figures
// of a sheet in binary floating point. Below a trillion (twelve integer
// digits and the cents) the sum of a few dozen amounts still comes out right
// to the cent. A sum the program makes that could pass what it may show is
// refused by name before anything is written: the figures of a petty-cash
// count past the amount limit, an entry's total past the fifteen digits a
// money column keeps (the database layer's own refusal).
#include "Money.h"

#include <QString>
#include <cstdint>

namespace Limites {

// Every amount typed: a debit or credit of a journal line, a petty-cash
// voucher and the fund assigned to the cash box, a loan's financed and
// disbursed amounts, the unit value of an asset.
inline constexpr Money kImporte = Money::fromRaw(9'999'999'999'999'900);

// The banknotes or coins of one denomination in a petty-cash count: even
// every box at its limit leaves the cash counted (688.88 times it) below the
// amount limit.
inline constexpr int64_t kBilletes = 999'999'999;

// Every figure a petty-cash count adds up: the vouchers, the total of cash
// and vouchers, the difference against the fund.
inline constexpr Money kSumaArqueo = kImporte;

// The largest amount with cents a money column keeps exactly (fifteen
// significant digits, what SQLite's REAL gives back): the database layer
// refuses anything with more digits, whatever its origin (a total, an
// amount another module wrote).
inline constexpr Money kGuardadoConCentavos = Money::fromRaw(99'999'999'999'999'900);

// Past the limit, either way.
inline bool Excede(Money m, Money maximo) { return m > maximo || m < -maximo; }
inline bool Excede(int64_t n, int64_t maximo) { return n > maximo || n < -maximo; }

// A limit as the messages and the README write it: "999,999,999,999.99",
// "999,999,999".
QString Cifra(Money maximo);
QString Cifra(int64_t maximo);

// "<que> es demasiado grande. El máximo es <maximo>."
QString DemasiadoGrande(const QString& que, const QString& maximo);
inline QString DemasiadoGrande(const QString& que, Money maximo) { return DemasiadoGrande(que, Cifra(maximo)); }

} // namespace Limites
