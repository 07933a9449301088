#pragma once
// The balance of one account code in the month in process: the computation
// behind the window "Consulta de Saldos" (frmConsultaSaldo). Reads only.
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <optional>

class Connection;

namespace ConsultaSaldo {

struct Resultado {
    QString nombre;
    Money saldoAnterior;   // debits minus credits before the month, all years, every account type
    Money debitos;         // the month's debits
    Money creditos;        // the month's credits
    Money saldoActual() const { return saldoAnterior + debitos - creditos; }
};

// The account's name: from 2014 on (by the year of `mesFin`) the name the
// code had in earlier years, Proyecto of the first Proyectos row (lowest
// IdProy) whose CtaEgreso is the code, when there is one; otherwise the
// chart's NombreCta. nullopt when neither has the code. The code is compared
// without surrounding blanks.
std::optional<QString> NombreCuenta(Connection& c, const QString& cuenta, const QDate& mesFin);

// The name and the sums of every line whose code begins with the code
// (without surrounding blanks): the month from `mesInicio` to `mesFin`, both
// included, and everything before `mesInicio`. Posted or not, opening
// entries included; no sign is flipped. nullopt when the code names no
// account. Errors reach the caller.
std::optional<Resultado> Calcula(Connection& c, const QString& cuenta, const QDate& mesInicio, const QDate& mesFin);

} // namespace ConsultaSaldo
