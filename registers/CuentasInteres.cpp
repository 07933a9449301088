#include "CuentasInteres.h"

#include "Registros.h"
#include "platform/db/Connection.h"
#include "platform/db/FilaCargada.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

namespace CuentasInteres {

namespace {

const QStringList kCargadas = {QStringLiteral("IdInt"), QStringLiteral("CtaEgreso")};

} // namespace

Lectura Carga(Connection& con)
{
    Lectura out;
    for (Recordset rs = con.Execute(QStringLiteral("SELECT IdInt, CtaEgreso FROM CTrl_FinInt ORDER BY IdInt"));
         !rs.isEOF(); rs.MoveNext()) {
        const qint64 id = rs.integer(QStringLiteral("IdInt"));
        out.cuentas.append({id, rs.text(QStringLiteral("CtaEgreso"))});
        out.cargadas.insert(id, FilaCargada(rs, kCargadas));
    }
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

void Guarda(Connection& con, const QVector<Cuenta>& filas, const Lectura& cargadas, GrabacionIncierta* incierta)
{
    GrabacionIncierta::graba(incierta, [&] { runInTransaction(con, [&] {
        Escritas escritas;
        QVariantList llaves;   // the keys of the rows written
        for (int i = 0; i < filas.size(); ++i) {
            const Cuenta& c = filas.at(i);
            const QString codigo = c.codigo.trimmed();
            if (codigo.isEmpty())
                continue;
            if (c.id <= 0) {
                const qint64 nueva =
                    con.scalar(QStringLiteral("INSERT INTO CTrl_FinInt (CtaEgreso) VALUES (?) RETURNING IdInt"), {codigo})
                        .toLongLong();
                escritas.filas.insert(i, nueva);
                llaves << nueva;
                continue;
            }
            // A code as it was loaded was not touched: neither compared nor
            // written, so what another workstation did to it stands.
            const Registros::RenglonCargado cargada = CuentaCargada(c.id, cargadas);
            if (!cargada.fila.vacia() && cargada.fila.valor(QStringLiteral("CtaEgreso")).toString() == codigo)
                continue;
            // Only over the code as loaded; one deleted meanwhile is never
            // stored again, as what was typed was a change to it.
            Registros::ExigeRenglonComoSeCargo(con, cargada, EliminadoEnOtraEstacion(cargada.registro, cargada.genero));
            con.ExecuteAction(QStringLiteral("UPDATE CTrl_FinInt SET CtaEgreso = ? WHERE IdInt = ?"), {codigo, c.id});
            escritas.filas.insert(i, c.id);
            llaves << c.id;
        }
        con.ExecuteAction(QStringLiteral("DELETE FROM CTrl_FinInt WHERE IdInt NOT IN "
                                         "(SELECT min(IdInt) FROM CTrl_FinInt GROUP BY CtaEgreso)"));
        if (incierta)
            escritas.leidas = Carga(con);
        GrabacionIncierta::anota(incierta, con, llaves, escritas);
    }); });
}

QHash<qint64, EstadoFila> EstadoDesdeGrabado(Connection& con, const Escritas& escritas)
{
    QList<Registros::RenglonCargado> grabadas;
    for (const qint64 id : escritas.filas)
        // One that went with the duplicates in the save itself was left by
        // no one else.
        if (escritas.leidas.cargadas.contains(id))
            grabadas << CuentaCargada(id, escritas.leidas);
    return Registros::EstadoDesdeGrabado(con, grabadas);
}

Registros::RenglonCargado CuentaCargada(qint64 id, const Lectura& lectura)
{
    const FilaCargada fila = lectura.cargadas.value(id);
    // By the code it was loaded with.
    return {QStringLiteral("CTrl_FinInt"), QStringLiteral("IdInt"), id, fila,
            QStringLiteral("La cuenta de interés %1").arg(fila.valor(QStringLiteral("CtaEgreso")).toString()),
            Genero::Femenino};
}

} // namespace CuentasInteres
