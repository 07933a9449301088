#include "ChequesDelDia.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/Utilities.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace ChequesDelDia {

namespace {

using Utilities::SinBlancosFinales;

// The day's unsent cheque lines; two values to bind: the day and the type.
const QString kLineasDelDia = QStringLiteral(
    "from MovPresEgEnc A inner join MovPresEgDet B on B.SeqMovPresEg = A.SeqMovPresEg "
    "where A.FechaMovPresEg = ? and A.TipoMovPresEg = ? and A.SentToCont = 0");

} // namespace

Busqueda BuscaMovimientos(Connection& con, const QDate& dia)
{
    Busqueda b;
    b.dia = dia;
    const QVariantList valores{dia, ChequesPresupuesto::kTipoCheque};

    Recordset lineas = con.Execute(
        QStringLiteral("select A.SeqMovPresEg, A.FechaMovPresEg, A.ActaMovPresEg, A.DocRefMovPresEg, "
                       "A.DetalleMovPresEg, B.CtaEgreso, B.AmpliaPresEg ") +
            kLineasDelDia + QStringLiteral(" order by A.SeqMovPresEg, B.CtaEgreso, B.AmpliaPresEg"),
        valores);
    if (lineas.isEOF()) {
        b.mensaje = ChequesPresupuesto::kNingunRegistro;
        b.completa = true;
        b.movimientos.hecha = true;
        b.movimientos.completa = true;
        return b;
    }

    // The ledger accounts of the expense codes used, read once.
    const QHash<QString, QString> cuentaDe = ChequesPresupuesto::LeeCuentasEgreso(
        con, QStringLiteral("(select rtrim(B.CtaEgreso) ") + kLineasDelDia + QStringLiteral(")"), valores);

    QVector<ChequesPresupuesto::Fila> debitos, contrapartidas;
    QSet<qint64> listados;
    QVector<qint64> cheques;
    for (; !lineas.isEOF(); lineas.MoveNext()) {
        ChequesPresupuesto::Fila f;
        f.movimiento = lineas.integer(QStringLiteral("SeqMovPresEg"));
        f.fecha = lineas.date(QStringLiteral("FechaMovPresEg"));
        f.cheque = lineas.text(QStringLiteral("ActaMovPresEg"));
        f.ordenPago = lineas.text(QStringLiteral("DocRefMovPresEg"));
        f.detalle = lineas.text(QStringLiteral("DetalleMovPresEg"));
        f.cuentaEgreso = SinBlancosFinales(lineas.text(QStringLiteral("CtaEgreso")));
        const QString cuenta = cuentaDe.value(f.cuentaEgreso);
        // No catalogue row, or one without ledger account: nothing of the
        // day can be listed until the budget module maps the code.
        if (cuenta.trimmed().isEmpty()) {
            b.mensaje = ChequesPresupuesto::MensajeSinCuentaEgreso(f.cuentaEgreso);
            return b;
        }
        f.cuenta = cuenta;
        if (!lineas.isNull(QStringLiteral("AmpliaPresEg")))
            f.debito = lineas.money(QStringLiteral("AmpliaPresEg"));

        // The counterpart row of the line: the cheque's texts, no account
        // yet, a credit of 0 until the counterpart dialog answers.
        ChequesPresupuesto::Fila c;
        c.movimiento = f.movimiento;
        c.banco = true;
        c.fecha = f.fecha;
        c.cheque = f.cheque;
        c.detalle = f.detalle;
        c.credito = Money();

        debitos.push_back(f);
        contrapartidas.push_back(c);
        if (!listados.contains(f.movimiento)) {
            listados.insert(f.movimiento);
            cheques.push_back(f.movimiento);
        }
    }

    // Every other movement of the day not yet handed over, as read now: one
    // recorded after this search stays pending.
    QVector<qint64> otros;
    Recordset resto = con.Execute(QStringLiteral("select SeqMovPresEg from MovPresEgEnc where FechaMovPresEg = ? "
                                                 "and (SentToCont is null or SentToCont <> 1) order by SeqMovPresEg"),
                                  {dia});
    for (; !resto.isEOF(); resto.MoveNext()) {
        const qint64 seq = resto.integer(QStringLiteral("SeqMovPresEg"));
        if (!listados.contains(seq))
            otros.push_back(seq);
    }

    QVector<ChequesPresupuesto::Fila> filas = debitos + contrapartidas;
    std::stable_sort(filas.begin(), filas.end(), [](const ChequesPresupuesto::Fila& x, const ChequesPresupuesto::Fila& y) {
        const QString a = SinBlancosFinales(x.cheque), c = SinBlancosFinales(y.cheque);
        if (a != c)
            return a < c;
        return !x.banco && y.banco;
    });

    b.completa = true;
    b.movimientos.hecha = true;
    b.movimientos.completa = true;
    b.movimientos.filas = std::move(filas);
    b.movimientos.cheques = std::move(cheques);
    b.movimientos.otros = std::move(otros);
    return b;
}

} // namespace ChequesDelDia
