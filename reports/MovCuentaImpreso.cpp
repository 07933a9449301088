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

} // namespace MovCuentaImpreso
