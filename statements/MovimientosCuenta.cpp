#include "MovimientosCuenta.h"

#include "platform/db/Connection.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

namespace MovimientosCuenta {

namespace {
const QString kApertura = QStringLiteral("PI");

// The balance before the period and the net of the period's opening-entry
// lines (the sums Debitos and Creditos of `apertura`), in cents.
Money abre(Money antes, const Recordset& apertura)
{
    if (!apertura.isEOF() && !apertura.isNull(QStringLiteral("Debitos")))
        antes += apertura.money(QStringLiteral("Debitos")) - apertura.money(QStringLiteral("Creditos"));
    return antes.rounded(2);
}
} // namespace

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
                       "Transaccion.IdTransaccion")
            .arg(neto),
        {Patron(cuenta), desde, hasta});
}

Money SaldoInicial(const QString& cuenta, const QDate& desde, const QDate& hasta)
{
    // The listed opening-entry lines stay out of the totals, so the balance
    // they bring opens the period, wherever in it they fall: the closing
    // balance is then the account's balance at the last date.
    const Money antes = Utilities::SaldoAnterior(desde, cuenta.trimmed());
    return abre(antes, deConta().ConConta.Execute(
                           QStringLiteral("select sum(Transaccion.Debito) as Debitos, sum(Transaccion.Credito) as Creditos "
                                          "from Partida inner join Transaccion on Partida.PartSequencial = "
                                          "Transaccion.PartSequencial where Transaccion.CtaContable like ? escape '\\' "
                                          "and Partida.FechaPartida between ? and ? and Partida.TipoDocumento = ?"),
                           {Patron(cuenta), desde, hasta, kApertura}));
}

Money SaldoInicialDelLibro(const QString& cuenta, const QDate& desde, const QDate& hasta)
{
    // The book's lines compared as it compares them (the code's text over
    // the length of the code without blanks), reached from the few opening
    // entries of the range through the type index, each entry's lines by
    // its key: SQLite takes the tables in the order written with "cross
    // join".
    Connection& c = deConta().ConConta;
    const Money antes = Utilities::SaldoAnterior(desde, cuenta);
    return abre(antes, c.Execute(QStringLiteral("select sum(B.Debito) as Debitos, sum(B.Credito) as Creditos "
                                                "from Partida A %1 Transaccion B on B.PartSequencial = A.PartSequencial "
                                                "where A.TipoDocumento = ? and A.FechaPartida between ? and ? "
                                                "and substr(B.CtaContable, 1, ?) = ?")
                                     .arg(c.isSqlite() ? QStringLiteral("cross join") : QStringLiteral("inner join")),
                                 {kApertura, desde, hasta, int(cuenta.trimmed().size()),
                                  Utilities::SinBlancosFinales(cuenta)}));
}

bool EsApertura(const QString& tipoDocumento) { return tipoDocumento == kApertura; }

const Money& Corrido::suma(const QString& tipoDocumento, const Money& debito, const Money& credito)
{
    if (!EsApertura(tipoDocumento)) {
        debitos += debito;
        creditos += credito;
        saldo += debito - credito;
    }
    return saldo;
}

void Totaliza(Resultado& r)
{
    r.debitos = Money();
    r.creditos = Money();
    if (!r.lineas.State())
        return;
    Recordset rs = r.lineas;   // the list's own cursor stays
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        if (EsApertura(rs.text(QStringLiteral("TipoDocumento"))))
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
