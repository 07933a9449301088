#include "CuentasInteres.h"

#include "Registros.h"
#include "platform/db/Connection.h"
#include "platform/db/FilaCargada.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

namespace CuentasInteres {

namespace {

// Inside the save's transaction: the stored code of the row, read so that
// nothing changes it before the save ends, must be as the grid loaded it.
void exigeComoSeCargo(Connection& con, qint64 id, const QVector<Cuenta>& cargadas)
{
    for (const Cuenta& cargada : cargadas) {
        if (cargada.id != id)
            continue;
        const Recordset rs =
            LeeParaCambiar(con, QStringLiteral("SELECT CtaEgreso FROM CTrl_FinInt WHERE IdInt = ?"), {id});
        if (!rs.isEOF() && rs.text(QStringLiteral("CtaEgreso")) != cargada.codigo)
            throw DbRowChanged(ModificadoEnOtraEstacion(QStringLiteral("La cuenta de interés %1").arg(cargada.codigo),
                                                        Genero::Femenino));
        return;
    }
}

} // namespace

QVector<Cuenta> Carga(Connection& con)
{
    QVector<Cuenta> out;
    for (Recordset rs = con.Execute(QStringLiteral("SELECT IdInt, CtaEgreso FROM CTrl_FinInt ORDER BY IdInt"));
         !rs.isEOF(); rs.MoveNext())
        out.append({rs.integer(QStringLiteral("IdInt")), rs.text(QStringLiteral("CtaEgreso"))});
    return out;
}

std::optional<Falla> Revisa(const QVector<Cuenta>& filas)
{
    for (int i = 0; i < filas.size(); ++i) {
        const QString codigo = filas.at(i).codigo.trimmed();
        if (codigo.size() > kLargoCodigo)
            return Falla{i, Registros::ValorNoValido(QStringLiteral("Objeto"), filas.at(i).codigo, i + 1)};
    }
    return std::nullopt;
}

void Guarda(Connection& con, const QVector<Cuenta>& filas, const QVector<Cuenta>& cargadas)
{
    runInTransaction(con, [&] {
        for (const Cuenta& c : filas) {
            const QString codigo = c.codigo.trimmed();
            if (codigo.isEmpty())
                continue;
            if (c.id > 0)
                exigeComoSeCargo(con, c.id, cargadas);
            // A key that no longer names a row (deleted meanwhile by another
            // workstation) stores the code again as a new row, as the other
            // registers do, so that what was typed is not lost.
            if (c.id > 0 &&
                con.ExecuteAction(QStringLiteral("UPDATE CTrl_FinInt SET CtaEgreso = ? WHERE IdInt = ?"), {codigo, c.id}) > 0)
                continue;
            con.ExecuteAction(QStringLiteral("INSERT INTO CTrl_FinInt (CtaEgreso) VALUES (?)"), {codigo});
        }
        con.ExecuteAction(QStringLiteral("DELETE FROM CTrl_FinInt WHERE IdInt NOT IN "
                                         "(SELECT min(IdInt) FROM CTrl_FinInt GROUP BY CtaEgreso)"));
    });
}

bool Existe(Connection& con, qint64 id)
{
    return con.scalar(QStringLiteral("SELECT IdInt FROM CTrl_FinInt WHERE IdInt = ?"), {id}).isValid();
}

int Elimina(Connection& con, qint64 id)
{
    return con.ExecuteAction(QStringLiteral("DELETE FROM CTrl_FinInt WHERE IdInt = ?"), {id});
}

} // namespace CuentasInteres
