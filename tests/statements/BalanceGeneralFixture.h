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

    // The random ledger's chart with a few entries of 2026, the month in
    // process May 2026, P "31100102" and N "31100101". At the end of May:
    // assets 5,550.00 (the petty cash -400.00), liabilities -2,950.00 (of
    // which -50.00 on "22", of level 0), capital -2,000.00 and a profit of
    // 600.00 in the year.
    void libroBalance()
    {
        mesEnProceso(QDate(2026, 5, 1));
        LibroAleatorio::escribeCatalogo(con());
        tiposDeCuenta();
        resultados("31100102", "31100101");
        partida(1, QDate(2026, 1, 1), "PI", "1",
                {{"11100101", "5000", "0"}, {"21100101", "0", "3000"}, {"31100201", "0", "2000"}});
        partida(2, QDate(2026, 2, 1), "PD", "2", {{"11100101", "50", "0"}, {"22", "0", "50"}});
        partida(3, QDate(2026, 3, 10), "PD", "3", {{"11100101", "1000", "0"}, {"41100101", "0", "1000"}});
        partida(4, QDate(2026, 4, 2), "PD", "4", {{"51100101", "400", "0"}, {"11100102", "0", "400"}});
        partida(5, QDate(2026, 5, 20), "PD", "5", {{"21100101", "100", "0"}, {"11100101", "0", "100"}});
        partida(6, QDate(2026, 6, 1), "PD", "6", {{"11100101", "777", "0"}, {"41100101", "0", "777"}});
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
