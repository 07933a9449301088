#include "EstadoResultado.h"

#include "platform/db/Connection.h"
#include "shell/ModConta.h"

#include <QRegularExpression>
#include <QStringList>
#include <algorithm>

namespace EstadoResultado {

namespace {
constexpr int kIngresos = 40;
constexpr int kGastos = 50;

// The year before the month and the month, without opening entries: two
// stretches that share no day, read in one pass over the lines and rolled
// up by the listed codes (window 0 the year before the month, 1 the month).
// A stretch that holds no day gets nothing.
std::optional<QHash<QString, QVector<ModConta::DebitoCredito>>>
sumas(Connection& c, const QDate& inicioAnio, const QDate& finAntes, const QDate& inicioMes, const QDate& fin,
      const QStringList& codigos, const Avance& avance)
{
    const std::optional<ModConta::SumasPorCuenta> porCuenta = ModConta::SumaPorCuentaYVentana(
        c, {{inicioAnio, finAntes, true}, {inicioMes, fin, true}},
        ModConta::SigueMientras(avance));
    if (!porCuenta)
        return std::nullopt;
    return ModConta::AcumulaPorPrefijo(*porCuenta, codigos);
}

ModConta::DebitoCredito de(const QHash<QString, QVector<ModConta::DebitoCredito>>& s, const QString& code, int ventana)
{
    return s.value(code, QVector<ModConta::DebitoCredito>(2)).value(ventana);
}

QVariant dinero(const Money& m) { return QVariant::fromValue(m); }
} // namespace

std::optional<Estado> Calcula(Connection& c, const QDate& inicioMes, const QDate& fin, qint64 nivel, const Avance& avance)
{
    auto sigue = [&avance](int paso, const QString& texto) { return !avance || avance(paso, texto); };
    Estado e;
    Recordset cuentas = c.Execute(QStringLiteral("select CtaContable, NombreCta, NivelCuenta, TipoCta from Catalogo "
                                                 "where NivelCuenta <= ? and (TipoCta = ? or TipoCta = ?) "
                                                 "order by CtaContable"),
                                  {nivel, kIngresos, kGastos});
    QVector<Fila> todas;
    QStringList codigos;
    todas.reserve(cuentas.RecordCount());
    for (; !cuentas.isEOF(); cuentas.MoveNext()) {
        Fila f;
        f.CtaContable = cuentas.text(QStringLiteral("CtaContable"));
        f.NombreCta = cuentas.text(QStringLiteral("NombreCta"));
        f.NivelCuenta = int(cuentas.integer(QStringLiteral("NivelCuenta")));
        f.TipoCta = int(cuentas.integer(QStringLiteral("TipoCta")));
        todas << f;
        codigos << f.CtaContable;
    }
    e.cuentas = int(todas.size());
    if (todas.isEmpty())
        return e;

    // The year to date is the year before the month and the month: two
    // stretches that share no day, so that every line is read once and the
    // month's figures come apart. A month end before the month's start
    // leaves the month empty and ends the year there.
    const QDate inicioAnio(inicioMes.year(), 1, 1);
    const QDate finAntes = std::min(inicioMes.addDays(-1), fin);
    if (!sigue(1, kPasoAnio))
        return std::nullopt;
    const auto leidas = sumas(c, inicioAnio, finAntes, inicioMes, fin, codigos, avance);
    if (!leidas)
        return std::nullopt;
    const auto& porCodigo = *leidas;
    if (!sigue(2, kPasoMes))
        return std::nullopt;

    for (Fila& f : todas) {
        const ModConta::DebitoCredito delMes = de(porCodigo, f.CtaContable, 1);
        ModConta::DebitoCredito delAnio = de(porCodigo, f.CtaContable, 0);
        delAnio += delMes;
        // The accounts that moved stay: a sum other than 0, of the year or
        // of the month, is movement, a negative one too (equal debits and
        // credits are movement as well). One left out has only zeros, so the
        // listed rows add up to the results taken from them.
        if (delAnio.debito.isZero() && delAnio.credito.isZero() && delMes.debito.isZero() && delMes.credito.isZero())
            continue;
        f.Debito = delAnio.debito;
        f.Credito = delAnio.credito;
        f.Saldo = delAnio.saldo();
        f.SaldoMes = delMes.saldo();
        // Several level-1 accounts of one type add up, as the month's
        // posting adds them into the period's result.
        if (f.NivelCuenta == 1 && f.TipoCta == kIngresos) {
            e.ingresosAnio += f.Saldo;
            e.ingresosMes += f.SaldoMes;
        } else if (f.NivelCuenta == 1 && f.TipoCta == kGastos) {
            e.gastosAnio += f.Saldo;
            e.gastosMes += f.SaldoMes;
        }
        e.filas << f;
    }
    if (!sigue(kPasos, QString()))
        return std::nullopt;
    return e;
}

namespace {
const QStringList& camposLista()
{
    static const QStringList c = {QStringLiteral("CtaContable"), QStringLiteral("NombreCta"),
                                  QStringLiteral("NivelCuenta"), QStringLiteral("TipoCta"),
                                  QStringLiteral("DebitoMensual"), QStringLiteral("CreditoMensual"),
                                  QStringLiteral("Saldo")};
    return c;
}

QVector<QVariant> valores(const Fila& f)
{
    return {f.CtaContable, f.NombreCta, f.NivelCuenta, f.TipoCta, dinero(f.Debito), dinero(f.Credito), dinero(f.Saldo)};
}

void alPrincipio(Recordset& rs)
{
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
}
} // namespace

Recordset ComoLista(const Estado& estado)
{
    Recordset rs = Recordset::inMemory(camposLista());
    for (const Fila& f : estado.filas)
        rs.appendRow(valores(f));
    alPrincipio(rs);
    return rs;
}

Recordset ComoInforme(const Estado& estado)
{
    Recordset rs = Recordset::inMemory(camposLista() + QStringList{QStringLiteral("AcumReport"), QStringLiteral("MensualReport")});
    // Every account that moved, as the window lists it: one whose debits
    // equal its credits prints its balances of 0.
    for (const Fila& f : estado.filas) {
        // Income prints credit-positive.
        const bool ingreso = f.TipoCta == kIngresos;
        const Money acumulado = ingreso ? -f.Saldo : f.Saldo;
        const Money mensual = ingreso ? -f.SaldoMes : f.SaldoMes;
        QVector<QVariant> v = valores(f);
        v << dinero(acumulado) << dinero(mensual);
        rs.appendRow(v);
    }
    alPrincipio(rs);
    return rs;
}

Money ResultadoDelMes(const Recordset& lista)
{
    Money ingresos, gastos;
    if (!lista.State())
        return Money();
    Recordset rs = lista;   // a copy of the rows: the list's own cursor stays
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        if (rs.integer(QStringLiteral("NivelCuenta")) != 1)
            continue;
        const Money saldo = rs.money(QStringLiteral("DebitoMensual")) - rs.money(QStringLiteral("CreditoMensual"));
        const qint64 tipo = rs.integer(QStringLiteral("TipoCta"));
        if (tipo == kIngresos)
            ingresos += saldo;
        else if (tipo == kGastos)
            gastos += saldo;
    }
    return -(ingresos + gastos);
}

std::optional<qint64> NivelTecleado(const QString& texto)
{
    static const QRegularExpression entero(QStringLiteral("^-?[0-9]{1,9}$"));
    const QString t = texto.trimmed();
    if (!entero.match(t).hasMatch())
        return std::nullopt;
    return t.toLongLong();
}

} // namespace EstadoResultado
