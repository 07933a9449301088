#include "ModConta.h"

#include "DeConta.h"
#include "Utilities.h"
#include "frmMDI.h"
#include "platform/forms/MessageBox.h"

#include <QSet>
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

namespace {
const QString kTituloMayoriza = QStringLiteral("CONTA.ModConta.MayorizaPartida");

// Codes are compared without trailing blanks, as the modules sharing the
// chart compare them: a line typed with a blank after its code still finds
// its account.
QString codigo(const QString& c)
{
    QString t = c;
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t;
}

Recordset cuenta(Connection& con, const QString& code)
{
    return con.Execute(QStringLiteral("select CtaContable, CtaMayor, DebitoAcumulado, CreditoAcumulado from Catalogo "
                                      "where CtaContable = ?"),
                       {codigo(code)});
}

// Adds the amounts to every account above the given one. A chart whose
// parent chain loops back on itself would never end the walk: each account
// is visited once.
void sumaAncestros(Connection& con, const Recordset& desde, Money debito, Money credito)
{
    QSet<QString> vistas{codigo(desde.text(QStringLiteral("CtaContable")))};
    QString mayor = codigo(desde.text(QStringLiteral("CtaMayor")));
    while (!mayor.isEmpty() && !vistas.contains(mayor)) {
        const Recordset padre = cuenta(con, mayor);
        if (padre.isEOF())
            break;
        const QString code = codigo(padre.text(QStringLiteral("CtaContable")));
        con.ExecuteAction(QStringLiteral("update Catalogo set DebitoAcumulado = round(DebitoAcumulado + ?, 4), "
                                         "CreditoAcumulado = round(CreditoAcumulado + ?, 4) where CtaContable = ?"),
                          {QVariant::fromValue(debito), QVariant::fromValue(credito), code});
        vistas.insert(code);
        mayor = codigo(padre.text(QStringLiteral("CtaMayor")));
    }
}
} // namespace

bool MayorizaPartida(Recordset& rsLineas) { return MayorizaPartida(deConta().ConConta, rsLineas); }

bool MayorizaPartida(Connection& con, Recordset& rsLineas, RechazoMayoriza* rechazo)
{
    auto rechaza = [rechazo](const QString& texto, const QString& titulo) {
        if (rechazo)
            *rechazo = {texto, titulo};
        else
            MsgBox(texto, MsgButtons::OK, MsgIcon::None, titulo);
        return false;
    };
    if (!rsLineas.State())
        return true;
    for (rsLineas.MoveFirst(); !rsLineas.isEOF(); rsLineas.MoveNext()) {
        const QString code = rsLineas.text(QStringLiteral("CtaContable"));
        const Money debito = rsLineas.money(QStringLiteral("Debito"));
        const Money credito = rsLineas.money(QStringLiteral("Credito"));
        const Recordset rs = cuenta(con, code);
        if (rs.isEOF())
            return rechaza(QStringLiteral("Cuenta ") + code + QStringLiteral(", no encontrada en catalogo de cuentas contables"),
                           kTituloMayoriza);
        if (!rs.money(QStringLiteral("DebitoAcumulado")).isZero() || !rs.money(QStringLiteral("CreditoAcumulado")).isZero())
            return rechaza(QStringLiteral("La cuenta ") + rs.text(QStringLiteral("CtaContable")) +
                               QStringLiteral(" tiene saldo anterior, no puede aplicarsele una Partida Inicial."),
                           QString());
        con.ExecuteAction(QStringLiteral("update Catalogo set DebitoAcumulado = ?, CreditoAcumulado = ? "
                                         "where CtaContable = ?"),
                          {QVariant::fromValue(debito), QVariant::fromValue(credito),
                           codigo(rs.text(QStringLiteral("CtaContable")))});
        sumaAncestros(con, rs, debito, credito);
    }
    return true;
}

void ReversaPartidaInicial(Connection& con, qint64 partSequencial)
{
    Recordset l = con.Execute(
        QStringLiteral("select CtaContable, Debito, Credito from Transaccion where PartSequencial = ?"), {partSequencial});
    for (; !l.isEOF(); l.MoveNext()) {
        const Recordset rs = cuenta(con, l.text(QStringLiteral("CtaContable")));
        if (rs.isEOF())
            continue;
        if (rs.money(QStringLiteral("DebitoAcumulado")).isZero() && rs.money(QStringLiteral("CreditoAcumulado")).isZero())
            continue;
        const Money debito = -l.money(QStringLiteral("Debito"));
        const Money credito = -l.money(QStringLiteral("Credito"));
        con.ExecuteAction(QStringLiteral("update Catalogo set DebitoAcumulado = round(DebitoAcumulado + ?, 4), "
                                         "CreditoAcumulado = round(CreditoAcumulado + ?, 4) where CtaContable = ?"),
                          {QVariant::fromValue(debito), QVariant::fromValue(credito),
                           codigo(rs.text(QStringLiteral("CtaContable")))});
        sumaAncestros(con, rs, debito, credito);
    }
}

} // namespace ModConta
