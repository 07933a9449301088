#include "ChequesSinBanco.h"

#include "ChequesPresupuesto.h"
#include "journal/Partidas.h"
#include "platform/db/Connection.h"
#include "platform/db/FilaCargada.h"
#include "platform/db/PreparedStatement.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "shell/MesActivo.h"
#include "shell/Utilities.h"

#include <QSet>
#include <QStringList>

namespace ChequesSinBanco {

namespace {

// A text that binds as a text: a NULL read comes back as "", and "" must
// reach the server as "", never as NULL.
QString texto(const QString& s) { return s.isNull() ? QString(QLatin1String("")) : s; }

// The unsent cheque movements of the period; three values to bind: the
// type, the first day and the last day.
const QString kPendientes = QStringLiteral(
    "from MovPresEgEnc A inner join MovPresEgDet B on B.SeqMovPresEg = A.SeqMovPresEg "
    "where A.SentToCont = 0 and A.TipoMovPresEg = ? and A.FechaMovPresEg between ? and ? ");

QVector<Cheque> cheques(Connection& con, const QString& condicion, const QDate& desde, const QDate& hasta)
{
    QVector<Cheque> out;
    Recordset rs = con.Execute(
        QStringLiteral("select A.FechaMovPresEg, A.ActaMovPresEg, A.TipoMovPresEg, A.DocRefMovPresEg, "
                       "sum(B.AmpliaPresEg) as Total ") +
            kPendientes + QStringLiteral("and ") + condicion +
            QStringLiteral(" group by A.FechaMovPresEg, A.ActaMovPresEg, A.TipoMovPresEg, A.DocRefMovPresEg "
                           "order by A.FechaMovPresEg, A.ActaMovPresEg, A.DocRefMovPresEg"),
        {ChequesPresupuesto::kTipoCheque, desde, hasta});
    for (; !rs.isEOF(); rs.MoveNext())
        out.push_back({rs.date(QStringLiteral("FechaMovPresEg")), texto(rs.text(QStringLiteral("ActaMovPresEg"))),
                       texto(rs.text(QStringLiteral("TipoMovPresEg"))),
                       texto(rs.text(QStringLiteral("DocRefMovPresEg"))), rs.money(QStringLiteral("Total")), {}});
    return out;
}

// The movements a cheque's account is written to: the save's own
// condition; four values to bind: the number, the date, the payment order
// and the type.
const QString kDelCheque = QStringLiteral(
    "where coalesce(ActaMovPresEg, '') = ? and FechaMovPresEg = ? "
    "and coalesce(DocRefMovPresEg, '') = ? and TipoMovPresEg = ? and SentToCont = 0");
const QString kMovimientosDelCheque =
    QStringLiteral("select SeqMovPresEg, CtaBanco from MovPresEgEnc ") + kDelCheque;
const QStringList kColumnasMovimiento = {QStringLiteral("SeqMovPresEg"), QStringLiteral("CtaBanco")};

QVariantList delCheque(const Cheque& c)
{
    return {texto(c.numero), c.fecha, texto(c.orden), texto(c.tipo)};
}

} // namespace

Listado CargaEjecuciones(Connection& con)
{
    Listado l;
    const std::optional<ModConta::MesActivo> mes = ModConta::LeeMesActivo(con);
    if (!mes) {
        l.mensaje = Partidas::kSinParametros;
        return l;
    }
    l.desde = mes->inicio;
    l.hasta = mes->fin;
    if (!l.desde.isValid() || !l.hasta.isValid()) {
        l.mensaje = Partidas::kSinPeriodo;
        return l;
    }

    // A blank bank account is as empty as an empty one; a NULL one is
    // listed only when no cheque has an empty one, as the transfer's checks
    // find them in that order.
    QVector<Cheque> encontrados = cheques(con, ChequesPresupuesto::kBancoEnBlanco, l.desde, l.hasta);
    if (encontrados.isEmpty())
        encontrados = cheques(con, ChequesPresupuesto::kBancoNulo, l.desde, l.hasta);
    encontrados += cheques(con, ChequesPresupuesto::kBancoFueraDelCatalogo, l.desde, l.hasta);
    // A cheque found by two lists is shown once.
    QSet<QString> vistos;
    for (const Cheque& c : encontrados) {
        const QString llave = QStringList{c.fecha.toString(Qt::ISODate), c.numero, c.tipo, c.orden}.join(QChar(0x1f));
        if (vistos.contains(llave))
            continue;
        vistos.insert(llave);
        l.cheques.push_back(c);
        l.cheques.back().movimientos =
            FilasCargadas(con.Execute(kMovimientosDelCheque, delCheque(c)), kColumnasMovimiento);
    }

    Recordset rs = con.Execute(
        QStringLiteral("select A.FechaMovPresEg, A.ActaMovPresEg, A.TipoMovPresEg, A.DocRefMovPresEg, "
                       "B.AmpliaPresEg, B.CtaEgreso ") +
            kPendientes +
            QStringLiteral("and exists (select 1 from CatalogoEgreso C where rtrim(C.CtaEgreso) = rtrim(B.CtaEgreso) "
                           "and ") +
            ChequesPresupuesto::kMapeoFueraDelCatalogo +
            QStringLiteral(") group by A.FechaMovPresEg, A.ActaMovPresEg, A.TipoMovPresEg, A.DocRefMovPresEg, "
                           "B.AmpliaPresEg, B.CtaEgreso "
                           "order by A.FechaMovPresEg, A.ActaMovPresEg, B.CtaEgreso, B.AmpliaPresEg"),
        {ChequesPresupuesto::kTipoCheque, l.desde, l.hasta});
    for (; !rs.isEOF(); rs.MoveNext()) {
        LineaSinCuenta x;
        x.fecha = rs.date(QStringLiteral("FechaMovPresEg"));
        x.numero = texto(rs.text(QStringLiteral("ActaMovPresEg")));
        x.tipo = texto(rs.text(QStringLiteral("TipoMovPresEg")));
        x.orden = texto(rs.text(QStringLiteral("DocRefMovPresEg")));
        if (!rs.isNull(QStringLiteral("AmpliaPresEg")))
            x.monto = rs.money(QStringLiteral("AmpliaPresEg"));
        x.cuentaEgreso = rs.text(QStringLiteral("CtaEgreso"));
        l.lineas.push_back(x);
    }
    return l;
}

QString Guarda(Connection& con, const QVector<Asignacion>& asignaciones)
{
    if (asignaciones.isEmpty())
        return {};
    // Let go of the statement only after the transaction has ended: a server
    // that aborted it would refuse to release it inside.
    std::optional<PreparedStatement> update;
    try {
        runInTransaction(con, [&] {
            // Each cheque is written only over its movements as they were
            // listed.
            for (const Asignacion& a : asignaciones)
                if (!a.cheque.movimientos.igualA(LeeParaCambiar(con, kMovimientosDelCheque, delCheque(a.cheque))))
                    throw DbRowChanged(ModificadoEnOtraEstacion(
                        QStringLiteral("La cuenta de banco del cheque %1").arg(a.cheque.numero), Genero::Femenino));
            update.emplace(con, QStringLiteral("update MovPresEgEnc set CtaBanco = ? ") + kDelCheque);
            for (const Asignacion& a : asignaciones)
                update->Execute({texto(Utilities::SinBlancosFinales(a.cuenta)), texto(a.cheque.numero),
                                 a.cheque.fecha, texto(a.cheque.orden), texto(a.cheque.tipo)});
        });
        update.reset();
        return {};
    } catch (const DbError& e) {
        update.reset();
        return e.description();
    }
}

} // namespace ChequesSinBanco
