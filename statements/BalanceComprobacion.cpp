#include "BalanceComprobacion.h"

#include "platform/db/Connection.h"
#include "shell/ModConta.h"

#include <QStringList>

namespace BalanceComprobacion {

namespace {
// The three windows of the grouped sums, in this order.
enum Ventana { DelMes = 0, AntesEnElAnio = 1, AniosAnteriores = 2 };

bool reiniciaEnEnero(const QString& code)
{
    return code.startsWith(QLatin1Char('4')) || code.startsWith(QLatin1Char('5'));
}

// The account that carries the result of earlier years, without its
// surrounding blanks; empty without a parameter row or without the account.
QString cuentaResultadoNeto(Connection& c)
{
    const Recordset rs = c.Execute(QStringLiteral("select CtaResultadoNeto from ParametroCont"));
    return rs.isEOF() ? QString() : rs.text(QStringLiteral("CtaResultadoNeto")).trimmed();
}

// What the income and expense accounts leave behind when they start the
// year at 0: the balance of every line before the year whose code begins
// "4" or "5".
Money resultadoAniosAnteriores(const ModConta::SumasPorCuenta& porCuenta)
{
    Money r;
    for (int i = 0; i < porCuenta.cuentas.size(); ++i)
        if (reiniciaEnEnero(porCuenta.cuentas[i]))
            r += porCuenta.at(i, AniosAnteriores).saldo();
    return r;
}
} // namespace

std::optional<QVector<Fila>> Calcula(Connection& c, const QDate& mes, int nivel, const Avance& avance)
{
    const QDate inicio(mes.year(), mes.month(), 1);
    const QDate fin = inicio.addMonths(1).addDays(-1);
    const QDate inicioAnio(inicio.year(), 1, 1);
    auto sigue = [&avance](int paso, const QString& texto) { return !avance || avance(paso, texto); };

    Recordset cuentas = c.Execute(QStringLiteral("select NivelCuenta, CtaContable, NombreCta from Catalogo "
                                                 "where NivelCuenta <= ? order by CtaContable"),
                                  {nivel});
    QVector<Fila> filas;
    QStringList codigos;
    filas.reserve(cuentas.RecordCount());
    for (; !cuentas.isEOF(); cuentas.MoveNext()) {
        Fila f;
        f.NivelCuenta = int(cuentas.integer(QStringLiteral("NivelCuenta")));
        f.CtaContable = cuentas.text(QStringLiteral("CtaContable"));
        f.NombreCta = cuentas.text(QStringLiteral("NombreCta"));
        filas << f;
        codigos << f.CtaContable;
    }
    if (filas.isEmpty())
        return filas;
    const QString neto = cuentaResultadoNeto(c);

    if (!sigue(1, kPasoSumando))
        return std::nullopt;
    // Disjoint windows: the month, the year before the month (empty in
    // January) and every earlier year. The previous balance of an account
    // is the second alone or the second and third together.
    const QVector<ModConta::VentanaFechas> ventanas = {
        {inicio, fin}, {inicioAnio, inicio.addDays(-1)}, {QDate(), inicioAnio.addDays(-1)}};
    const std::optional<ModConta::SumasPorCuenta> porCuenta = ModConta::SumaPorCuentaYVentana(
        c, ventanas, ModConta::SigueMientras(avance));
    if (!porCuenta)
        return std::nullopt;

    if (!sigue(2, kPasoAcumulando))
        return std::nullopt;
    const auto sumas = ModConta::AcumulaPorPrefijo(*porCuenta, codigos);
    const Money anteriores = resultadoAniosAnteriores(*porCuenta);
    for (Fila& f : filas) {
        const QVector<ModConta::DebitoCredito> s = sumas.value(f.CtaContable, QVector<ModConta::DebitoCredito>(3));
        f.DebitoMensual = s[DelMes].debito;
        f.CreditoMensual = s[DelMes].credito;
        f.SaldoAnterior = s[AntesEnElAnio].saldo();
        const QString code = f.CtaContable.trimmed();
        if (!reiniciaEnEnero(code))
            f.SaldoAnterior += s[AniosAnteriores].saldo();
        // The earlier years' result as a line of the net-result account
        // dated before the year: that account and every code it begins with
        // collect it, so the balance columns still add up to 0.
        if (!code.isEmpty() && neto.startsWith(code))
            f.SaldoAnterior += anteriores;
        f.Saldo = f.SaldoAnterior + f.DebitoMensual - f.CreditoMensual;
    }
    if (!sigue(3, QString()))
        return std::nullopt;
    return filas;
}

Vista VistaDeVentana(const QVector<Fila>& filas)
{
    Vista v;
    for (const Fila& f : filas) {
        if (f.NivelCuenta == 1) {
            v.debitos += f.DebitoMensual;
            v.creditos += f.CreditoMensual;
        }
        if (!f.DebitoMensual.isZero() || !f.CreditoMensual.isZero())
            v.movidas << f;
    }
    return v;
}

Recordset ComoRecordset(const QVector<Fila>& filas)
{
    Recordset rs = Recordset::inMemory(
        {"NivelCuenta", "CtaContable", "NombreCta", "DebitoMensual", "CreditoMensual", "SaldoAnterior", "Saldo"});
    for (const Fila& f : filas)
        rs.appendRow({f.NivelCuenta, f.CtaContable, f.NombreCta, QVariant::fromValue(f.DebitoMensual),
                      QVariant::fromValue(f.CreditoMensual), QVariant::fromValue(f.SaldoAnterior),
                      QVariant::fromValue(f.Saldo)});
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    return rs;
}

} // namespace BalanceComprobacion
