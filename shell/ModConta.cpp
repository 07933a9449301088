#include "ModConta.h"

#include "DeConta.h"
#include "Utilities.h"
#include "frmMDI.h"

#include <algorithm>

namespace ModConta {

void MuestraMesEnProceso()
{
    Recordset rs = deConta().ConConta.Execute(QStringLiteral("select * from ParametroCont"));
    if (rs.isNull(QStringLiteral("MesActivoInicio")))
        throw DbError(QStringLiteral("Uso no válido de Null"));
    const QString text = QStringLiteral("Mes en Proceso: ") + Utilities::MesDelAnio(rs.date(QStringLiteral("MesActivoInicio")));
    if (frmMDI* mdi = frmMDI::instance())
        mdi->setPanelText(1, text);
}

Money SaldoPorPrefijo(const QDate& desde, const QDate& hasta, const QString& prefijo)
{
    // The prefix is compared as text, so '%' or '_' typed in a code match
    // only themselves.
    Recordset rs = deConta().ConConta.Execute(
        QStringLiteral("select sum(Debito - Credito) as Saldo from Partida A, Transaccion B "
                       "where substr(CtaContable, 1, ?) = ? and FechaPartida between ? and ? "
                       "and B.PartSequencial = A.PartSequencial"),
        {int(prefijo.size()), prefijo, desde, hasta});
    return rs.isEOF() ? Money() : rs.money(QStringLiteral("Saldo"));
}

QMap<QString, Money> SaldosPorPrefijo(Connection& c, const QDate& desde, const QDate& hasta, const QStringList& codigos)
{
    Recordset rs = c.Execute(
        QStringLiteral("select B.CtaContable, sum(B.Debito - B.Credito) as Saldo from Partida A, Transaccion B "
                       "where A.FechaPartida between ? and ? and B.PartSequencial = A.PartSequencial "
                       "group by B.CtaContable order by B.CtaContable"),
        {desde, hasta});
    // Line accounts sorted by code: the accounts a prefix covers are one run.
    QVector<QPair<QString, Money>> lines;
    lines.reserve(rs.RecordCount());
    for (; !rs.isEOF(); rs.MoveNext())
        lines.push_back({rs.text(QStringLiteral("CtaContable")), rs.money(QStringLiteral("Saldo"))});
    std::sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QMap<QString, Money> out;
    for (const QString& code : codigos) {
        Money total;
        auto it = std::lower_bound(lines.begin(), lines.end(), code,
                                   [](const auto& line, const QString& k) { return line.first < k; });
        for (; it != lines.end() && it->first.startsWith(code); ++it)
            total += it->second;
        out.insert(code, total);
    }
    return out;
}

} // namespace ModConta
