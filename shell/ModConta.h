#pragma once
#include "platform/db/Money.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>

class Connection;

// Accounting routines shared by the subsystems.
namespace ModConta {

// Writes "Mes en Proceso: " and the month in process, read afresh from
// ParametroCont, into the first panel of the main window's status bar.
// Errors (no parameter row, no month) reach the caller.
void MuestraMesEnProceso();

// The balance (debits minus credits) of the lines dated in the range whose
// account code begins with the prefix; 0 when no line matches.
Money SaldoPorPrefijo(const QDate& desde, const QDate& hasta, const QString& prefijo);

// The same balance for many account codes at once: one pass over the lines
// of the range, then each code takes the sum of the line accounts it is a
// prefix of.
QMap<QString, Money> SaldosPorPrefijo(Connection& c, const QDate& desde, const QDate& hasta, const QStringList& codigos);

} // namespace ModConta
