#include "RecibosDelDia.h"

#include "journal/Partidas.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace RecibosDelDia {

using namespace RecibosTesoreria;

LecturaCaja LeeCaja(Connection& con)
{
    LecturaCaja l;
    const Parametros p = LeeParametros(con);
    // The period is the opening's concern; here only the cash account counts.
    if (p.validos || p.mensaje == Partidas::kSinPeriodo) {
        l.caja = p.caja;
        return l;
    }
    l.mensaje = p.mensaje;
    l.cierra = p.mensaje == kCajaNoExiste;
    return l;
}

Busqueda BuscaMovimientos(Connection& con, const QDate& dia, const Cuenta& caja)
{
    Busqueda b;
    b.dia = dia;
    const std::optional<CodigosRecargo> codigos = LeeSystemParam(con);
    if (!codigos) {
        b.mensajes << kSinSystemParam;
        return b;
    }
    if (!dia.isValid()) {
        b.mensajes << kFechaInvalida;
        return b;
    }
    const QHash<QString, Mapeo> mapeo = LeeMapeo(con);
    const Pendientes pendientes = LeePendientes(con, dia, dia, mapeo);
    b.excluidos = pendientes.excluidos;
    b.consultada = true;

    if (pendientes.lineas.isEmpty()) {
        b.mensajes << kNingunRegistro;
        b.armado.completo = true;
    } else {
        // Every line is a credit of its own: one group per line.
        QVector<Grupo> grupos;
        grupos.reserve(pendientes.lineas.size());
        for (const LineaPendiente& l : pendientes.lineas)
            grupos.push_back({l.recibo, l.fecha, l.descripcion, QString(), l.ingreso, l.cuenta, l.valor, l.recargo,
                              l.interes});
        // The type of CuentaIngreso; without one, the line's surcharge and
        // interest go to no category (they still count in the cash debit).
        QHash<QString, int> tipos;
        for (auto it = mapeo.cbegin(); it != mapeo.cend(); ++it)
            tipos.insert(it.key(), it->tipo.value_or(0));
        // No bank numbers: the cash account counterparts every receipt.
        b.armado = ArmaPorRecibo(grupos, tipos, ResuelveCuentasRecargo(*codigos, mapeo), {}, caja);
        b.mensajes << b.armado.mensajes;
    }
    if (!b.excluidos.isEmpty())
        b.mensajes << MensajeNoTrasladados(b.excluidos);
    return b;
}

Totales SumaTotales(const Armado& armado)
{
    Totales t;
    for (const Movimiento& m : armado.movimientos) {
        t.debitos += m.debito.value_or(Money());
        t.creditos += m.credito.value_or(Money());
    }
    return t;
}

} // namespace RecibosDelDia
