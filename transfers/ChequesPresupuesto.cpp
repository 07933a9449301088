#include "ChequesPresupuesto.h"

#include "journal/Partidas.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/Utilities.h"

#include <algorithm>
#include <tuple>

namespace ChequesPresupuesto {

namespace {

using Utilities::SinBlancosFinales;

// The unsent cheque movements of the range; three values to bind: the
// first day, the last day and the type.
const QString kPendientes = QStringLiteral(
    "A.FechaMovPresEg between ? and ? and A.TipoMovPresEg = ? and A.SentToCont = 0");

QVariantList rango(const QDate& desde, const QDate& hasta) { return {desde, hasta, kTipoCheque}; }

bool hayFila(Connection& con, const QString& sql, const QVariantList& params)
{
    return !con.Execute(sql, params).isEOF();
}

// A cheque movement with at least one line that meets the condition.
bool chequeConLineas(Connection& con, const QString& condicion, const QDate& desde, const QDate& hasta)
{
    return hayFila(con,
                   QStringLiteral("select A.SeqMovPresEg from MovPresEgEnc A where ") + kPendientes +
                       QStringLiteral(" and ") + condicion +
                       QStringLiteral(" and exists (select 1 from MovPresEgDet B where B.SeqMovPresEg = A.SeqMovPresEg) "
                                      "limit 1"),
                   rango(desde, hasta));
}

// The expense codes of the pending lines, without trailing blanks, as a
// subquery for "rtrim(code) in (...)"; binds the three values of the range.
const QString kCodigosPendientes = QStringLiteral(
    "(select rtrim(B.CtaEgreso) from MovPresEgEnc A inner join MovPresEgDet B on B.SeqMovPresEg = A.SeqMovPresEg "
    "where A.FechaMovPresEg between ? and ? and A.TipoMovPresEg = ? and A.SentToCont = 0)");

} // namespace

QString MensajeSinCuentaEgreso(const QString& cuentaEgreso)
{
    return QStringLiteral("Cuenta contable definida para la cuenta de egreso: ") + cuentaEgreso +
           QStringLiteral(" no encontrada.");
}

QString MensajeSinCheque(qint64 seqMovimiento)
{
    return QStringLiteral("El movimiento de presupuesto ") + QString::number(seqMovimiento) +
           QStringLiteral(" no tiene número de cheque. No se generaron las partidas.");
}

int RevisaCuentas(Connection& con, const QDate& desde, const QDate& hasta, const Avance& avance)
{
    const int total = 4;
    auto sigue = [&](int paso) { return !avance || avance(paso, total); };
    // A bank account of blanks is as empty as an empty one.
    if (chequeConLineas(con, kBancoEnBlanco, desde, hasta))
        return 1;
    if (!sigue(1))
        return -1;
    if (chequeConLineas(con, kBancoNulo, desde, hasta))
        return 2;
    if (!sigue(2))
        return -1;
    if (chequeConLineas(con, kBancoFueraDelCatalogo, desde, hasta))
        return 3;
    if (!sigue(3))
        return -1;
    if (hayFila(con,
                QStringLiteral("select C.CtaEgreso from CatalogoEgreso C where rtrim(C.CtaEgreso) in ") +
                    kCodigosPendientes + QStringLiteral(" and ") + kMapeoFueraDelCatalogo + QStringLiteral(" limit 1"),
                rango(desde, hasta)))
        return 4;
    if (!sigue(4))
        return -1;
    return 0;
}

QHash<QString, QString> LeeCuentasEgreso(Connection& con, const QString& codigos, const QVariantList& valores)
{
    QHash<QString, QString> cuentaDe;
    Recordset mapeo = con.Execute(
        QStringLiteral("select C.CtaEgreso, C.CtaContable from CatalogoEgreso C where rtrim(C.CtaEgreso) in ") +
            codigos + QStringLiteral(" order by C.CtaEgreso"),
        valores);
    for (; !mapeo.isEOF(); mapeo.MoveNext()) {
        const QString guardado = mapeo.text(QStringLiteral("CtaEgreso"));
        const QString codigo = SinBlancosFinales(guardado);
        // Whatever order the server's collation gives codes with blanks.
        if (!cuentaDe.contains(codigo) || guardado == codigo)
            cuentaDe.insert(codigo, SinBlancosFinales(mapeo.text(QStringLiteral("CtaContable"))));
    }
    return cuentaDe;
}

Busqueda BuscaMovimientos(Connection& con, const QDate& desde, const QDate& hasta, const Avance& avance)
{
    const int total = 4;
    Busqueda b;
    b.hecha = true;
    auto para = [&](int paso) {
        if (!avance || avance(paso, total))
            return false;
        b.cancelada = true;
        b.completa = false;
        b.filas.clear();
        return true;
    };

    // One row per budget line.
    Recordset lineas = con.Execute(
        QStringLiteral("select A.SeqMovPresEg, A.FechaMovPresEg, A.ActaMovPresEg, A.DocRefMovPresEg, "
                       "A.DetalleMovPresEg, B.CtaEgreso, B.AmpliaPresEg "
                       "from MovPresEgEnc A inner join MovPresEgDet B on B.SeqMovPresEg = A.SeqMovPresEg where ") +
            kPendientes + QStringLiteral(" order by A.FechaMovPresEg, A.SeqMovPresEg, B.CtaEgreso, B.AmpliaPresEg"),
        rango(desde, hasta));
    if (lineas.isEOF()) {
        b.mensaje = kNingunRegistro;
        b.completa = true;
        return b;
    }
    if (para(1))
        return b;

    // The ledger accounts of the expense codes used, read once.
    const QHash<QString, QString> cuentaDe = LeeCuentasEgreso(con, kCodigosPendientes, rango(desde, hasta));
    if (para(2))
        return b;

    auto encabezado = [](const Recordset& rs, Fila& f) {
        f.movimiento = rs.integer(QStringLiteral("SeqMovPresEg"));
        f.fecha = rs.date(QStringLiteral("FechaMovPresEg"));
        f.cheque = rs.text(QStringLiteral("ActaMovPresEg"));
        f.ordenPago = rs.text(QStringLiteral("DocRefMovPresEg"));
        f.detalle = rs.text(QStringLiteral("DetalleMovPresEg"));
    };
    for (; !lineas.isEOF(); lineas.MoveNext()) {
        Fila f;
        encabezado(lineas, f);
        f.cuentaEgreso = SinBlancosFinales(lineas.text(QStringLiteral("CtaEgreso")));
        const QString cuenta = cuentaDe.value(f.cuentaEgreso);
        // No row, a NULL or an empty mapping: the search stops here and
        // nothing is generated.
        if (cuenta.trimmed().isEmpty()) {
            b.mensaje = MensajeSinCuentaEgreso(f.cuentaEgreso);
            b.filas.clear();
            return b;
        }
        f.cuenta = cuenta;
        // A line without amount shows no debit and counts 0.
        if (!lineas.isNull(QStringLiteral("AmpliaPresEg")))
            f.debito = lineas.money(QStringLiteral("AmpliaPresEg"));
        b.filas.push_back(f);
    }

    // One row per cheque movement, with the total of its lines (0 without).
    Recordset bancos = con.Execute(
        QStringLiteral("select A.SeqMovPresEg, A.FechaMovPresEg, A.ActaMovPresEg, A.DocRefMovPresEg, "
                       "A.DetalleMovPresEg, A.CtaBanco, sum(B.AmpliaPresEg) as Total "
                       "from MovPresEgEnc A left join MovPresEgDet B on B.SeqMovPresEg = A.SeqMovPresEg where ") +
            kPendientes +
            QStringLiteral(" group by A.SeqMovPresEg, A.FechaMovPresEg, A.ActaMovPresEg, A.DocRefMovPresEg, "
                           "A.DetalleMovPresEg, A.CtaBanco order by A.FechaMovPresEg, A.SeqMovPresEg"),
        rango(desde, hasta));
    for (; !bancos.isEOF(); bancos.MoveNext()) {
        Fila f;
        encabezado(bancos, f);
        f.banco = true;
        f.cuenta = SinBlancosFinales(bancos.text(QStringLiteral("CtaBanco")));
        f.credito = bancos.money(QStringLiteral("Total"));
        b.filas.push_back(f);
        b.cheques.push_back(f.movimiento);
    }
    if (para(3))
        return b;

    // The range's other movements: they are handed over with the cheques,
    // whatever their type, though no entry is written for them.
    Recordset otros = con.Execute(
        QStringLiteral("select SeqMovPresEg from MovPresEgEnc where FechaMovPresEg between ? and ? "
                       "and SentToCont <> 1 and (coalesce(TipoMovPresEg, '') <> ? or SentToCont <> 0) "
                       "order by SeqMovPresEg"),
        rango(desde, hasta));
    for (; !otros.isEOF(); otros.MoveNext())
        b.otros.push_back(otros.integer(QStringLiteral("SeqMovPresEg")));
    if (para(4))
        return b;

    // The rows of one movement share the three keys and stand together; on
    // equal keys the budget lines come before the bank rows.
    std::stable_sort(b.filas.begin(), b.filas.end(), [](const Fila& x, const Fila& y) {
        return std::make_tuple(x.ordenPago, SinBlancosFinales(x.cheque), x.fecha, x.banco) <
               std::make_tuple(y.ordenPago, SinBlancosFinales(y.cheque), y.fecha, y.banco);
    });
    b.completa = true;
    return b;
}

Totales SumaTotales(const QVector<Fila>& filas)
{
    Totales t;
    for (const Fila& f : filas) {
        t.debitos += f.debito.value_or(Money());
        t.creditos += f.credito.value_or(Money());
    }
    return t;
}

LotePartidas ArmaLote(const Busqueda& b)
{
    LotePartidas lote;
    bool primera = true;
    QString cheque;
    QDate fecha;
    for (const Fila& f : b.filas) {
        const QString numero = SinBlancosFinales(f.cheque);
        if (primera || numero != cheque || f.fecha != fecha) {
            primera = false;
            cheque = numero;
            fecha = f.fecha;
            const QString descripcion = f.detalle.trimmed().isEmpty() ? kDescripcionVacia : f.detalle;
            lote.AgregaPartida(Partidas::kCheque, numero, f.fecha, descripcion, Partidas::kOrigenPresupuesto);
        }
        const Money debito = f.debito.value_or(Money());
        const Money credito = f.credito.value_or(Money());
        if (!debito.isZero() || !credito.isZero())
            lote.AgregaTransaccion(f.cuenta, debito, credito);
    }
    // Exactly the movements read: one recorded after the search stays
    // pending, and a cheque handed over meanwhile by another workstation
    // undoes the whole run.
    for (qint64 seq : b.cheques)
        lote.AgregaMarca(QStringLiteral("update MovPresEgEnc set SentToCont = 1 where SeqMovPresEg = ? and SentToCont = 0"),
                         {seq}, LotePartidas::kYaTrasladados);
    for (qint64 seq : b.otros)
        lote.AgregaMarca(QStringLiteral("update MovPresEgEnc set SentToCont = 1 where SeqMovPresEg = ?"), {seq});
    return lote;
}

Generacion GeneraPartidas(Connection& con, const Busqueda& b, const QDate& desde, const QDate& inicioPeriodo,
                          const LotePartidas::Avance& avance)
{
    Generacion g;
    if (!b.hecha) {
        g.mensaje = kSinBusqueda;
        return g;
    }
    if (b.filas.isEmpty()) {
        g.mensaje = kSinRegistros;
        return g;
    }
    if (!desde.isValid() || !inicioPeriodo.isValid() || desde < inicioPeriodo) {
        g.mensaje = LotePartidas::kPeriodoCerrado;
        return g;
    }
    const Totales t = SumaTotales(b.filas);
    if (t.debitos != t.creditos) {
        g.mensaje = LotePartidas::kDescuadre;
        return g;
    }
    // An entry without a document number could never be handed back to
    // its cheque when it is deleted.
    for (const Fila& f : b.filas) {
        if (f.cheque.trimmed().isEmpty()) {
            g.mensaje = MensajeSinCheque(f.movimiento);
            return g;
        }
    }
    const LotePartidas::Resultado r = ArmaLote(b).Graba(con, avance);
    g.grabada = r.grabado;
    g.cancelada = r.cancelado;
    g.mensaje = r.mensaje;
    return g;
}

} // namespace ChequesPresupuesto
