/*
 * Turns the pending receipts of a date range into journal entries and writes them. Traslada sets
 * the order: LeeParametros reads the period and the cash account, PonEnCeroRecargosIntereses
 * zeroes positive surcharges and interest, and BuscaMovimientos reads the charge codes, the income
 * mapping and the pending lines. The search then groups the lines per receipt or per day, as the
 * Variante chooses, stops on negative receipts or days, and assembles an Armado of movements.
 * GeneraPartidas turns a complete Armado into a LotePartidas through ArmaLote and writes it, with
 * one hand-over mark per receipt. Each stage reports through Pasos, and a false answer from the
 * callback cancels, leaving a reset result.
 */
#include "RecibosTesoreria.h"

#include "journal/Partidas.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/AppSettings.h"
#include "shell/Utilities.h"

#include <QSet>
#include <algorithm>
#include <numeric>
#include <tuple>

namespace RecibosTesoreria {

namespace {

using Utilities::SinBlancosFinales;

// A NULL column gives an empty amount rather than zero, so a group's sum can stay empty while
// every value in it is NULL.
std::optional<Money> dineroOpcional(const Recordset& rs, const QString& campo)
{
    if (rs.isNull(campo))
        return std::nullopt;
    return rs.money(campo);
}

// A stage of many steps reports about a hundred of them, and always the
// last: a progress dialog that is told every step spends more time drawing
// than the work takes.
class Pasos {
public:
    // cada_ is total/100 and at least 1: a total of 250 reports every second step, and a total of
    // 50 reports every step.
    Pasos(const Avance& avance, const QString& etapa, int total)
        : avance_(avance), etapa_(etapa), total_(total), cada_(std::max(1, total / 100))
    {
    }
    bool operator()(int paso) const
    {
        // The last step is always reported: with a total of 205 and cada_ of 2, step 205 still
        // reaches the callback.
        if (!avance_ || (paso != total_ && paso % cada_ != 0))
            return true;
        return avance_(etapa_, paso, total_);
    }

private:
    // Only a reference to the callback is kept, so a Pasos must not outlive the Avance it was
    // built from.
    const Avance& avance_;
    QString etapa_;
    int total_;
    int cada_;
};

// The ReciboAnulado and SentToCont conditions make the update touch no row for a receipt voided or
// handed over since it was read, and LotePartidas then refuses with kYaTrasladados.
const QString kMarca = QStringLiteral(
    "update Recibo set SentToCont = 1 where NumRecibo = ? and ReciboAnulado = 0 and SentToCont = 0");

} // namespace

// ------------------------------------------------------------- messages

QString MensajeSinTipo(const QString& ingreso, qint64 recibo)
{
    return QStringLiteral("La cuenta de Ingresos '") + ingreso + QStringLiteral("' no existe, en el recibo No. ") +
           QString::number(recibo) + QStringLiteral(" ");
}

QString MensajeSinCuentaAsociada(const QString& ingreso)
{
    return QStringLiteral("Error en definición de cuenta contable asociada para la cuenta: ") + ingreso;
}

QString DescripcionDia(const QDate& fecha)
{
    return QStringLiteral("Ingresos del :") + Utilities::FechaEnLetras(fecha);
}

QString NumeroDia(const QDate& fecha) { return fecha.toString(QStringLiteral("dd/MM/yyyy")); }

// Each receipt appears as its number followed by its codes in parentheses, in the order given, for
// example "17 (A, B), 20 (C)".
QString MensajeNoTrasladados(const QVector<ReciboExcluido>& excluidos)
{
    QStringList partes;
    for (const ReciboExcluido& e : excluidos)
        partes << QString::number(e.recibo) + QStringLiteral(" (") + e.ingresos.join(QStringLiteral(", ")) +
                      QStringLiteral(")");
    return QStringLiteral("Recibos no trasladados, sus cuentas de ingreso no tienen cuenta contable: ") +
           partes.join(QStringLiteral(", "));
}

QString MensajeRecibosNegativos(const QVector<qint64>& recibos)
{
    QStringList numeros;
    for (qint64 r : recibos)
        numeros << QString::number(r);
    return QStringLiteral("Recibos con valores negativos: ") + numeros.join(QStringLiteral(", "));
}

QString MensajeDiasNegativos(const QVector<QDate>& dias)
{
    QStringList fechas;
    for (const QDate& d : dias)
        fechas << NumeroDia(d);
    return QStringLiteral("Días con total negativo: ") + fechas.join(QStringLiteral(", "));
}

Variante VarianteDe(const QString& codMuni)
{
    // Only a non-empty code equal to the configured one selects PorDia, so an empty code is always
    // PorRecibo, even when the configured code is empty too.
    return !codMuni.isEmpty() && codMuni == AppSettings::configuredMunicipalityCode() ? Variante::PorDia
                                                                                        : Variante::PorRecibo;
}

// ------------------------------------------------------ start of the run

Parametros LeeParametros(Connection& con)
{
    Parametros p;
    const Recordset par =
        con.Execute(QStringLiteral("select MesActivoInicio, MesActivoFin, CtaContableCaja from ParametroCont"));
    // Only the first row of ParametroCont is used, and the checks stop at the first that fails,
    // leaving the later fields of p unset.
    if (par.isEOF()) {
        p.mensaje = kSinParametros;
        return p;
    }
    const QString caja = par.text(QStringLiteral("CtaContableCaja"));
    // A value of blanks only counts as missing; the stored code loses only its trailing blanks.
    if (caja.trimmed().isEmpty()) {
        p.mensaje = kSinCuentaCaja;
        return p;
    }
    p.caja.codigo = SinBlancosFinales(caja);
    const Recordset cuenta =
        con.Execute(QStringLiteral("select NombreCta from Catalogo where CtaContable = ?"), {p.caja.codigo});
    if (cuenta.isEOF()) {
        p.mensaje = kCajaNoExiste;
        return p;
    }
    p.caja.nombre = cuenta.text(QStringLiteral("NombreCta"));
    p.inicioMes = par.date(QStringLiteral("MesActivoInicio"));
    p.finMes = par.date(QStringLiteral("MesActivoFin"));
    // A missing period is checked last, so p.caja is complete even then, which lets a caller that
    // ignores the period still use the account.
    if (!p.inicioMes.isValid() || !p.finMes.isValid()) {
        p.mensaje = Partidas::kSinPeriodo;
        return p;
    }
    p.validos = true;
    return p;
}

bool PonEnCeroRecargosIntereses(Connection& con, const QDate& desde, const QDate& hasta, const Avance& avance)
{
    // The subquery selects receipts by date only, so voided and already-sent receipts of the range
    // are zeroed as well.
    const QString base = QStringLiteral(
        "update ReciboDet set Interes = 0, Recargo = 0 "
        "where NumRecibo in (select NumRecibo from Recibo where FechaRecibo between ? and ?) and ");
    // Two steps, one per statement: a cancel after the first leaves interest zeroed and surcharges
    // untouched.
    const Pasos pasos(avance, kEtapaCeros, 2);
    con.ExecuteAction(base + QStringLiteral("Interes > 0"), {desde, hasta});
    if (!pasos(1))
        return false;
    con.ExecuteAction(base + QStringLiteral("Recargo > 0"), {desde, hasta});
    return pasos(2);
}

// ------------------------------------------------------------- reading

std::optional<CodigosRecargo> LeeSystemParam(Connection& con)
{
    const Recordset rs = con.Execute(QStringLiteral(
        "select CtaIngresoRecargoImp, CtaIngresoRecargoServ, CtaIngresoIntImp, CtaIngresoIntServ from SystemParam limit 1"));
    // Without a SystemParam row the caller gets nullopt, which BuscaMovimientos reports as
    // kSinSystemParam.
    if (rs.isEOF())
        return std::nullopt;
    return CodigosRecargo{SinBlancosFinales(rs.text(QStringLiteral("CtaIngresoRecargoImp"))),
                          SinBlancosFinales(rs.text(QStringLiteral("CtaIngresoRecargoServ"))),
                          SinBlancosFinales(rs.text(QStringLiteral("CtaIngresoIntImp"))),
                          SinBlancosFinales(rs.text(QStringLiteral("CtaIngresoIntServ")))};
}

QHash<QString, Mapeo> LeeMapeo(Connection& con)
{
    QHash<QString, Mapeo> mapeo;
    // The left join keeps codes that have no chart account, and rtrim lets a mapped account with
    // trailing blanks still match the chart.
    Recordset rs = con.Execute(QStringLiteral(
        "select I.CtaIngreso, I.CtaContable, I.Tipo, K.CtaContable as CuentaCatalogo, K.NombreCta "
        "from CuentaIngreso I left join Catalogo K on K.CtaContable = rtrim(I.CtaContable) order by I.CtaIngreso"));
    for (; !rs.isEOF(); rs.MoveNext()) {
        const QString codigo = SinBlancosFinales(rs.text(QStringLiteral("CtaIngreso")));
        // When a code appears on several rows after trimming, the first row in code order wins.
        if (mapeo.contains(codigo))
            continue;
        Mapeo m;
        // cuentaMapeada keeps the mapped text as stored, even without a chart row, while cuenta is
        // set only when the join found one.
        m.cuentaMapeada = rs.text(QStringLiteral("CtaContable"));
        if (!rs.isNull(QStringLiteral("CuentaCatalogo")))
            m.cuenta = Cuenta{rs.text(QStringLiteral("CuentaCatalogo")), rs.text(QStringLiteral("NombreCta"))};
        // A NULL Tipo leaves tipo empty rather than zero.
        if (!rs.isNull(QStringLiteral("Tipo")))
            m.tipo = int(rs.integer(QStringLiteral("Tipo")));
        mapeo.insert(codigo, m);
    }
    return mapeo;
}

QHash<QString, int> LeeTipos(Connection& con)
{
    QHash<QString, int> tipos;
    Recordset rs = con.Execute(QStringLiteral("select CtaIngreso, Tipo from CuentaIngreso_A"));
    for (; !rs.isEOF(); rs.MoveNext()) {
        const QString codigo = SinBlancosFinales(rs.text(QStringLiteral("CtaIngreso")));
        const int tipo = int(rs.integer(QStringLiteral("Tipo")));
        const auto it = tipos.find(codigo);
        // A code on several rows keeps the smallest Tipo: rows (X, 3) and (X, 1) give 1.
        if (it == tipos.end())
            tipos.insert(codigo, tipo);
        else if (tipo < *it)
            *it = tipo;
    }
    return tipos;
}

QHash<QString, Cuenta> LeeCuentasDeBanco(Connection& con)
{
    QHash<QString, Cuenta> cuentas;
    Recordset rs = con.Execute(QStringLiteral(
        "select CtaContable, NombreCta, CtaBanco from Catalogo where CtaBanco is not null order by CtaContable"));
    for (; !rs.isEOF(); rs.MoveNext()) {
        const QString banco = rs.text(QStringLiteral("CtaBanco")).trimmed();
        // Blank bank numbers are skipped, and for each bank the first account in CtaContable order
        // wins.
        if (!banco.isEmpty() && !cuentas.contains(banco))
            cuentas.insert(banco, Cuenta{rs.text(QStringLiteral("CtaContable")).trimmed(),
                                         rs.text(QStringLiteral("NombreCta")).trimmed()});
    }
    return cuentas;
}

QHash<QDate, QString> LeeBancosDelDia(Connection& con, const QDate& desde, const QDate& hasta)
{
    QHash<QDate, QString> bancos;
    Recordset rs = con.Execute(QStringLiteral("select distinct FechaRecibo, CtaBanco from Recibo "
                                              "where FechaRecibo between ? and ? and CtaBanco is not null"),
                               {desde, hasta});
    for (; !rs.isEOF(); rs.MoveNext()) {
        const QString banco = rs.text(QStringLiteral("CtaBanco")).trimmed();
        if (banco.isEmpty())
            continue;
        const QDate dia = rs.date(QStringLiteral("FechaRecibo"));
        const auto it = bancos.find(dia);
        if (it == bancos.end())
            bancos.insert(dia, banco);
        else if (banco < *it)
            *it = banco;
    }
    return bancos;
}

Pendientes LeePendientes(Connection& con, const QDate& desde, const QDate& hasta, const QHash<QString, Mapeo>& mapeo)
{
    Pendientes p;
    Recordset rs = con.Execute(
        QStringLiteral("select R.NumRecibo, R.FechaRecibo, R.DescRecibo, R.CtaBanco, D.CtaIngreso, "
                       "D.ValorUnitReciboDet, D.Recargo, D.Interes "
                       "from Recibo R inner join ReciboDet D on D.NumRecibo = R.NumRecibo "
                       "where R.ReciboAnulado = 0 and R.SentToCont = 0 and R.FechaRecibo between ? and ? "
                       "order by R.FechaRecibo, R.NumRecibo"),
        {desde, hasta});
    // RecordCount only reserves room; the skipped lines mean fewer may be stored.
    p.lineas.reserve(rs.RecordCount());
    // The codes without account of each receipt that has one.
    QHash<qint64, QSet<QString>> sinCuenta;
    for (; !rs.isEOF(); rs.MoveNext()) {
        LineaPendiente l;
        l.recibo = rs.integer(QStringLiteral("NumRecibo"));
        l.ingreso = SinBlancosFinales(rs.text(QStringLiteral("CtaIngreso")));
        const auto m = mapeo.constFind(l.ingreso);
        // A line whose code is missing from the mapping, or has no chart account, is not stored,
        // but its code is recorded against the receipt.
        if (m == mapeo.constEnd() || !m->cuenta) {
            sinCuenta[l.recibo].insert(l.ingreso);
            continue;
        }
        l.ingreso = m.key();
        l.cuenta = *m->cuenta;
        // The lines of one receipt share its header's texts.
        if (!p.lineas.isEmpty() && p.lineas.last().recibo == l.recibo) {
            const LineaPendiente& anterior = p.lineas.last();
            l.fecha = anterior.fecha;
            l.descripcion = anterior.descripcion;
            l.banco = anterior.banco;
        } else {
            l.fecha = rs.date(QStringLiteral("FechaRecibo"));
            l.descripcion = rs.text(QStringLiteral("DescRecibo"));
            l.banco = rs.text(QStringLiteral("CtaBanco")).trimmed();
        }
        l.valor = dineroOpcional(rs, QStringLiteral("ValorUnitReciboDet"));
        l.recargo = dineroOpcional(rs, QStringLiteral("Recargo"));
        l.interes = dineroOpcional(rs, QStringLiteral("Interes"));
        p.lineas.push_back(std::move(l));
    }
    // Read in the order of the date index, which keeps the receipts of
    // earlier months out of the read; handed on by receipt number.
    std::stable_sort(p.lineas.begin(), p.lineas.end(),
                     [](const LineaPendiente& a, const LineaPendiente& b) { return a.recibo < b.recibo; });
    if (sinCuenta.isEmpty())
        return p;
    // A receipt with a line that cannot be mapped waits whole, its mapped
    // lines with it, so that nothing is transferred twice once the mapping
    // is mended.
    p.lineas.erase(std::remove_if(p.lineas.begin(), p.lineas.end(),
                                  [&](const LineaPendiente& l) { return sinCuenta.contains(l.recibo); }),
                   p.lineas.end());
    // Codes are sorted, and receipts are ordered by number below, so the message text does not
    // depend on QHash iteration order.
    for (auto it = sinCuenta.cbegin(); it != sinCuenta.cend(); ++it) {
        QStringList codigos(it->cbegin(), it->cend());
        codigos.sort();
        p.excluidos.push_back({it.key(), codigos});
    }
    std::sort(p.excluidos.begin(), p.excluidos.end(),
              [](const ReciboExcluido& a, const ReciboExcluido& b) { return a.recibo < b.recibo; });
    return p;
}

// ------------------------------------------------------------- grouping

namespace {

// The lines in the order of their keys (lines of equal key keep theirs),
// one group for each run of equal keys: made from its first line by
// `nuevo`, its sum that of the values of its lines (none while every value
// is NULL).
template <class G, class Llave, class Nuevo>
QVector<G> agrupa(const QVector<LineaPendiente>& lineas, Llave llave, Nuevo nuevo)
{
    QVector<int> orden(lineas.size());
    std::iota(orden.begin(), orden.end(), 0);
    // Indices are sorted instead of the lines, and the stable sort keeps lines of equal key in
    // their original order.
    std::stable_sort(orden.begin(), orden.end(), [&](int a, int b) { return llave(lineas[a]) < llave(lineas[b]); });
    QVector<G> grupos;
    grupos.reserve(lineas.size());
    for (int k = 0; k < orden.size(); ++k) {
        const LineaPendiente& l = lineas[orden[k]];
        if (k == 0 || llave(lineas[orden[k - 1]]) != llave(l)) {
            grupos.push_back(nuevo(l));
            continue;
        }
        std::optional<Money>& suma = grupos.last().suma;
        // Values 10, NULL and 5 in one group sum to 15, and a NULL adds nothing; a group's sum
        // stays empty only when all its values are NULL.
        if (l.valor)
            suma = suma.value_or(Money()) + *l.valor;
    }
    return grupos;
}

} // namespace

QVector<Grupo> AgrupaPorRecibo(const QVector<LineaPendiente>& lineas)
{
    return agrupa<Grupo>(
        lineas, [](const LineaPendiente& l) { return std::tie(l.recibo, l.ingreso, l.recargo, l.interes); },
        [](const LineaPendiente& l) {
            return Grupo{l.recibo, l.fecha, l.descripcion, l.banco, l.ingreso, l.cuenta, l.valor, l.recargo, l.interes};
        });
}

QVector<GrupoDia> AgrupaPorDia(const QVector<LineaPendiente>& lineas)
{
    return agrupa<GrupoDia>(
        lineas, [](const LineaPendiente& l) { return std::tie(l.fecha, l.cuenta.codigo, l.recargo, l.interes); },
        [](const LineaPendiente& l) { return GrupoDia{l.fecha, l.cuenta, l.valor, l.recargo, l.interes}; });
}

// The groups must be ordered by receipt, as AgrupaPorRecibo returns them, because a receipt is
// taken to be a run of adjacent groups.
QVector<qint64> RecibosNegativos(const QVector<Grupo>& grupos)
{
    QVector<qint64> recibos;
    const Money cero;
    for (int i = 0; i < grupos.size();) {
        const qint64 recibo = grupos[i].recibo;
        Money total;
        bool negativo = false;
        for (; i < grupos.size() && grupos[i].recibo == recibo; ++i) {
            const Grupo& g = grupos[i];
            const Money recargo = g.recargo.value_or(cero);
            const Money interes = g.interes.value_or(cero);
            // One negative surcharge or interest flags the receipt even when the total is
            // positive: a value of 100 with a surcharge of -5 totals 95 and is still listed.
            negativo = negativo || recargo < cero || interes < cero;
            total += g.suma.value_or(cero) + recargo + interes;
        }
        if (negativo || total < cero)
            recibos.push_back(recibo);
    }
    return recibos;
}

QVector<QDate> DiasNegativos(const QVector<GrupoDia>& grupos)
{
    QVector<QDate> dias;
    for (int i = 0; i < grupos.size();) {
        const QDate dia = grupos[i].fecha;
        Money total;
        for (; i < grupos.size() && grupos[i].fecha == dia; ++i)
            total += grupos[i].suma.value_or(Money());
        if (total < Money())
            dias.push_back(dia);
    }
    return dias;
}

// ------------------------------------------------------------- assembly

CuentasRecargo ResuelveCuentasRecargo(const CodigosRecargo& codigos, const QHash<QString, Mapeo>& mapeo)
{
    auto resuelve = [&](const QString& ingreso) {
        CuentaRecargo c;
        c.ingreso = ingreso;
        const auto m = mapeo.constFind(ingreso);
        // There are three outcomes: a code missing from the mapping gives kSinCuentaRecargos, a
        // code without a chart account gives MensajeSinCuentaAsociada, and otherwise the account
        // is found.
        if (m == mapeo.constEnd())
            c.error = kSinCuentaRecargos;
        else if (!m->cuenta)
            c.error = MensajeSinCuentaAsociada(ingreso);
        else
            c.cuenta = m->cuenta;
        return c;
    };
    return {resuelve(codigos.recargoImp), resuelve(codigos.recargoServ), resuelve(codigos.interesImp),
            resuelve(codigos.interesServ)};
}

namespace {

// The counterpart of a receipt or a day: the account that carries its bank
// number, else the cash account.
const Cuenta& contrapartida(const QString& banco, const QHash<QString, Cuenta>& cuentasDeBanco, const Cuenta& caja)
{
    // An empty bank number, or one with no account, falls back to the cash account.
    if (!banco.isEmpty()) {
        const auto it = cuentasDeBanco.constFind(banco);
        if (it != cuentasDeBanco.constEnd())
            return *it;
    }
    return caja;
}

// How many receipts (days) the groups are of: the runs of equal `llave`.
template <class G, class Llave>
int cuantos(const QVector<G>& grupos, Llave llave)
{
    int n = 0;
    // This counts runs rather than distinct keys, so it is right only for groups ordered by that
    // key.
    for (int i = 0; i < grupos.size(); ++i)
        if (i == 0 || llave(grupos[i]) != llave(grupos[i - 1]))
            ++n;
    return n;
}

// A stopped assembly keeps its messages and nothing of its working set.
Armado detenido(Armado& a, bool cancelado)
{
    // completo stays false, and the cleared movements and receipts leave nothing for ArmaLote.
    a.cancelado = cancelado;
    a.movimientos.clear();
    a.recibos.clear();
    return a;
}

} // namespace

Armado ArmaPorRecibo(const QVector<Grupo>& grupos, const QHash<QString, int>& tipos, const CuentasRecargo& recargos,
                     const QHash<QString, Cuenta>& cuentasDeBanco, const Cuenta& caja, const Avance& avance)
{
    Armado a;
    const Money cero;
    const int total = cuantos(grupos, [](const Grupo& g) { return g.recibo; });
    const Pasos pasos(avance, kEtapaArmado, total);
    // One movement per group plus one counterpart per receipt; surcharge rows can add more.
    a.movimientos.reserve(grupos.size() + total);
    a.recibos.reserve(total);

    // Running sums of the receipt being read, reset to zero by cierra.
    Money totalRecibo, recargoImp, recargoServ, interesImp, interesServ;
    auto fila = [](Clase clase, const Grupo& g) {
        Movimiento m;
        m.clase = clase;
        m.recibo = g.recibo;
        m.fecha = g.fecha;
        m.descripcion = g.descripcion;
        return m;
    };
    // Closes the receipt whose last group is `g`.
    auto cierra = [&](const Grupo& g) {
        // The four sums are paired with their resolved accounts in a fixed order: tax surcharge,
        // service surcharge, tax interest, service interest.
        const struct {
            Money suma;
            const CuentaRecargo& cuenta;
        } sumas[] = {{recargoImp, recargos.recargoImp},
                     {recargoServ, recargos.recargoServ},
                     {interesImp, recargos.interesImp},
                     {interesServ, recargos.interesServ}};
        for (const auto& s : sumas) {
            // A zero or negative sum writes no row.
            if (s.suma <= cero)
                continue;
            // The first positive sum without an account adds its error and skips the sums after
            // it, while the counterpart below still carries the receipt's full total.
            if (!s.cuenta.cuenta) {
                a.mensajes << s.cuenta.error;
                break;
            }
            Movimiento m = fila(Clase::RecargoInteres, g);
            m.cuenta = *s.cuenta.cuenta;
            m.credito = s.suma;
            a.movimientos.push_back(std::move(m));
        }
        Movimiento m = fila(Clase::Contrapartida, g);
        m.cuenta = contrapartida(g.banco, cuentasDeBanco, caja);
        // The debit covers values, surcharges and interest: a value of 100 with a type-1 surcharge
        // of 5 gives an income credit of 100, a surcharge credit of 5 and a debit of 105.
        m.debito = totalRecibo;
        a.movimientos.push_back(std::move(m));
        totalRecibo = recargoImp = recargoServ = interesImp = interesServ = cero;
    };

    for (int i = 0; i < grupos.size(); ++i) {
        const Grupo& g = grupos[i];
        // At each change of receipt the previous one is closed, and progress is the count of
        // receipts begun so far.
        if (i == 0 || g.recibo != grupos[i - 1].recibo) {
            if (i > 0) {
                cierra(grupos[i - 1]);
                if (!pasos(int(a.recibos.size())))
                    return detenido(a, true);
            }
            a.recibos.push_back(g.recibo);
        }
        const auto tipo = tipos.constFind(g.ingreso);
        // A code with no type stops the whole assembly without cancelling it; its message stays,
        // so the search marks itself stopped.
        if (tipo == tipos.constEnd()) {
            a.mensajes << MensajeSinTipo(g.ingreso, g.recibo);
            return detenido(a, false);
        }
        const Money recargo = g.recargo.value_or(cero);
        const Money interes = g.interes.value_or(cero);
        // Type 1 feeds the tax sums and type 3 the service sums; any other type adds its surcharge
        // and interest only to the receipt total, and they get no credit row.
        if (*tipo == 1) {
            recargoImp += recargo;
            interesImp += interes;
        } else if (*tipo == 3) {
            recargoServ += recargo;
            interesServ += interes;
        }
        totalRecibo += g.suma.value_or(cero) + recargo + interes;

        Movimiento m = fila(Clase::Ingreso, g);
        m.ingreso = g.ingreso;
        m.cuenta = g.cuenta;
        // An income row carries an explicit zero debit, and its credit is the group sum, which may
        // be empty.
        m.debito = cero;
        m.credito = g.suma;
        m.recargo = g.recargo;
        m.interes = g.interes;
        a.movimientos.push_back(std::move(m));
    }
    // A receipt in the middle of the month always closes; the last one only
    // when its total is greater than zero.
    if (!grupos.isEmpty() && totalRecibo > cero)
        cierra(grupos.last());
    // The final report uses the total, so the callback always sees the last step.
    if (!pasos(total))
        return detenido(a, true);
    a.completo = true;
    return a;
}

Armado ArmaPorDia(const QVector<GrupoDia>& grupos, const QVector<qint64>& recibos,
                  const QHash<QDate, QString>& bancosDelDia, const QHash<QString, Cuenta>& cuentasDeBanco,
                  const Cuenta& caja, const Avance& avance)
{
    Armado a;
    const Money cero;
    // The same steps as ArmaPorRecibo, counted per day instead of per receipt.
    const int total = cuantos(grupos, [](const GrupoDia& g) { return g.fecha; });
    const Pasos pasos(avance, kEtapaArmado, total);
    a.movimientos.reserve(grupos.size() + total);

    Money totalDia;
    QString descripcion;
    int dias = 0;
    auto cierra = [&](const QDate& dia) {
        Movimiento m;
        m.clase = Clase::Contrapartida;
        m.fecha = dia;
        m.descripcion = descripcion;
        // value() gives an empty string for a day with no bank, which leads to the cash account.
        m.cuenta = contrapartida(bancosDelDia.value(dia), cuentasDeBanco, caja);
        m.debito = totalDia;
        a.movimientos.push_back(std::move(m));
        totalDia = cero;
    };
    for (int i = 0; i < grupos.size(); ++i) {
        const GrupoDia& g = grupos[i];
        if (i == 0 || g.fecha != grupos[i - 1].fecha) {
            if (i > 0) {
                cierra(grupos[i - 1].fecha);
                if (!pasos(dias))
                    return detenido(a, true);
            }
            ++dias;
            descripcion = DescripcionDia(g.fecha);
        }
        // Only the sums enter the day total; the rows carry surcharge and interest but no rows are
        // added for them.
        totalDia += g.suma.value_or(cero);
        Movimiento m;
        m.fecha = g.fecha;
        m.descripcion = descripcion;
        m.cuenta = g.cuenta;
        m.debito = cero;
        m.credito = g.suma;
        m.recargo = g.recargo;
        m.interes = g.interes;
        a.movimientos.push_back(std::move(m));
    }
    // A day in the middle of the month always closes; the last one only
    // when its total is greater than zero.
    if (!grupos.isEmpty() && totalDia > cero)
        cierra(grupos.last().fecha);
    if (!pasos(total))
        return detenido(a, true);
    // The receipts are set only on completion, so the marks cover every receipt read for the
    // range.
    a.recibos = recibos;
    a.completo = true;
    return a;
}

// ------------------------------------------------------------- search

Busqueda BuscaMovimientos(Connection& con, Variante variante, const QDate& desde, const QDate& hasta,
                          const Cuenta& caja, const Avance& avance)
{
    Busqueda b;
    const Pasos pasos(avance, kEtapaLectura, 3);
    // Cancelling discards everything gathered so far, including messages and excluded receipts.
    auto cancela = [&] {
        b = Busqueda();
        b.cancelada = true;
        return b;
    };

    const std::optional<CodigosRecargo> codigos = LeeSystemParam(con);
    if (!codigos) {
        b.mensajes << kSinSystemParam;
        return b;
    }
    // The mapping is read before the pending lines, because LeePendientes filters the lines
    // through it.
    const QHash<QString, Mapeo> mapeo = LeeMapeo(con);
    if (!pasos(1))
        return cancela();
    Pendientes pendientes = LeePendientes(con, desde, hasta, mapeo);
    b.excluidos = pendientes.excluidos;
    if (!pasos(2))
        return cancela();

    // Nothing pending: an empty working set, which the writer leaves alone.
    if (pendientes.lineas.isEmpty()) {
        // The empty case still reports the last read step, and its complete, empty Armado makes
        // GeneraPartidas write nothing.
        if (!pasos(3))
            return cancela();
        b.armado.completo = true;
        b.hecha = true;
        return b;
    }

    const QHash<QString, Cuenta> cuentasDeBanco = LeeCuentasDeBanco(con);
    if (variante == Variante::PorRecibo) {
        const QHash<QString, int> tipos = LeeTipos(con);
        if (!pasos(3))
            return cancela();
        const QVector<Grupo> grupos = AgrupaPorRecibo(pendientes.lineas);
        pendientes.lineas.clear();
        // Negative receipts stop the search before assembly: detenida is set and nothing is
        // assembled.
        if (const QVector<qint64> negativos = RecibosNegativos(grupos); !negativos.isEmpty()) {
            b.detenida = true;
            b.mensajes << MensajeRecibosNegativos(negativos);
            return b;
        }
        b.armado =
            ArmaPorRecibo(grupos, tipos, ResuelveCuentasRecargo(*codigos, mapeo), cuentasDeBanco, caja, avance);
    } else {
        const QHash<QDate, QString> bancosDelDia = LeeBancosDelDia(con, desde, hasta);
        if (!pasos(3))
            return cancela();
        QVector<qint64> recibos;
        // The lines are sorted by receipt number, so each receipt enters this list once.
        for (const LineaPendiente& l : pendientes.lineas)
            if (recibos.isEmpty() || recibos.last() != l.recibo)
                recibos.push_back(l.recibo);
        const QVector<GrupoDia> grupos = AgrupaPorDia(pendientes.lineas);
        pendientes.lineas.clear();
        if (const QVector<QDate> negativos = DiasNegativos(grupos); !negativos.isEmpty()) {
            b.detenida = true;
            b.mensajes << MensajeDiasNegativos(negativos);
            return b;
        }
        b.armado = ArmaPorDia(grupos, recibos, bancosDelDia, cuentasDeBanco, caja, avance);
    }
    // A cancelled assembly resets the whole search, as a cancelled read does.
    if (b.armado.cancelado)
        return cancela();
    b.mensajes << b.armado.mensajes;
    // An assembly stopped by a code without a type leaves the search stopped, with its messages
    // kept.
    if (!b.armado.completo) {
        b.detenida = true;
        return b;
    }
    b.hecha = true;
    return b;
}

// ------------------------------------------------------------- writing

LotePartidas ArmaLote(const Armado& armado, Variante variante)
{
    LotePartidas lote;
    const Movimiento* anterior = nullptr;
    for (const Movimiento& m : armado.movimientos) {
        // A new entry starts at each change of receipt or date; the Armado keeps each receipt's or
        // day's movements adjacent.
        const bool nueva = !anterior || (variante == Variante::PorRecibo ? m.recibo != anterior->recibo
                                                                         : m.fecha != anterior->fecha);
        if (nueva) {
            if (variante == Variante::PorRecibo)
                lote.AgregaPartida(Partidas::kRecibo, QString::number(m.recibo), m.fecha,
                                   m.descripcion.isEmpty() ? kDescripcionVacia : m.descripcion,
                                   Partidas::kOrigenTesoreria);
            else
                lote.AgregaPartida(Partidas::kRecibo, NumeroDia(m.fecha), m.fecha, DescripcionDia(m.fecha),
                                   Partidas::kOrigenTesoreria);
        }
        // Empty amounts are written as zero.
        lote.AgregaTransaccion(m.cuenta.codigo, m.debito.value_or(Money()), m.credito.value_or(Money()));
        anterior = &m;
    }
    // Exactly the receipts whose lines are written: one the treasury module
    // recorded after the search stays pending, and one another workstation
    // handed over meanwhile undoes the whole run.
    for (qint64 recibo : armado.recibos)
        lote.AgregaMarca(kMarca, {recibo}, LotePartidas::kYaTrasladados);
    return lote;
}

Generacion GeneraPartidas(Connection& con, const Armado* armado, Variante variante, const QDate& desde,
                          const QDate& inicioMes, const Avance& avance)
{
    Generacion g;
    // A missing or incomplete assembly is refused with kSinBusqueda before anything is touched.
    if (!armado || !armado->completo) {
        g.mensaje = kSinBusqueda;
        return g;
    }
    // No movements means nothing to write: no message, and grabada stays false.
    if (armado->movimientos.isEmpty())
        return g;
    // A start date before the period start is refused before writing: a range from 31 January with
    // the period opening on 1 February is refused.
    if (!desde.isValid() || !inicioMes.isValid() || desde < inicioMes) {
        g.mensaje = LotePartidas::kPeriodoCerrado;
        return g;
    }
    const LotePartidas lote = ArmaLote(*armado, variante);
    // The step count matches the one LotePartidas::Graba uses; the adapter drops its total and
    // lets Pasos thin the reports.
    const Pasos pasos(avance, kEtapaGrabacion, lote.cuantasPartidas() + 1);
    const LotePartidas::Resultado r = lote.Graba(con, [&](int paso, int) { return pasos(paso); });
    g.grabada = r.grabado;
    g.cancelada = r.cancelado;
    g.mensaje = r.mensaje;
    return g;
}

// ------------------------------------------------------------- the run

Corrida Traslada(Connection& con, Variante variante, const Avance& avance)
{
    Corrida c;
    try {
        // Each stage that fails or is cancelled ends the run, and messages accumulate in stage
        // order.
        c.parametros = LeeParametros(con);
        const Parametros& p = c.parametros;
        if (!p.validos) {
            c.mensajes << p.mensaje;
            return c;
        }
        // The zeroing runs before the search, so the search reads every positive surcharge and
        // interest of the month as zero.
        if (!PonEnCeroRecargosIntereses(con, p.inicioMes, p.finMes, avance)) {
            c.cancelada = true;
            return c;
        }
        c.busqueda = BuscaMovimientos(con, variante, p.inicioMes, p.finMes, p.caja, avance);
        const Busqueda& b = c.busqueda;
        if (b.cancelada) {
            c.cancelada = true;
            return c;
        }
        c.mensajes << b.mensajes;
        if (b.detenida) {
            c.mensajes << kNoSeImportaron;
        } else {
            // The window's first date box holds the first day of the month.
            const Generacion g =
                GeneraPartidas(con, b.hecha ? &b.armado : nullptr, variante, p.inicioMes, p.inicioMes, avance);
            if (g.cancelada) {
                c.cancelada = true;
                return c;
            }
            c.grabada = g.grabada;
            if (!g.mensaje.isEmpty()) {
                c.mensajes << g.mensaje;
                // Receipts another workstation handed over meanwhile leave
                // this run nothing to do: the window closes after saying so.
                // Any receipt still pending waits for the next check.
                c.cierraVentana = g.mensaje == LotePartidas::kYaTrasladados;
            }
        }
        // Excluded receipts are reported last, whatever the outcome of the write.
        if (!b.excluidos.isEmpty())
            c.mensajes << MensajeNoTrasladados(b.excluidos);
    } catch (const DbError& e) {
        // A database error adds its description, and the window stays open.
        c.mensajes << e.description();
        c.cierraVentana = false;
    }
    return c;
}

} // namespace RecibosTesoreria
