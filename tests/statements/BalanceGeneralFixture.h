#pragma once
// What the balance-sheet tests share: the result accounts and the account
// types of the parameter tables, and rows written as one text each.
#include "EstadosFixture.h"
#include "LibroAleatorio.h"

#include "platform/db/Recordset.h"
#include "statements/BalanceGeneral.h"

class BalanceGeneralFixture : public EstadosFixture {
protected:
    void resultados(const QString& periodo, const QString& neto)
    {
        con().ExecuteAction("UPDATE ParametroCont SET CtaResultadoPeriodo = ?, CtaResultadoNeto = ?",
                            {periodo.isNull() ? QVariant() : QVariant(periodo), neto.isNull() ? QVariant() : QVariant(neto)});
    }

    // One type per class, as the chart's types: 10 assets ... 50 expenses.
    void tiposDeCuenta()
    {
        const struct { const char* code; const char* name; int clase; } tipos[] = {
            {"10", "Activos", 0}, {"20", "Pasivos", 1}, {"30", "Patrimonio", 2}, {"40", "Ingresos", 3}, {"50", "Gastos", 4}};
        for (const auto& t : tipos)
            con().ExecuteAction("INSERT INTO TipoCuenta (CodigoTipoCuenta, NombreTipoCuenta, TipoCuenta) VALUES (?, ?, ?)",
                                {QString::fromLatin1(t.code), QString::fromLatin1(t.name), t.clase});
    }
};

// "code|name|type|level|debit-positive|credits|credit-positive".
inline QString fila(const QString& code, const QString& name, int tipo, int nivel, const Money& d, const Money& c,
                    const Money& a)
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(code, name)
        .arg(tipo)
        .arg(nivel)
        .arg(d.toDecimalString(), c.toDecimalString(), a.toDecimalString());
}

inline QString fila(const BalanceGeneral::Fila& f)
{
    return fila(f.CtaContable, f.NombreCta, f.TipoCta, f.NivelCuenta, f.DebitoMensual, f.CreditoMensual, f.Acumulado);
}

// Every visible row of a balance table, from its first.
inline QStringList filas(const Recordset& tabla)
{
    QStringList out;
    if (!tabla.State())
        return out;
    Recordset rs = tabla;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        out << fila(rs.text("CtaContable"), rs.text("NombreCta"), int(rs.integer("TipoCta")),
                    int(rs.integer("NivelCuenta")), rs.money("DebitoMensual"), rs.money("CreditoMensual"),
                    rs.money("Acumulado"));
    return out;
}

inline QStringList codigos(const Recordset& tabla)
{
    QStringList out;
    if (!tabla.State())
        return out;
    Recordset rs = tabla;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext())
        out << rs.text("CtaContable");
    return out;
}
