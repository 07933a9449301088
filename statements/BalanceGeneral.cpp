/*
 * Computes the balance sheet rows from the chart and the entry lines. A Periodo (E and Y) comes
 * from PeriodoEnProceso or PeriodoDelMes. Calcula reads the result accounts and the listed
 * accounts, then SumaSaldosYResultados makes one windowed pass over the lines, sums it by code
 * prefix and takes the type 40 and 50 results for each window. Calcula folds those results into
 * the rows whose code is N, P or a prefix of the stored P, and turns the signs. TotalesImpresos,
 * ComoRecordset and PodaNiveles then work on the finished rows.
 */
#include "BalanceGeneral.h"

#include "MesEnProceso.h"
#include "platform/db/Connection.h"

namespace BalanceGeneral {

namespace {
// The windows of the pass, in this order. Before the year and the year
// split the lines up to E; the third holds lines after E and before Y, which
// only a period whose end falls before its own year's start can have (a
// parameter row out of order): they belong to the earlier years' result and
// to no balance.
enum Ventana { AntesDelAnio = 0, DelAnio = 1, EntreFinYAnio = 2 };

// With E = 31 Mar 2026 and Y = 1 Jan 2026, the windows are up to 31 Dec 2025, 1 Jan to 31 Mar
// 2026, and 1 Apr to 31 Dec 2025, which is empty. With E = 30 Nov 2025 and Y = 1 Jan 2026, the min
// stops the first window at E, the second is empty and the third is 1 to 31 Dec 2025.
QVector<ModConta::VentanaFechas> ventanas(const Periodo& p)
{
    const QDate antesDeY = p.inicioAnio.addDays(-1);
    return {{QDate(), std::min(antesDeY, p.fin)}, {p.inicioAnio, p.fin}, {p.fin.addDays(1), antesDeY}};
}

struct Resultados {
    QString P, N;            // trimmed
    QString prefijos[4];     // first 6, 3, 2, 1 characters of the stored P, trimmed
};

Resultados cuentasDeResultado(Connection& c)
{
    Recordset rs = c.Execute(QStringLiteral("select CtaResultadoPeriodo, CtaResultadoNeto from ParametroCont"));
    if (rs.isEOF())
        throw DbError(kSinParametros);
    Resultados r;
    const QString guardada = rs.text(QStringLiteral("CtaResultadoPeriodo"));
    r.P = guardada.trimmed();
    r.N = rs.text(QStringLiteral("CtaResultadoNeto")).trimmed();
    // Prefixes are cut from the stored value before trimming, so a stored "3101" gives "3101",
    // "310", "31" and "3". A stored value with leading blanks can give an empty prefix, which no
    // row matches because empty codes are skipped when folding.
    const int largos[4] = {6, 3, 2, 1};
    for (int i = 0; i < 4; ++i)
        r.prefijos[i] = guardada.left(largos[i]).trimmed();
    return r;
}
} // namespace

Periodo PeriodoEnProceso(Connection& c)
{
    const std::optional<Estados::Mes> mes = Estados::MesEnProceso(c);
    // Y takes the year of the month's start and E is the month's end. A missing month or an
    // invalid end throws.
    if (!mes || !mes->fin.isValid())
        throw DbError(kSinParametros);
    return {mes->fin, QDate(mes->inicio.year(), 1, 1)};
}

Periodo PeriodoDelMes(const QDate& diaDelMes)
{
    if (!diaDelMes.isValid())
        return {};
    return {QDate(diaDelMes.year(), diaDelMes.month(), diaDelMes.daysInMonth()), QDate(diaDelMes.year(), 1, 1)};
}

std::optional<Sumas> SumaSaldosYResultados(Connection& c, const Periodo& periodo, const QStringList& codigos,
                                           const Avance& avance)
{
    auto sigue = [&avance](int paso, const QString& texto) { return !avance || avance(paso, texto); };
    if (!periodo.fin.isValid() || !periodo.inicioAnio.isValid())
        throw DbError(QStringLiteral("Error 207: La fecha del balance no es válida."));

    if (!sigue(1, kPasoSaldos))
        return std::nullopt;
    const std::optional<ModConta::SumasPorCuenta> leidas = ModConta::SumaPorCuentaYVentana(
        c, ventanas(periodo),
        ModConta::SigueMientras(avance));
    if (!leidas)
        return std::nullopt;
    const ModConta::SumasPorCuenta& porCuenta = *leidas;

    if (!sigue(2, kPasoResultado))
        return std::nullopt;
    Sumas s;
    const auto porPrefijo = ModConta::AcumulaPorPrefijo(porCuenta, codigos);
    for (auto it = porPrefijo.cbegin(); it != porPrefijo.cend(); ++it) {
        // A code's balance is the first two windows together, the lines up to E. The third window,
        // after E, never reaches a row.
        ModConta::DebitoCredito hastaE = it.value().value(AntesDelAnio);
        hastaE += it.value().value(DelAnio);
        s.porCodigo.insert(it.key(), hastaE);
    }
    const QVector<ModConta::DebitoCredito> r = ModConta::SumasPorTipoCuenta(c, porCuenta, {40, 50});
    // Lines after E and before Y count in the earlier years' result but not in the accumulated
    // one, which stops at E.
    s.resultadoAnterior = r.value(AntesDelAnio).saldo() + r.value(EntreFinYAnio).saldo();
    s.resultadoDelAnio = r.value(DelAnio).saldo();
    s.resultadoAcumulado = r.value(AntesDelAnio).saldo() + r.value(DelAnio).saldo();

    if (!sigue(3, QString()))
        return std::nullopt;
    return s;
}

std::optional<QVector<Fila>> Calcula(Connection& c, const Periodo& periodo, int nivel, const Avance& avance)
{
    const Resultados cuentas = cuentasDeResultado(c);
    Recordset rs = c.Execute(QStringLiteral("select CtaContable, NombreCta, TipoCta, NivelCuenta from Catalogo "
                                            "where (TipoCta = 10 or TipoCta = 20 or TipoCta = 30) and NivelCuenta <= ? "
                                            "order by CtaContable"),
                             {nivel});
    QVector<Fila> filas;
    QStringList codigos;
    filas.reserve(rs.RecordCount());
    for (; !rs.isEOF(); rs.MoveNext()) {
        Fila f;
        f.CtaContable = rs.text(QStringLiteral("CtaContable"));
        f.NombreCta = rs.text(QStringLiteral("NombreCta"));
        f.TipoCta = int(rs.integer(QStringLiteral("TipoCta")));
        f.NivelCuenta = int(rs.integer(QStringLiteral("NivelCuenta")));
        filas << f;
        codigos << f.CtaContable;
    }
    if (filas.isEmpty())
        return filas;

    const std::optional<Sumas> sumas = SumaSaldosYResultados(c, periodo, codigos, avance);
    if (!sumas)
        return std::nullopt;
    // Only the code decides who receives a result: equal codes for P and N,
    // the prefixes of the stored P for the groups; never the CtaMayor tree.
    for (Fila& f : filas) {
        const QString code = f.CtaContable.trimmed();
        // porCodigo is keyed by the code as stored, untrimmed, and a code without lines gives zero
        // sums.
        const ModConta::DebitoCredito dc = sumas->porCodigo.value(f.CtaContable);
        Money saldo = dc.saldo();
        if (!code.isEmpty()) {
            if (code == cuentas.N)
                saldo += sumas->resultadoAnterior;
            if (code == cuentas.P)
                saldo += sumas->resultadoDelAnio;
            // Each equal prefix adds once more. With a stored P of "31", the first 6, 3 and 2
            // characters are all "31", so row "31" receives the accumulated result three times.
            for (const QString& prefijo : cuentas.prefijos)
                if (code == prefijo)
                    saldo += sumas->resultadoAcumulado;
        }
        // DebitoMensual carries the folded balance while CreditoMensual keeps the unfolded
        // credits. Acumulado turns types 20 and 30 credit-positive.
        f.DebitoMensual = saldo;
        f.CreditoMensual = dc.credito;
        f.Acumulado = (f.TipoCta == 20 || f.TipoCta == 30) ? -saldo : saldo;
    }
    return filas;
}

Totales TotalesImpresos(const QVector<Fila>& filas)
{
    Totales t;
    for (const Fila& f : filas) {
        if (f.NivelCuenta != 1)
            continue;
        if (f.TipoCta == 10)
            t.activos = f.Acumulado;   // set, not added
        else if (f.TipoCta == 20 || f.TipoCta == 30)
            t.pasivoCapital += f.Acumulado;
    }
    return t;
}

Recordset ComoRecordset(const QVector<Fila>& filas)
{
    Recordset rs = Recordset::inMemory(
        {"CtaContable", "NombreCta", "TipoCta", "NivelCuenta", "DebitoMensual", "CreditoMensual", "Acumulado"});
    for (const Fila& f : filas)
        rs.appendRow({f.CtaContable, f.NombreCta, f.TipoCta, f.NivelCuenta, QVariant::fromValue(f.DebitoMensual),
                      QVariant::fromValue(f.CreditoMensual), QVariant::fromValue(f.Acumulado)});
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    return rs;
}

void PodaNiveles(Recordset& tabla, int nivel)
{
    // A deleted row leaves the cursor on the row after it.
    while (!tabla.isEOF()) {
        // Called straight after ComoRecordset, which leaves the table on its first row, this
        // prunes the whole table.
        if (tabla.integer(QStringLiteral("TipoCta")) != 30 && tabla.integer(QStringLiteral("NivelCuenta")) > nivel)
            tabla.Delete();
        else
            tabla.MoveNext();
    }
}

} // namespace BalanceGeneral
