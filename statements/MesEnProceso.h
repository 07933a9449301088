#pragma once
// The month in process of ParametroCont as the statement windows and reports
// read it: afresh at every opening, refresh or first lay-out, so that a
// closing done meanwhile shows.
#include "shell/MesActivo.h"

#include <QString>
#include <optional>

namespace Estados {

// Its fin may be empty.
using Mes = ModConta::MesActivo;

// nullopt without a parameter row or when MesActivoInicio is not a date.
// Errors reach the caller.
std::optional<Mes> MesEnProceso(Connection& c);

// The message of a statement window or report without its month.
inline const QString kSinParametros = QStringLiteral("No existen parametros definidos, para esta compañia");

// The month in process as a report's period line names it ("Marzo del
// 2026"); DbError (kSinParametros) without it.
QString NombreMesEnProceso(Connection& c);

} // namespace Estados
