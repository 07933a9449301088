/*
 * Looks up the account's name by its exact code and composes the message shown when the period has
 * no movements.
 */
#include "MovCuentaImpreso.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace MovCuentaImpreso {

std::optional<QString> NombreCuenta(Connection& c, const QString& cuenta)
{
    const Recordset rs =
        c.Execute(QStringLiteral("select NombreCta from Catalogo where CtaContable = ?"), {cuenta.trimmed()});
    if (rs.isEOF())
        return std::nullopt;
    return rs.text(QStringLiteral("NombreCta"));
}

QString SinMovimientos(const QString& cuenta, const QString& desde, const QString& hasta)
{
    return QStringLiteral("La cuenta %1 no tiene movimientos en el período del %2 al %3.")
        .arg(cuenta.trimmed(), desde, hasta);
}

} // namespace MovCuentaImpreso
