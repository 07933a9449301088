/*
 * Reads the budget expense movements of the cheque type that match a cheque number and date,
 * together with their detail lines, and then formats and sums those lines for display. Lee takes
 * the header from the first matching movement only. It then queries each movement's lines in
 * sequence order and appends them all to one list, with DescripcionCuentaEgreso looking up each
 * account's description. Valor, Tasa and Total work on the lines Lee returned. Every query here is
 * a select.
 */
#include "TransaccionPresupuestaria.h"

#include "ChequesPresupuesto.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/Utilities.h"

namespace TransaccionPresupuestaria {

using Utilities::SinBlancosFinales;

Movimiento Lee(Connection& con, const QString& cheque, const QDate& fecha)
{
    Movimiento m;
    // An invalid date returns the default Movimiento, with encontrado false, before any query is
    // made.
    if (!fecha.isValid())
        return m;
    // The stored number is compared after rtrim, so trailing blanks in the table do not block a
    // match. Rows come ordered by SeqMovPresEg, so the first row has the lowest sequence.
    Recordset encabezados = con.Execute(
        QStringLiteral("select SeqMovPresEg, FechaMovPresEg, DetalleMovPresEg, TipoMovPresEg, ActaMovPresEg, "
                       "DocRefMovPresEg from MovPresEgEnc where rtrim(ActaMovPresEg) = ? and TipoMovPresEg = ? "
                       "and FechaMovPresEg = ? order by SeqMovPresEg"),
        {SinBlancosFinales(cheque), ChequesPresupuesto::kTipoCheque, fecha});
    if (encabezados.isEOF())
        return m;
    // The header fields come from the first row only; the later movements add only their lines.
    m.encontrado = true;
    m.fecha = encabezados.date(QStringLiteral("FechaMovPresEg"));
    m.detalle = encabezados.text(QStringLiteral("DetalleMovPresEg"));
    m.tipo = encabezados.text(QStringLiteral("TipoMovPresEg"));
    m.numero = encabezados.text(QStringLiteral("ActaMovPresEg"));
    m.referencia = encabezados.text(QStringLiteral("DocRefMovPresEg"));
    for (; !encabezados.isEOF(); encabezados.MoveNext()) {
        Recordset lineas = con.Execute(
            QStringLiteral("select CtaEgreso, AmpliaPresEg, TasaCambioMovPresEg from MovPresEgDet "
                           "where SeqMovPresEg = ? order by CtaEgreso, AmpliaPresEg"),
            {encabezados.integer(QStringLiteral("SeqMovPresEg"))});
        // The counter is reset for each movement, so after the loop it counts only the last one.
        // For example, movements with 3 and 2 lines give 5 lines and lineasDelUltimo 2.
        m.lineasDelUltimo = 0;
        for (; !lineas.isEOF(); lineas.MoveNext()) {
            Linea l;
            l.cuentaEgreso = lineas.text(QStringLiteral("CtaEgreso"));
            // There is one extra query per line, and an account missing from CatalogoEgreso gets
            // an empty description.
            l.descripcion = DescripcionCuentaEgreso(con, l.cuentaEgreso);
            // A NULL column leaves the optional empty. Valor and Tasa then show empty text, and
            // Total skips the line.
            if (!lineas.isNull(QStringLiteral("AmpliaPresEg")))
                l.valor = lineas.money(QStringLiteral("AmpliaPresEg"));
            if (!lineas.isNull(QStringLiteral("TasaCambioMovPresEg")))
                l.tasa = lineas.value(QStringLiteral("TasaCambioMovPresEg")).toDouble();
            m.lineas.push_back(l);
            ++m.lineasDelUltimo;
        }
    }
    return m;
}

QString DescripcionCuentaEgreso(Connection& con, const QString& codigo)
{
    const Recordset rs = con.Execute(
        QStringLiteral("select Descripcion from CatalogoEgreso where CtaEgreso = ?"), {codigo});
    return rs.isEOF() ? QString() : rs.text(QStringLiteral("Descripcion"));
}

QString Valor(const Linea& linea)
{
    return linea.valor ? linea.valor->format(QStringLiteral("#,##0.00")) : QString();
}

QString Tasa(const Linea& linea)
{
    // Three fixed decimals are shown, so 7.5 becomes "7.500".
    return linea.tasa ? QString::number(*linea.tasa, 'f', 3) : QString();
}

Money Total(const QVector<Linea>& lineas)
{
    Money total;
    for (const Linea& l : lineas)
        if (l.valor)
            total += l.valor->rounded(2);
    return total;
}

} // namespace TransaccionPresupuestaria
