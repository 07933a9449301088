/*
 * Answers the balance query for one account code. NombreCuenta looks the code up in Proyectos when
 * mesFin is in 2014 or later, then in Catalogo. Once a name is found, Calcula asks
 * ModConta::SumasPorPrefijo for the month and for everything before it.
 */
#include "ConsultaSaldo.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/ModConta.h"

namespace ConsultaSaldo {

std::optional<QString> NombreCuenta(Connection& c, const QString& cuenta, const QDate& mesFin)
{
    const QString code = cuenta.trimmed();
    if (mesFin.year() >= 2014) {
        Recordset rs = c.Execute(
            QStringLiteral("select Proyecto from Proyectos where CtaEgreso = ? order by IdProy"), {code});
        if (!rs.isEOF())
            return rs.text(QStringLiteral("Proyecto"));
    }
    Recordset rs = c.Execute(QStringLiteral("select NombreCta from Catalogo where CtaContable = ?"), {code});
    if (!rs.isEOF())
        return rs.text(QStringLiteral("NombreCta"));
    return std::nullopt;
}

std::optional<Resultado> Calcula(Connection& c, const QString& cuenta, const QDate& mesInicio, const QDate& mesFin)
{
    const std::optional<QString> nombre = NombreCuenta(c, cuenta, mesFin);
    if (!nombre)
        return std::nullopt;
    // For a March month the first window is 1 to 31 March and the second is every line before 1
    // March; these are read below as indexes 0 and 1.
    const QVector<ModConta::VentanaFechas> ventanas = {{mesInicio, mesFin}, {QDate(), mesInicio.addDays(-1)}};
    // The sums are keyed by the code as passed, and a code without lines gets two zero pairs.
    const QVector<ModConta::DebitoCredito> s =
        ModConta::SumasPorPrefijo(c, ventanas, {cuenta}).value(cuenta, QVector<ModConta::DebitoCredito>(2));
    Resultado r;
    r.nombre = *nombre;
    r.debitos = s[0].debito;
    r.creditos = s[0].credito;
    r.saldoAnterior = s[1].saldo();
    return r;
}

} // namespace ConsultaSaldo
