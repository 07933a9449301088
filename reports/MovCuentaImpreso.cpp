#include "MovCuentaImpreso.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "statements/MovimientosCuenta.h"

namespace MovCuentaImpreso {

namespace {
const QString kSumaPeriodo = QStringLiteral(
    "select sum(Transaccion.Debito - Transaccion.Credito) as Saldo "
    "from Partida inner join Transaccion on Partida.PartSequencial = Transaccion.PartSequencial "
    "where Transaccion.CtaContable like ? escape '\\' and Partida.FechaPartida between ? and ?");
} // namespace

std::optional<QString> NombreCuenta(Connection& c, const QString& cuenta)
{
    const Recordset rs =
        c.Execute(QStringLiteral("select NombreCta from Catalogo where CtaContable = ?"), {cuenta.trimmed()});
    if (rs.isEOF())
        return std::nullopt;
    return rs.text(QStringLiteral("NombreCta"));
}

Money SaldoPie(Connection& c, const QString& cuenta, const QDate& desde, const QDate& hasta)
{
    const QString patron = MovimientosCuenta::Patron(cuenta);
    const Money periodo = c.Execute(kSumaPeriodo, {patron, desde, hasta}).money(QStringLiteral("Saldo"));

    // The earliest line of exactly this code, of any year up to the last
    // day; the entry key, then the amounts, settle lines of the same day.
    const Recordset primera = c.Execute(
        QStringLiteral("select Transaccion.Debito - Transaccion.Credito as Saldo "
                       "from Partida inner join Transaccion on Partida.PartSequencial = Transaccion.PartSequencial "
                       "where Partida.FechaPartida <= ? and Transaccion.CtaContable = ? "
                       "order by Partida.FechaPartida, Partida.PartSequencial, Transaccion.Debito, Transaccion.Credito "
                       "limit 1"),
        {hasta, cuenta.trimmed()});
    Money saldo = periodo;
    if (!primera.isEOF())
        saldo += primera.money(QStringLiteral("Saldo"));
    saldo = saldo.rounded(2);

    const Money aperturas = c.Execute(kSumaPeriodo + QStringLiteral(" and Partida.TipoDocumento = ?"),
                                      {patron, desde, hasta, QStringLiteral("PI")})
                                .money(QStringLiteral("Saldo"));
    return saldo - aperturas;
}

} // namespace MovCuentaImpreso
