#include "ModConta.h"

#include "DeConta.h"
#include "Utilities.h"
#include "Inicio.h"
#include "frmMDI.h"
#include "platform/db/ConsultaInterrumpible.h"
#include "platform/forms/MessageBox.h"

#include <QSet>
#include <algorithm>
#include <bit>
#include <optional>
#include <vector>

namespace ModConta {

namespace {
void muestraMes(const QDate& inicio)
{
    if (frmMDI* mdi = frmMDI::instance())
        mdi->setPanelText(1, QStringLiteral("Mes en Proceso: ") + Utilities::MesDelAnioBarraEstado(inicio));
}
} // namespace

void MuestraMesEnProceso()
{
    Recordset rs = deConta().ConConta.Execute(QStringLiteral("select * from ParametroCont"));
    if (rs.isNull(QStringLiteral("MesActivoInicio")))
        throw DbError(QStringLiteral("Uso no válido de Null"));
    PeriodoActivo.dInicioConocido = rs.date(QStringLiteral("MesActivoInicio"));
    PeriodoActivo.dFinConocido = rs.date(QStringLiteral("MesActivoFin"));
    muestraMes(PeriodoActivo.dInicioConocido);
}

MesVigente LeeMesVigente(Connection& c)
{
    MesVigente r;
    r.mes = LeeMesActivo(c);
    if (!r.mes || !r.mes->inicio.isValid())
        return r;
    const bool conocido = PeriodoActivo.dInicioConocido.isValid();
    if (conocido && r.mes->inicio == PeriodoActivo.dInicioConocido && r.mes->fin == PeriodoActivo.dFinConocido)
        return r;
    PeriodoActivo.dInicioConocido = r.mes->inicio;
    PeriodoActivo.dFinConocido = r.mes->fin;
    if (!conocido)
        return r;
    // Only another workstation moves the month without this one knowing:
    // its own closings and parameters rewrite the status bar as they end.
    PeriodoActivo.iAnioActivo = qint16(r.mes->inicio.year());
    muestraMes(r.mes->inicio);
    r.aviso = QStringLiteral("El mes en proceso cambió en otra estación: ahora %1 del %2.")
                  .arg(Utilities::NombreMes(r.mes->inicio))
                  .arg(r.mes->inicio.year());
    return r;
}

std::optional<MesActivo> MesVigenteAvisado(Connection& c)
{
    const MesVigente mes = LeeMesVigente(c);
    if (!mes.aviso.isEmpty())
        MsgBox(mes.aviso);
    return mes.mes;
}

Money SaldoPorPrefijo(const QDate& desde, const QDate& hasta, const QString& prefijo)
{
    // The prefix is compared as text, so '%' or '_' typed in a code match
    // only themselves.
    // Debits and credits are summed apart: SQLite would read an amount stored
    // as text by its first digits in "Debito - Credito", where the exact
    // sum refuses it.
    Recordset rs = deConta().ConConta.Execute(
        QStringLiteral("select sum(Debito) as Debitos, sum(Credito) as Creditos from Partida A, Transaccion B "
                       "where substr(CtaContable, 1, ?) = ? and FechaPartida between ? and ? "
                       "and B.PartSequencial = A.PartSequencial"),
        {int(prefijo.size()), prefijo, desde, hasta});
    return rs.isEOF() ? Money() : rs.money(QStringLiteral("Debitos")) - rs.money(QStringLiteral("Creditos"));
}

QMap<QString, Money> SaldosPorPrefijo(Connection& c, const QDate& desde, const QDate& hasta, const QStringList& codigos)
{
    const QHash<QString, QVector<DebitoCredito>> sumas = SumasPorPrefijo(c, {VentanaFechas{desde, hasta}}, codigos);
    QMap<QString, Money> out;
    for (const QString& code : codigos)
        out.insert(code, sumas.value(code).value(0).saldo());
    return out;
}

namespace {
// Whether the entries dated in the range are under 1/`fraccion` of the book.
bool PartidasEnRangoBajo(Connection& c, const QDate& desde, const QDate& hasta, int fraccion)
{
    // The span of the keys, which the counter hands out one after another:
    // the count of the entries or a little more where some were deleted,
    // read from the two ends of the key instead of counting every entry.
    const qint64 todas = c.scalar(QStringLiteral("select (select max(PartSequencial) from Partida) - "
                                                 "(select min(PartSequencial) from Partida) + 1"))
                             .toLongLong();
    const qint64 enRango =
        desde.isValid()
            ? c.scalar(QStringLiteral("select count(*) from Partida where FechaPartida between ? and ?"), {desde, hasta})
                  .toLongLong()
            : c.scalar(QStringLiteral("select count(*) from Partida where FechaPartida <= ?"), {hasta}).toLongLong();
    return enRango * fraccion < todas;
}
} // namespace

bool PocasPartidasEnRango(Connection& c, const QDate& desde, const QDate& hasta)
{
    return PartidasEnRangoBajo(c, desde, hasta, 10);
}

namespace {
// The first code after every code that begins with `codigo`, or the empty
// text when there is none to bound them (an empty code, or one ending in
// the last character).
QString siguienteCodigo(const QString& codigo)
{
    if (codigo.isEmpty() || codigo.back().unicode() == 0xFFFF)
        return QString();
    QString siguiente = codigo;
    siguiente.back() = QChar(char16_t(codigo.back().unicode() + 1));
    return siguiente;
}

// Whether the lines whose code lies from `codigo` up to `siguiente` are
// under a thirtieth of the book's lines, counted through the account index
// only up to that share (the book's lines taken from the span of the
// lines' row numbers). A line reached through the account index, and its
// entry by key, costs some twenty to forty times a line read in table
// order (a book of a million lines, measured with a warm page cache and
// without).
bool PocasLineasDeCuenta(Connection& c, const QString& codigo, const QString& siguiente)
{
    if (siguiente.isEmpty())
        return false;
    // Each end read from the table's key on its own: the two in one
    // expression would make SQLite read every line.
    const qint64 todas = c.scalar(QStringLiteral("select (select max(rowid) from Transaccion) - "
                                                 "(select min(rowid) from Transaccion) + 1"))
                             .toLongLong();
    const qint64 tope = todas / 30 + 1;
    return c.scalar(QStringLiteral("select count(*) from (select 1 from Transaccion where CtaContable >= ? and "
                                   "CtaContable < ? limit ?)"),
                    {codigo, siguiente, tope})
               .toLongLong() < tope;
}
} // namespace

SeleccionLineas LineasDePrefijo(Connection& c, const QString& codigo, int largo, const QDate& desde, const QDate& hasta,
                                bool antesDeHasta)
{
    const QString siguiente = siguienteCodigo(codigo);
    QString fechas = antesDeHasta ? QStringLiteral("A.FechaPartida < ?") : QStringLiteral("A.FechaPartida <= ?");
    QVariantList valoresFechas{hasta};
    if (desde.isValid()) {
        fechas += QStringLiteral(" and A.FechaPartida >= ?");
        valoresFechas << desde;
    }
    const QString prefijo = QStringLiteral("substr(B.CtaContable, 1, ?) = ?");
    const QVariantList valoresPrefijo{largo, codigo};
    const QString porCuenta = QStringLiteral("B.CtaContable >= ? and B.CtaContable < ? and ");
    const QVariantList valoresCuenta{codigo, siguiente};
    const QString lineasPrimero =
        QStringLiteral("from Transaccion B cross join Partida A on A.PartSequencial = B.PartSequencial where ");
    if (!c.isSqlite()) {
        // The planner picks the index from its statistics; the bounds let
        // it use the account index.
        return {QStringLiteral("from Partida A inner join Transaccion B on A.PartSequencial = B.PartSequencial where ") +
                    (siguiente.isEmpty() ? QString() : porCuenta) + prefijo + QStringLiteral(" and ") + fechas,
                (siguiente.isEmpty() ? QVariantList() : valoresCuenta) + valoresPrefijo + valoresFechas};
    }
    if (PocasLineasDeCuenta(c, codigo, siguiente))
        return {lineasPrimero + porCuenta + prefijo + QStringLiteral(" and ") + fechas,
                valoresCuenta + valoresPrefijo + valoresFechas};
    // The range's entries through the date index, each line by its
    // entry's key: some eighteen times a line read in order, so for under a
    // twentieth of the book.
    const QDate ultimo = antesDeHasta ? hasta.addDays(-1) : hasta;
    if (PartidasEnRangoBajo(c, desde, ultimo, 20))
        return {QStringLiteral("from Partida A cross join Transaccion B "
                               "on B.PartSequencial = A.PartSequencial where ") +
                    fechas + QStringLiteral(" and ") + prefijo,
                valoresFechas + valoresPrefijo};
    // Nothing but the prefix's text test on the line: no index serves it,
    // so the lines are read in table order.
    return {lineasPrimero + prefijo + QStringLiteral(" and ") + fechas, valoresPrefijo + valoresFechas};
}

QString OrdenLibroMayor()
{
    return QStringLiteral(" order by A.FechaPartida, case when A.NumDocumento is null then 0 else 1 end, A.NumDocumento, "
                          "A.PartSequencial, B.CtaContable, B.IdTransaccion");
}

SumasPorCuenta SumaPorCuentaYVentana(Connection& c, const QVector<VentanaFechas>& ventanas)
{
    return *SumaPorCuentaYVentana(c, ventanas, {});
}

std::optional<SumasPorCuenta> SumaPorCuentaYVentana(Connection& c, const QVector<VentanaFechas>& ventanas,
                                                    const std::function<bool()>& sigue)
{
    SumasPorCuenta out;
    out.ventanas = int(ventanas.size());
    // The windows that can hold a line (a window that ends before it starts
    // holds none), latest first. They do not overlap, so a CASE that walks
    // them down from the latest names each line's window with one date
    // comparison per window; a stretch between two windows gets a branch of
    // its own that names none, and the days below the last window are left
    // out of the range read.
    QVector<int> orden;
    for (int i = 0; i < ventanas.size(); ++i) {
        const VentanaFechas& v = ventanas[i];
        if (v.hasta.isValid() && !(v.desde.isValid() && v.desde > v.hasta))
            orden << i;
    }
    if (orden.isEmpty())
        return out;
    std::stable_sort(orden.begin(), orden.end(),
                     [&ventanas](int a, int b) { return ventanas[a].hasta > ventanas[b].hasta; });
    QString casos;
    QVariantList params;
    const QDate hastaMayor = ventanas[orden.first()].hasta;
    QDate desdeMenor;
    bool sinLimiteInferior = false;
    QDate debajo;   // the first day of the window above, while walking down
    QVector<int> leidas;   // the windows the walk reached, latest first
    for (int i : orden) {
        const VentanaFechas& v = ventanas[i];
        leidas << i;
        if (debajo.isValid() && v.hasta < debajo.addDays(-1)) {
            casos += QStringLiteral(" when A.FechaPartida > ? then null");
            params << v.hasta;
        }
        const QString ventana = v.sinAperturas ? QStringLiteral("case when A.TipoDocumento <> ? then %1 end").arg(i)
                                               : QString::number(i);
        if (v.desde.isValid()) {
            casos += QStringLiteral(" when A.FechaPartida >= ? then ") + ventana;
            params << v.desde;
        } else if (!casos.isEmpty()) {
            casos += QStringLiteral(" else ") + ventana;
        } else {   // the one window: every line of the range
            casos += QStringLiteral(" when 1 = 1 then ") + ventana;
        }
        if (v.sinAperturas)
            params << QStringLiteral("PI");
        if (!v.desde.isValid()) {
            sinLimiteInferior = true;
            break;
        }
        desdeMenor = v.desde;
        debajo = v.desde;
    }
    QString rango = QStringLiteral("A.FechaPartida <= ?");
    QVariantList valoresRango{hastaMayor};
    if (!sinLimiteInferior) {
        rango += QStringLiteral(" and A.FechaPartida >= ?");
        valoresRango << desdeMenor;
    }
    // Codes are compared without surrounding blanks, so a line typed "110 "
    // still belongs to "11"; two spellings of one code become one account.
    QMap<QString, QVector<DebitoCredito>> porCodigo;
    const int nVentanas = out.ventanas;
    QString sql;
    std::function<void(RowStream&)> lee;
    if (c.isSqlite()) {
        params << valoresRango;
        const QString select = QStringLiteral("select B.CtaContable as CtaContable, case") + casos +
            QStringLiteral(" end as Ventana, sum(B.Debito) as Debito, sum(B.Credito) as Credito ");
        if (!PocasPartidasEnRango(c, sinLimiteInferior ? QDate() : desdeMenor, hastaMayor)) {
            // Most of the book: the lines in table order, each joined to its
            // entry by key, and one sort for the grouping. Through the account
            // index, or from the entries' date index, each line would cost a
            // random read instead; "+" keeps SQLite off the account index.
            sql = select + QStringLiteral("from Transaccion B cross join Partida A on A.PartSequencial = B.PartSequencial "
                                          "where ") +
                rango + QStringLiteral(" group by +B.CtaContable, Ventana");
        } else {
            // A few weeks of a big book: the entries of the range are found
            // through their date index and their lines through the entry key.
            sql = select + QStringLiteral("from Partida A inner join Transaccion B on B.PartSequencial = A.PartSequencial "
                                          "where ") +
                rango + QStringLiteral(" group by B.CtaContable, Ventana");
        }
        lee = [&porCodigo, nVentanas](RowStream& rs) {
            while (rs.next()) {
                if (rs.isNull(QStringLiteral("Ventana")))
                    continue;
                const int ventana = int(rs.integer(QStringLiteral("Ventana")));
                if (ventana < 0 || ventana >= nVentanas)
                    continue;
                QVector<DebitoCredito>& fila = porCodigo[rs.text(QStringLiteral("CtaContable")).trimmed()];
                if (fila.isEmpty())
                    fila.resize(nVentanas);
                fila[ventana] += DebitoCredito{rs.money(QStringLiteral("Debito")), rs.money(QStringLiteral("Credito"))};
            }
        };
    } else {
        // PostgreSQL: one group per account, each window's sums taken with a
        // FILTER over the same rows. Grouped by account and window, the
        // planner expects a group per line and sorts or hashes for a million
        // groups where a few thousand come out; by account alone it hashes a
        // few hundred. The entries of the range are joined to their lines by
        // hashing, in parallel on a big book.
        QString sumas;
        QVariantList valoresSumas;
        for (int i : leidas) {
            const VentanaFechas& v = ventanas[i];
            QString condicion = QStringLiteral("A.FechaPartida <= ?");
            QVariantList valores{v.hasta};
            if (v.desde.isValid()) {
                condicion += QStringLiteral(" and A.FechaPartida >= ?");
                valores << v.desde;
            }
            if (v.sinAperturas) {
                condicion += QStringLiteral(" and A.TipoDocumento <> ?");
                valores << QStringLiteral("PI");
            }
            sumas += QStringLiteral(", (sum(B.Debito) filter (where %1))::text as Debito%2, "
                                    "(sum(B.Credito) filter (where %1))::text as Credito%2")
                         .arg(condicion)
                         .arg(i);
            valoresSumas << valores << valores;
        }
        params = valoresSumas + valoresRango;
        sql = QStringLiteral("select B.CtaContable as CtaContable") + sumas +
            QStringLiteral(" from Partida A inner join Transaccion B on B.PartSequencial = A.PartSequencial where ") +
            rango + QStringLiteral(" group by B.CtaContable");
        lee = [&porCodigo, &leidas, nVentanas](RowStream& rs) {
            while (rs.next()) {
                QVector<DebitoCredito>* fila = nullptr;
                for (int i : leidas) {
                    const QString d = QStringLiteral("Debito%1").arg(i), k = QStringLiteral("Credito%1").arg(i);
                    // The server sums exactly and without bound, so its
                    // sums come as text: one that reads as no amount is
                    // beyond what an amount can be, refused with its figure.
                    const auto suma = [&rs](const QString& campo) {
                        if (rs.isNull(campo))
                            return Money();
                        const QString texto = rs.text(campo);
                        const std::optional<Money> m = Money::parse(texto);
                        if (!m)
                            throw MoneySumOverflow(texto);
                        return *m;
                    };
                    const bool nula = rs.isNull(d) && rs.isNull(k);
                    // A window none of the account's lines fell in (a line
                    // between two windows, an opening entry left out) adds
                    // nothing, and an account with no line in any window
                    // is no account of the result.
                    if (nula)
                        continue;
                    if (!fila) {
                        fila = &porCodigo[rs.text(QStringLiteral("CtaContable")).trimmed()];
                        if (fila->isEmpty())
                            fila->resize(nVentanas);
                    }
                    (*fila)[i] += DebitoCredito{suma(d), suma(k)};
                }
            }
        };
    }
    // Two spellings of one code add up in memory, where their total can pass
    // what an amount holds as well.
    try {
        if (!ConsultaInterrumpible(c, sql, params, lee, sigue))
            return std::nullopt;
    } catch (const MoneyOverflow&) {
        throw MoneySumOverflow();
    }
    out.cuentas.reserve(porCodigo.size());
    out.sumas.reserve(porCodigo.size() * out.ventanas);
    for (auto it = porCodigo.cbegin(); it != porCodigo.cend(); ++it) {
        out.cuentas << it.key();
        out.sumas << it.value();
    }
    return out;
}

QHash<QString, QVector<DebitoCredito>> AcumulaPorPrefijo(const SumasPorCuenta& porCuenta, const QStringList& codigos)
{
    // The line accounts are in code order, so those a prefix covers are one
    // run starting where the prefix itself would sort.
    QHash<QString, QVector<DebitoCredito>> out;
    out.reserve(codigos.size());
    for (const QString& listado : codigos) {
        QVector<DebitoCredito> total(porCuenta.ventanas);
        const QString code = listado.trimmed();
        if (!code.isEmpty()) {
            auto it = std::lower_bound(porCuenta.cuentas.cbegin(), porCuenta.cuentas.cend(), code);
            for (; it != porCuenta.cuentas.cend() && it->startsWith(code); ++it) {
                const int cuenta = int(it - porCuenta.cuentas.cbegin());
                // A group's total can pass what an amount holds although
                // each of its accounts does not: refused, never wrapped.
                try {
                    for (int v = 0; v < porCuenta.ventanas; ++v)
                        total[v] += porCuenta.at(cuenta, v);
                } catch (const MoneyOverflow&) {
                    throw MoneySumOverflow();
                }
            }
        }
        out.insert(listado, total);
    }
    return out;
}

QHash<QString, QVector<DebitoCredito>> SumasPorPrefijo(Connection& c, const QVector<VentanaFechas>& ventanas,
                                                       const QStringList& codigos)
{
    return AcumulaPorPrefijo(SumaPorCuentaYVentana(c, ventanas), codigos);
}

QVector<DebitoCredito> SumasPorTipoCuenta(Connection& c, const SumasPorCuenta& porCuenta, const QList<int>& tipos)
{
    QVector<DebitoCredito> out(porCuenta.ventanas);
    if (tipos.isEmpty() || porCuenta.cuentas.isEmpty())
        return out;
    // The chart's accounts of those types: a few hundred codes, read once.
    Recordset rs = c.Execute(QStringLiteral("select CtaContable, TipoCta from Catalogo"));
    QSet<QString> delTipo;
    for (; !rs.isEOF(); rs.MoveNext())
        if (tipos.contains(int(rs.integer(QStringLiteral("TipoCta")))))
            delTipo.insert(rs.text(QStringLiteral("CtaContable")).trimmed());
    for (int cuenta = 0; cuenta < porCuenta.cuentas.size(); ++cuenta) {
        if (!delTipo.contains(porCuenta.cuentas.at(cuenta)))
            continue;
        for (int v = 0; v < porCuenta.ventanas; ++v)
            out[v] += porCuenta.at(cuenta, v);
    }
    return out;
}

namespace {
const QString kTituloMayoriza = QStringLiteral("CONTA.ModConta.MayorizaPartida");

// Codes are compared without trailing blanks, as the modules sharing the
// chart compare them: a line typed with a blank after its code still finds
// its account.
using Utilities::SinBlancosFinales;

Recordset cuenta(Connection& con, const QString& code)
{
    return con.Execute(QStringLiteral("select CtaContable, CtaMayor, TipoCta, DebitoAcumulado, CreditoAcumulado "
                                      "from Catalogo where CtaContable = ?"),
                       {SinBlancosFinales(code)});
}

bool sinTotal(const Recordset& rs)
{
    return rs.money(QStringLiteral("DebitoAcumulado")).isZero() && rs.money(QStringLiteral("CreditoAcumulado")).isZero();
}

// What was not done when a posting of an opening entry is refused.
QString noSeGrabo(Apertura apertura)
{
    return apertura == Apertura::Nueva ? QStringLiteral("No se grabó la partida.") : QStringLiteral("No se grabó el cambio.");
}

// The refusal of an accumulated total past what a money column holds.
MoneySumOverflow totalExcedido(const QString& code, const QString& consecuencia)
{
    return MoneySumOverflow(QStringLiteral("el total acumulado de la cuenta ") + code, consecuencia);
}

// Adds to an account's accumulated totals (takes from them with negative
// amounts). A total the database cannot keep exactly, or one no money
// column holds, is a figure the user never typed: the refusal names it and
// says what was not done (`consecuencia`), and the change it belongs to
// goes back.
void sumaAlAcumulado(Connection& con, const QString& sql, const QVariantList& valores, const QString& code,
                     const QString& consecuencia)
{
    try {
        con.ExecuteAction(sql, valores);
    } catch (const MoneyInexact& e) {
        throw MoneyInexact(e, QStringLiteral("el total acumulado de la cuenta ") + code, consecuencia);
    } catch (const MoneyOverflow&) {
        throw totalExcedido(code, consecuencia);
    }
}

// Whether the account's totals as read take the amounts: past 10^15 SQLite
// refuses the addition and PostgreSQL the column, each in its own words, so
// the total is judged here, the same on both.
void cabeEnElAcumulado(const Recordset& cuenta, Money debito, Money credito, const QString& code,
                       const QString& consecuencia)
{
    try {
        (void)(cuenta.money(QStringLiteral("DebitoAcumulado")) + debito);
        (void)(cuenta.money(QStringLiteral("CreditoAcumulado")) + credito);
    } catch (const MoneyOverflow&) {
        throw totalExcedido(code, consecuencia);
    }
}

// Adds the amounts to the account itself (`rs`, as read); an empty total
// counts as 0.
void sumaPropia(Connection& con, const Recordset& rs, const QString& code, Money debito, Money credito,
                Apertura apertura)
{
    cabeEnElAcumulado(rs, debito, credito, code, noSeGrabo(apertura));
    sumaAlAcumulado(con,
                    QStringLiteral("update Catalogo set DebitoAcumulado = numeric_add(coalesce(DebitoAcumulado, 0), ?), "
                                   "CreditoAcumulado = numeric_add(coalesce(CreditoAcumulado, 0), ?) "
                                   "where CtaContable = ?"),
                    {QVariant::fromValue(debito), QVariant::fromValue(credito), code}, code, noSeGrabo(apertura));
}

// Adds the amounts to every account above the given one and gives their
// codes, nearest first. A chart whose parent chain loops back on itself
// would never end the walk: each account is visited once.
QStringList sumaAncestros(Connection& con, const Recordset& desde, Money debito, Money credito, Apertura apertura)
{
    QStringList arriba;
    QSet<QString> vistas{SinBlancosFinales(desde.text(QStringLiteral("CtaContable")))};
    QString mayor = SinBlancosFinales(desde.text(QStringLiteral("CtaMayor")));
    while (!mayor.isEmpty() && !vistas.contains(mayor)) {
        const Recordset padre = cuenta(con, mayor);
        if (padre.isEOF())
            break;
        const QString code = SinBlancosFinales(padre.text(QStringLiteral("CtaContable")));
        cabeEnElAcumulado(padre, debito, credito, code, noSeGrabo(apertura));
        sumaAlAcumulado(con,
                        QStringLiteral("update Catalogo set DebitoAcumulado = numeric_add(DebitoAcumulado, ?), "
                                       "CreditoAcumulado = numeric_add(CreditoAcumulado, ?) where CtaContable = ?"),
                        {QVariant::fromValue(debito), QVariant::fromValue(credito), code}, code, noSeGrabo(apertura));
        vistas.insert(code);
        arriba << code;
        mayor = SinBlancosFinales(padre.text(QStringLiteral("CtaMayor")));
    }
    return arriba;
}
} // namespace

bool MayorizaPartida(Recordset& rsLineas) { return MayorizaPartida(deConta().ConConta, rsLineas); }

namespace {
// What a posting added to each account, recorded under its entry's key.
void registraPosteo(Connection& con, qint64 llave, const QHash<QString, DebitoCredito>& puestas)
{
    for (auto it = puestas.cbegin(); it != puestas.cend(); ++it)
        con.ExecuteAction(QStringLiteral("insert into AperturaPosteada (PartSequencial, CtaContable, Debito, Credito) "
                                         "values (?, ?, ?, ?)"),
                          {llave, it.key(), QVariant::fromValue(it->debito), QVariant::fromValue(it->credito)});
}
} // namespace

bool MayorizaPartida(Connection& con, Recordset& rsLineas, RechazoMayoriza* rechazo, Apertura apertura, qint64 llave)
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
    // What the earlier lines of this entry have added to each account: when
    // a modified entry is posted again, only they may stand in a line's way.
    // Once every line is in, it is the posting's record.
    QHash<QString, DebitoCredito> puestas;
    for (rsLineas.MoveFirst(); !rsLineas.isEOF(); rsLineas.MoveNext()) {
        const QString code = rsLineas.text(QStringLiteral("CtaContable"));
        const Money debito = rsLineas.money(QStringLiteral("Debito"));
        const Money credito = rsLineas.money(QStringLiteral("Credito"));
        const Recordset rs = cuenta(con, code);
        if (rs.isEOF())
            return rechaza(QStringLiteral("Cuenta ") + code + QStringLiteral(", no encontrada en catalogo de cuentas contables"),
                           kTituloMayoriza);
        const QString propia = SinBlancosFinales(rs.text(QStringLiteral("CtaContable")));
        const DebitoCredito antes = puestas.value(propia);
        const bool ocupada = apertura == Apertura::Nueva ? !sinTotal(rs)
                                                         : !antes.debito.isZero() || !antes.credito.isZero();
        if (ocupada)
            return rechaza(QStringLiteral("La cuenta ") + rs.text(QStringLiteral("CtaContable")) +
                               QStringLiteral(" tiene saldo anterior, no puede aplicarsele una Partida Inicial."),
                           QString());
        if (apertura == Apertura::Nueva)
            con.ExecuteAction(QStringLiteral("update Catalogo set DebitoAcumulado = ?, CreditoAcumulado = ? "
                                             "where CtaContable = ?"),
                              {QVariant::fromValue(debito), QVariant::fromValue(credito), propia});
        else
            // Whatever else the account carries (the year's result the
            // year-end closing moved into it, another entry's posting) stays.
            sumaPropia(con, rs, propia, debito, credito, apertura);
        const DebitoCredito linea{debito, credito};
        puestas[propia] += linea;
        for (const QString& arriba : sumaAncestros(con, rs, debito, credito, apertura))
            puestas[arriba] += linea;
    }
    if (llave)
        registraPosteo(con, llave, puestas);
    return true;
}

bool ReversaPartidaInicial(Connection& con, qint64 partSequencial, const QString& consecuencia)
{
    Recordset r = con.Execute(QStringLiteral("select CtaContable, Debito, Credito from AperturaPosteada "
                                             "where PartSequencial = ?"),
                              {partSequencial});
    if (r.isEOF())
        return false;
    // Exactly what the posting added, account by account, whatever a
    // closing did to the account since: the period-result account the
    // year-end closing emptied goes below zero by what it had moved into the
    // retained earnings, and its ancestors keep the sum of their accounts.
    // An empty total stays empty, as the posting left it.
    for (; !r.isEOF(); r.MoveNext()) {
        const Money debito = r.money(QStringLiteral("Debito"));
        const Money credito = r.money(QStringLiteral("Credito"));
        if (debito.isZero() && credito.isZero())
            continue;
        // What is left can be a total the database cannot keep exactly: it
        // is named as the total it is.
        const QString code = SinBlancosFinales(r.text(QStringLiteral("CtaContable")));
        sumaAlAcumulado(con,
                        QStringLiteral("update Catalogo set DebitoAcumulado = numeric_add(DebitoAcumulado, ?), "
                                       "CreditoAcumulado = numeric_add(CreditoAcumulado, ?) where CtaContable = ?"),
                        {QVariant::fromValue(-debito), QVariant::fromValue(-credito), code}, code, consecuencia);
    }
    con.ExecuteAction(QStringLiteral("delete from AperturaPosteada where PartSequencial = ?"), {partSequencial});
    return true;
}

namespace {
// An opening entry the chart may hold without a record, with what its
// posting would have added to each account (its lines carried up the
// CtaMayor chain as the chart has it now).
struct SinRegistro {
    qint64 llave = 0;
    QString numero;
    QDate fecha;
    QHash<QString, DebitoCredito> puestas;   // every account the posting reaches, lines of no amount too
    QHash<QString, DebitoCredito> propias;   // the amounts of its lines on their own accounts
};

// How an account of the chart can tell whether a posting stands. The
// year-end closing leaves most accounts alone, so what they hold is what
// the postings that stand added; it empties the income and expense accounts
// and the period-result account (a total there is still a posting's, unless
// a closing came since), and adds the year's result to the retained
// earnings, which then hold more than any posting.
enum class Testigo { Fiel, VaciadaAlCierre, RecibeResultado };

// The most entries whose every combination is tried: 2^20 combinations,
// a moment at the upgrade.
constexpr int kMaxJuzgadas = 20;

// Which combination of the entries best explains the chart: the one whose
// postings leave the accounts the closing leaves alone as they are (then,
// of those, the emptied ones that still hold something). Gives the entries
// that are in every best combination (they stand) and those in some but not
// all (the chart cannot tell).
struct Juicio {
    QList<int> vigentes;
    QList<int> dudosas;
};
Juicio juzga(const QVector<const SinRegistro*>& entradas, const QHash<QString, DebitoCredito>& restante,
             const QHash<QString, Testigo>& testigo)
{
    // The accounts that can tell, each with what the chart holds beyond the
    // postings already recorded, as counts of ten-thousandths.
    struct Cuenta {
        __int128 debito, credito;
        bool fiel;
    };
    std::vector<Cuenta> cuentas;
    QHash<QString, int> indice;
    struct Aporte {
        int cuenta;
        __int128 debito, credito;
    };
    std::vector<std::vector<Aporte>> aportes(entradas.size());
    for (int e = 0; e < entradas.size(); ++e)
        for (auto it = entradas[e]->puestas.cbegin(); it != entradas[e]->puestas.cend(); ++it) {
            if (it->debito.isZero() && it->credito.isZero())
                continue;
            const Testigo t = testigo.value(it.key(), Testigo::RecibeResultado);
            const DebitoCredito hay = restante.value(it.key());
            const bool vacia = hay.debito.isZero() && hay.credito.isZero();
            if (t == Testigo::RecibeResultado || (t == Testigo::VaciadaAlCierre && vacia))
                continue;
            auto i = indice.constFind(it.key());
            if (i == indice.constEnd()) {
                i = indice.insert(it.key(), int(cuentas.size()));
                cuentas.push_back({hay.debito.rawWide(), hay.credito.rawWide(), t == Testigo::Fiel});
            }
            aportes[e].push_back({*i, it->debito.rawWide(), it->credito.rawWide()});
        }

    // Every combination in Gray-code order: each step adds or takes one
    // entry's posting, so only its accounts are compared again.
    std::vector<__int128> debito(cuentas.size(), 0), credito(cuentas.size(), 0);
    auto difiere = [&](int i) { return debito[i] != cuentas[i].debito || credito[i] != cuentas[i].credito; };
    int malFieles = 0, malVaciadas = 0;
    for (int i = 0; i < int(cuentas.size()); ++i)
        if (difiere(i))
            ++(cuentas[i].fiel ? malFieles : malVaciadas);
    quint32 combinacion = 0, enTodas = 0, enAlguna = 0;
    std::pair<int, int> mejor{malFieles, malVaciadas};
    const quint32 total = quint32(1) << entradas.size();
    for (quint32 paso = 1; paso < total; ++paso) {
        const int e = std::countr_zero(paso);
        combinacion ^= quint32(1) << e;
        const int signo = (combinacion >> e) & 1 ? 1 : -1;
        for (const Aporte& a : aportes[e]) {
            const bool antes = difiere(a.cuenta);
            debito[a.cuenta] += signo * a.debito;
            credito[a.cuenta] += signo * a.credito;
            if (const bool ahora = difiere(a.cuenta); ahora != antes)
                (cuentas[a.cuenta].fiel ? malFieles : malVaciadas) += ahora ? 1 : -1;
        }
        const std::pair<int, int> esta{malFieles, malVaciadas};
        if (esta < mejor) {
            mejor = esta;
            enTodas = enAlguna = combinacion;
        } else if (esta == mejor) {
            enTodas &= combinacion;
            enAlguna |= combinacion;
        }
    }
    Juicio j;
    for (int e = 0; e < entradas.size(); ++e) {
        if (enTodas >> e & 1)
            j.vigentes << e;
        else if (enAlguna >> e & 1)
            j.dudosas << e;
    }
    return j;
}

QString avisoDeDudosas(const QVector<const SinRegistro*>& dudosas)
{
    QStringList nombres;
    for (const SinRegistro* e : dudosas)
        nombres << QStringLiteral("PI %1 del %2").arg(e->numero, e->fecha.toString(QStringLiteral("dd/MM/yyyy")));
    return QStringLiteral("Al actualizar la base de datos, los totales acumulados del catálogo de cuentas no "
                          "permiten saber si están aplicadas en ellos estas partidas iniciales: ") +
           nombres.join(QStringLiteral(", ")) +
           QStringLiteral(". Ninguna quedó registrada como aplicada, así que eliminarla o modificarla no quitará nada "
                          "de esos totales. Compare los totales acumulados de las cuentas de esas partidas con los "
                          "importes de cada una y elimine la que sobre.");
}
} // namespace

QString RegistraAperturasVigentes(Connection& con)
{
    const Recordset p = con.Execute(QStringLiteral("select CtaResultadoPeriodo, CtaResultadoNeto from ParametroCont"));
    const QString periodo = p.isEOF() ? QString() : SinBlancosFinales(p.text(QStringLiteral("CtaResultadoPeriodo")).trimmed());
    const QString neto = p.isEOF() ? QString() : SinBlancosFinales(p.text(QStringLiteral("CtaResultadoNeto")).trimmed());
    QHash<QString, QString> mayor;
    QHash<QString, Testigo> testigo;
    // What each account holds beyond the postings recorded already.
    QHash<QString, DebitoCredito> restante;
    for (Recordset rs = con.Execute(QStringLiteral("select CtaContable, CtaMayor, TipoCta, DebitoAcumulado, "
                                                   "CreditoAcumulado from Catalogo"));
         !rs.isEOF(); rs.MoveNext()) {
        const QString code = SinBlancosFinales(rs.text(QStringLiteral("CtaContable")));
        const qint64 tipo = rs.isNull(QStringLiteral("TipoCta")) ? -1 : rs.integer(QStringLiteral("TipoCta"));
        mayor.insert(code, SinBlancosFinales(rs.text(QStringLiteral("CtaMayor"))));
        testigo.insert(code, !neto.isEmpty() && code == neto           ? Testigo::RecibeResultado
                             : tipo == 40 || tipo == 50 || code == periodo ? Testigo::VaciadaAlCierre
                                                                           : Testigo::Fiel);
        restante.insert(code, {rs.money(QStringLiteral("DebitoAcumulado")), rs.money(QStringLiteral("CreditoAcumulado"))});
    }
    for (Recordset rs = con.Execute(QStringLiteral("select CtaContable, sum(Debito) as Debito, sum(Credito) as Credito "
                                                   "from AperturaPosteada group by CtaContable"));
         !rs.isEOF(); rs.MoveNext()) {
        DebitoCredito& r = restante[SinBlancosFinales(rs.text(QStringLiteral("CtaContable")))];
        r.debito -= rs.money(QStringLiteral("Debito"));
        r.credito -= rs.money(QStringLiteral("Credito"));
    }

    // The opening entries without a record, with their lines on accounts
    // of the chart; one whose lines are all of no amount posted nothing.
    QMap<qint64, SinRegistro> porLlave;
    for (Recordset rs = con.Execute(QStringLiteral("select P.PartSequencial, P.NumDocumento, P.FechaPartida, "
                                                   "T.CtaContable, T.Debito, T.Credito "
                                                   "from Transaccion T inner join Partida P "
                                                   "on P.PartSequencial = T.PartSequencial where rtrim(P.TipoDocumento) = ? "
                                                   "and not exists (select 1 from AperturaPosteada A "
                                                   "where A.PartSequencial = P.PartSequencial)"),
                                    {QStringLiteral("PI")});
         !rs.isEOF(); rs.MoveNext()) {
        const QString code = SinBlancosFinales(rs.text(QStringLiteral("CtaContable")));
        if (!mayor.contains(code))
            continue;
        const qint64 llave = rs.integer(QStringLiteral("PartSequencial"));
        SinRegistro& e = porLlave[llave];
        e.llave = llave;
        e.numero = rs.text(QStringLiteral("NumDocumento")).trimmed();
        e.fecha = rs.date(QStringLiteral("FechaPartida"));
        const DebitoCredito linea{rs.money(QStringLiteral("Debito")), rs.money(QStringLiteral("Credito"))};
        e.propias[code] += linea;
        // Up the chain once per account, as the posting walked it.
        QSet<QString> vistas;
        for (QString c = code; mayor.contains(c) && !vistas.contains(c); c = mayor.value(c)) {
            vistas.insert(c);
            e.puestas[c] += linea;
        }
    }
    QVector<const SinRegistro*> entradas;
    for (const SinRegistro& e : porLlave) {
        bool algo = false;
        for (const DebitoCredito& l : e.propias)
            algo = algo || !l.debito.isZero() || !l.credito.isZero();
        if (algo)
            entradas << &e;
    }

    // Too many to try every combination: an entry is left out that has a
    // line on an account the closing leaves alone, where the chart holds
    // nothing and no other entry's posting reaches.
    if (entradas.size() > kMaxJuzgadas) {
        QHash<QString, int> alcanzan;
        for (const SinRegistro* e : entradas)
            for (auto it = e->puestas.cbegin(); it != e->puestas.cend(); ++it)
                ++alcanzan[it.key()];
        entradas.erase(std::remove_if(entradas.begin(), entradas.end(), [&](const SinRegistro* e) {
                           for (auto it = e->propias.cbegin(); it != e->propias.cend(); ++it) {
                               const DebitoCredito hay = restante.value(it.key());
                               if (testigo.value(it.key()) == Testigo::Fiel && alcanzan.value(it.key()) == 1 &&
                                   (!it->debito.isZero() || !it->credito.isZero()) && hay.debito.isZero() &&
                                   hay.credito.isZero())
                                   return true;
                           }
                           return false;
                       }),
                       entradas.end());
    }
    QVector<const SinRegistro*> vigentes, dudosas;
    if (entradas.size() > kMaxJuzgadas) {
        dudosas = entradas;
    } else {
        const Juicio j = juzga(entradas, restante, testigo);
        for (int e : j.vigentes)
            vigentes << entradas[e];
        for (int e : j.dudosas)
            dudosas << entradas[e];
    }
    for (const SinRegistro* e : vigentes)
        registraPosteo(con, e->llave, e->puestas);
    return dudosas.isEmpty() ? QString() : avisoDeDudosas(dudosas);
}

QString NombreCuenta(const QString& code)
{
    if (code.trimmed().isEmpty())
        return QString();
    const Recordset rs = deConta().ConConta.Execute(
        QStringLiteral("select NombreCta from Catalogo where CtaContable = ?"), {SinBlancosFinales(code)});
    if (rs.isEOF())
        return QStringLiteral("Error");
    return rs.text(QStringLiteral("NombreCta"));
}

QString SangriaNivel(quint8 nivel, const QString& nombre)
{
    const int blancos = nivel <= 1 ? 0 : 2 * (qMin<int>(nivel, 5) - 1);
    return QString(blancos, QLatin1Char(' ')) + nombre;
}

namespace {
// A type code of TipoCuenta as a number: the whole numbers 0 to 255 only.
std::optional<int> codigoDeTipo(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 3)
        return std::nullopt;
    for (const QChar ch : t)
        if (!ch.isDigit() || ch.unicode() > '9')
            return std::nullopt;
    const int v = t.toInt();
    if (v > 255)
        return std::nullopt;
    return v;
}
} // namespace

void TotalesPorTipoCuenta(const Recordset& tabla, Money& activos, Money& pasivos, Money& capital)
{
    TotalesPorTipoCuenta(deConta().ConConta, tabla, activos, pasivos, capital);
}

void TotalesPorTipoCuenta(Connection& c, const Recordset& tabla, Money& activos, Money& pasivos, Money& capital)
{
    // The type of each class; none until a row of TipoCuenta names it. Read
    // in code order, so that of two types of one class every engine keeps
    // the same one.
    std::optional<int> tipoDe[3];
    Recordset tipos = c.Execute(QStringLiteral("select CodigoTipoCuenta, TipoCuenta from TipoCuenta "
                                               "order by CodigoTipoCuenta"));
    for (; !tipos.isEOF(); tipos.MoveNext()) {
        if (tipos.isNull(QStringLiteral("TipoCuenta")))
            continue;
        const qint64 clase = tipos.integer(QStringLiteral("TipoCuenta"));
        const std::optional<int> codigo = codigoDeTipo(tipos.text(QStringLiteral("CodigoTipoCuenta")));
        if (clase >= 0 && clase <= 2 && codigo)
            tipoDe[clase] = codigo;
    }
    if (!tabla.State())
        return;
    Money* total[3] = {&activos, &pasivos, &capital};
    Recordset rs = tabla;   // a copy of the rows: the table's own cursor stays
    if (rs.RecordCount() == 0)
        return;
    for (rs.MoveFirst(); !rs.isEOF(); rs.MoveNext()) {
        if (rs.integer(QStringLiteral("NivelCuenta")) != 1 || rs.isNull(QStringLiteral("TipoCta")))
            continue;
        const qint64 tipo = rs.integer(QStringLiteral("TipoCta"));
        for (int clase = 0; clase < 3; ++clase)
            if (tipoDe[clase] && *tipoDe[clase] == tipo) {
                *total[clase] = rs.money(QStringLiteral("DebitoMensual"));
                break;
            }
    }
}

} // namespace ModConta
