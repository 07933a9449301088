#include "MovimientosCuenta.h"

#include "platform/db/Connection.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

namespace MovimientosCuenta {

namespace {
const QString kApertura = QStringLiteral("PI");
}

QString Patron(const QString& cuenta)
{
    QString code = cuenta.trimmed();
    return code.replace(QLatin1Char('\\'), QStringLiteral("\\\\")) + QLatin1Char('%');
}

Recordset Lineas(Connection& c, const QString& cuenta, const QDate& desde, const QDate& hasta)
{
    // The net by the exact subtraction: an amount stored as text is refused
    // naming its line, never read by SQLite's arithmetic as its first digits.
    // The net is only read, so a line whose debit and credit differ by more
    // significant digits than a stored amount may have still lists, with its
    // net exact: SQLite's exact_difference hands it back as text where the
    // addition that writes totals refuses it; PostgreSQL subtracts NUMERIC
    // exactly.
    const QString neto = c.isSqlite() ? QStringLiteral("exact_difference(Transaccion.Debito, Transaccion.Credito)")
                                      : QStringLiteral("Transaccion.Debito - Transaccion.Credito");
    return c.Execute(
        QStringLiteral("select Partida.NumPartida, Partida.TipoDocumento, Partida.NumDocumento, "
                       "Partida.DescripcionPartida, Partida.FechaPartida, Transaccion.Debito, Transaccion.Credito, "
                       "%1 as Saldo "
                       "from Partida inner join Transaccion on Transaccion.PartSequencial = Partida.PartSequencial "
                       "where Transaccion.CtaContable like ? escape '\\' and Partida.FechaPartida between ? and ? "
                       "order by Partida.FechaPartida, Partida.PartSequencial, Transaccion.CtaContable, "
                       "Transaccion.Debito, Transaccion.Credito")
            .arg(neto),
        {Patron(cuenta), desde, hasta});
}

Money SaldoInicial(const QString& cuenta, const QDate& desde, const QDate& hasta)
{
    // The listed opening-entry lines stay out of the totals, so the balance
    // they bring opens the period, wherever in it they fall: the closing
    // balance is then the account's balance at the last date.
    Money saldo = Utilities::SaldoAnterior(desde, cuenta.trimmed());
    Recordset rs = deConta().ConConta.Execute(
        QStringLiteral("select sum(Transaccion.Debito) as Debitos, sum(Transaccion.Credito) as Creditos "
                       "from Partida inner join Transaccion on Partida.PartSequencial = Transaccion.PartSequencial "
                       "where Transaccion.CtaContable like ? escape '\\' and Partida.FechaPartida between ? and ? "
                       "and Partida.TipoDocumento = ?"),
        {Patron(cuenta), desde, hasta, kApertura});
    if (!rs.isEOF() && !rs.isNull(QStringLiteral("Debitos")))
        saldo += rs.money(QStringLiteral("Debitos")) - rs.money(QStringLiteral("Creditos"));
    return saldo.rounded(2);
}

void Totaliza(Resultado& r)
{
    r.debitos = Money();
    r.creditos = Money();
    if (!r.lineas.State())
        return;
    Recordset rs = r.lineas;   // the list's own cursor stays
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        if (rs.text(QStringLiteral("TipoDocumento")) == kApertura)
            continue;
        r.debitos += rs.money(QStringLiteral("Debito"));
        r.creditos += rs.money(QStringLiteral("Credito"));
    }
}

Resultado Calcula(const QString& cuenta, const QDate& desde, const QDate& hasta)
{
    Resultado r;
    r.lineas = Lineas(deConta().ConConta, cuenta, desde, hasta);
    r.saldoAnterior = SaldoInicial(cuenta, desde, hasta);
    Totaliza(r);
    return r;
}

} // namespace MovimientosCuenta
