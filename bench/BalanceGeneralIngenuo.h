#pragma once
// The balance sheet computed the old way, one statement per account and one
// per result fold, as the reference the program's grouped computation must
// equal (excel/McBalanG.h): the prefix balance of each account up to the
// month's end, the earlier years' result into the accounts the prior-years
// result account begins with, the year's result into those the period's
// result account begins with (each once), liabilities and capital
// credit-positive, rows of balance 0 left out, totals from level 1.
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>
#include <QVector>

struct BalanceIngenuo {
    struct Fila {
        QString codigo;
        Money saldo;
    };
    QVector<Fila> filas;
    Money activos, pasivoCapital;
};

inline BalanceIngenuo balanceIngenuo(Connection& c, const QDate& finMes, int nivel)
{
    const Recordset p = c.Execute(QStringLiteral("select CtaResultadoPeriodo, CtaResultadoNeto from ParametroCont"));
    const QString periodo = p.text(QStringLiteral("CtaResultadoPeriodo")).trimmed();
    const QString neto = p.text(QStringLiteral("CtaResultadoNeto")).trimmed();
    const QDate inicioAnio(finMes.year(), 1, 1);
    const QString unir = QStringLiteral(" from Partida inner join Transaccion on Partida.PartSequencial = "
                                        "Transaccion.PartSequencial ");
    // `condicion` is one of the fixed texts below; its dates are bound.
    auto resultado = [&](const QString& condicion, const QVariantList& fechas) {
        Money r;
        for (int tipo : {40, 50}) {
            QVariantList params{tipo};
            params << fechas;
            r += c.Execute(QStringLiteral("select sum(Transaccion.Debito - Transaccion.Credito) as Saldo") + unir +
                               QStringLiteral("inner join Catalogo on Transaccion.CtaContable = Catalogo.CtaContable "
                                              "where Catalogo.TipoCta = ? and ") + condicion,
                           params)
                     .money(QStringLiteral("Saldo"));
        }
        return r;
    };
    BalanceIngenuo out;
    for (Recordset rs = c.Execute(QStringLiteral("select CtaContable, TipoCta, NivelCuenta from Catalogo "
                                                 "where (TipoCta = 10 or TipoCta = 20 or TipoCta = 30) "
                                                 "and NivelCuenta <= ? order by CtaContable"),
                                  {nivel});
         !rs.isEOF(); rs.MoveNext()) {
        const QString code = rs.text(QStringLiteral("CtaContable")).trimmed();
        const int tipo = int(rs.integer(QStringLiteral("TipoCta")));
        Money saldo = c.Execute(QStringLiteral("select sum(Transaccion.Debito - Transaccion.Credito) as Saldo") + unir +
                                    QStringLiteral("where substr(Transaccion.CtaContable, 1, ?) = ? and "
                                                   "Partida.FechaPartida <= ?"),
                                {int(code.size()), code, finMes})
                          .money(QStringLiteral("Saldo"));
        if (!neto.isEmpty() && neto.startsWith(code))
            saldo += resultado(QStringLiteral("Partida.FechaPartida < ?"), {inicioAnio});
        if (!periodo.isEmpty() && periodo.startsWith(code))
            saldo += resultado(QStringLiteral("Partida.FechaPartida between ? and ?"), {inicioAnio, finMes});
        if (tipo == 20 || tipo == 30)
            saldo = -saldo;
        if (rs.integer(QStringLiteral("NivelCuenta")) == 1)
            (tipo == 10 ? out.activos : out.pasivoCapital) += saldo;
        if (!saldo.isZero())
            out.filas << BalanceIngenuo::Fila{code, saldo};
    }
    return out;
}
