#include "MovCuentaImpreso.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "statements/MovimientosCuenta.h"

namespace MovCuentaImpreso {

namespace {
// Debits and credits summed apart, so that an amount stored as text is
// refused by the exact sum, never read by SQLite's arithmetic.
const QString kSumaPeriodo = QStringLiteral(
    "select sum(Transaccion.Debito) as Debitos, sum(Transaccion.Credito) as Creditos "
    "from Partida inner join Transaccion on Partida.PartSequencial = Transaccion.PartSequencial "
    "where Transaccion.CtaContable like ? escape '\\' and Partida.FechaPartida between ? and ?");

Money saldo(const Recordset& rs) { return rs.money(QStringLiteral("Debitos")) - rs.money(QStringLiteral("Creditos")); }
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
    const Money periodo = saldo(c.Execute(kSumaPeriodo, {patron, desde, hasta}));

    // The earliest line of exactly this code, of any year up to the last
    // day; the entry key, then the amounts, settle lines of the same day.
    const Recordset primera = c.Execute(
        QStringLiteral("select Transaccion.Debito, Transaccion.Credito "
                       "from Partida inner join Transaccion on Partida.PartSequencial = Transaccion.PartSequencial "
                       "where Partida.FechaPartida <= ? and Transaccion.CtaContable = ? "
                       "order by Partida.FechaPartida, Partida.PartSequencial, Transaccion.Debito, Transaccion.Credito "
                       "limit 1"),
        {hasta, cuenta.trimmed()});
    Money pie = periodo;
    if (!primera.isEOF())
        pie += primera.money(QStringLiteral("Debito")) - primera.money(QStringLiteral("Credito"));
    pie = pie.rounded(2);

    const Money aperturas = saldo(c.Execute(kSumaPeriodo + QStringLiteral(" and Partida.TipoDocumento = ?"),
                                            {patron, desde, hasta, QStringLiteral("PI")}));
    return pie - aperturas;
}

} // namespace MovCuentaImpreso
