#pragma once
// The month in process as the parameter row holds it, read afresh at every
// call, so that a month closed while a window stayed open shows at its next
// reading.
#include <QDate>
#include <optional>

class Connection;

namespace ModConta {

struct MesActivo {
    QDate inicio;   // MesActivoInicio
    QDate fin;      // MesActivoFin
};

// MesActivoInicio and MesActivoFin of ParametroCont; nullopt when the table
// has no row. A bound held as NULL (or not a date) is an invalid date: each
// caller says what that means for it. Errors reach the caller.
std::optional<MesActivo> LeeMesActivo(Connection& c);

} // namespace ModConta
