#include "NombreCuentaAnterior.h"

#include "platform/db/Connection.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

namespace {
// The first year whose lines use the chart's own names.
constexpr int kPrimerAnioCatalogo = 2013;
} // namespace

bool UsaNombreAnterior(const QDate& fechaPartida)
{
    return fechaPartida.isValid() && fechaPartida.year() < kPrimerAnioCatalogo;
}

QString NombreCuentaAnterior(Connection& con, const QDate& fechaPartida, const QString& cuenta,
                             const QString& nombreCta)
{
    if (!UsaNombreAnterior(fechaPartida))
        return nombreCta;
    // Codes are stored right-trimmed; a line's code may still carry blanks.
    const QString codigo = Utilities::SinBlancosFinales(cuenta);
    // Several rows may name the same code: the oldest one wins, so the
    // name does not depend on the order the server happens to return.
    const QVariant proyecto = con.scalar(
        QStringLiteral("SELECT Proyecto FROM Proyectos WHERE CtaEgreso = ? ORDER BY IdProy LIMIT 1"), {codigo});
    if (proyecto.isNull() || !proyecto.isValid())
        return nombreCta;
    return proyecto.toString();
}

QString NombreCuentaAnterior(const QDate& fechaPartida, const QString& cuenta, const QString& nombreCta)
{
    return NombreCuentaAnterior(deConta().ConConta, fechaPartida, cuenta, nombreCta);
}

QString NombresAnteriores::nombre(Connection& con, const QDate& fechaPartida, const QString& cuenta,
                                  const QString& nombreCta)
{
    if (!UsaNombreAnterior(fechaPartida))
        return nombreCta;
    auto it = nombres_.constFind(cuenta);
    if (it == nombres_.cend())
        it = nombres_.insert(cuenta, NombreCuentaAnterior(con, fechaPartida, cuenta, nombreCta));
    return it.value();
}
