#pragma once
// What the three registers (loans, interest codes, assets) share: how a
// stored value is shown as plain text, how typed numbers and search texts
// are read and how a refused value is reported.
#include "platform/db/Money.h"

#include <QString>
#include <QVariant>
#include <optional>

namespace Registros {

// A stored value as a field or cell shows it: an amount grouped by
// thousands with two decimals, all it has when more ("1,250,000.00",
// "12.3456"); other numbers without grouping or trailing zeros ("125.5",
// "80"); dates "dd/mm/yyyy"; NULL as "".
QString TextoCampo(const QVariant& valor);

// A decimal number as typed with a point: an optional sign, digits and
// decimals, blanks around; no thousands separator ("1,5" is refused).
std::optional<double> LeeDecimal(const QString& texto);

// An amount as typed: an optional sign, digits with or without thousands
// commas (every group of three), a point and at most four decimals.
std::optional<Money> LeeMonto(const QString& texto);
// Written as an amount, but past the limit (Limites::kImporte) either way,
// however many digits it has: to be refused with ValorExcesivo.
bool MontoExcesivo(const QString& texto);

// The user's own LIKE pattern: typed % and _ stay wildcards; the escape
// character stands for itself (statements say ESCAPE '\').
QString PatronUsuario(const QString& texto);
// A search for what contains the text, % and _ still wildcards.
QString PatronContiene(const QString& texto);

// 'Valor no válido en "<campo>": <texto>'; a grid row (from 1) is named
// after the field. With nothing typed (blanks only): 'Debe ingresar un valor
// en "<campo>".'.
QString ValorNoValido(const QString& campo, const QString& texto, int fila = 0);

// 'El valor de "<campo>" es demasiado grande. El máximo es
// 999,999,999,999.99.' for an amount past the limit (Limites::kImporte); a
// grid row (from 1) is named after the field.
QString ValorExcesivo(const QString& campo, int fila = 0);

// The description of a failure of the data layer (or any other).
QString Descripcion(const std::exception& e);

} // namespace Registros
