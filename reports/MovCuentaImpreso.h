#pragma once
// What the printed movements of one account (report kind 3) need besides
// the window's computation (MovimientosCuenta::Calcula, which gives the
// lines and every figure of the footer): the account's name. Reads only.
#include <QString>
#include <optional>

class Connection;

namespace MovCuentaImpreso {

// The name of the chart account whose code is exactly the code typed
// (surrounding blanks left out; "%" and "_" are plain characters here);
// nullopt when the chart has no such account.
std::optional<QString> NombreCuenta(Connection& c, const QString& cuenta);

// What the user is told instead of an empty report: "La cuenta 11100201 no
// tiene movimientos en el período del 01/01/2020 al 31/12/2020.", with the
// code without its surrounding blanks and the dates as typed.
QString SinMovimientos(const QString& cuenta, const QString& desde, const QString& hasta);

} // namespace MovCuentaImpreso
