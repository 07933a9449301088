#include "Mayorizacion.h"

#include "Cierres.h"
#include "Transaccion.h"
#include "shell/Utilities.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVector>
#include <optional>

namespace Mayorizacion {

using Cierres::Interno::bloqueaParametros;
using Utilities::SinBlancosFinales;

namespace {

// Entries whose lines are read per statement.
constexpr int kPorTramo = 500;

const QString kInicial = QStringLiteral("PI");

QVariant dinero(Money m) { return QVariant::fromValue(m); }

struct Cuenta {
    QString codigo;   // as stored
    QString mayor;    // the parent's code, without trailing blanks; empty at a root
    Money debitoMes, creditoMes;   // the month's totals, as this run leaves them
};

struct Linea {
    QString cuenta;
    Money debito, credito;
};

struct Sumas {
    Money debito, credito;
};

QString error205(const QString& cuenta, qint64 llave)
{
    return QStringLiteral("Error 205: Cuenta ") + cuenta + QStringLiteral(" no encontrada. Partida ")
        + QString::number(llave) + QStringLiteral(" . No se puede mayorizar..!");
}

const QString kError206 =
    QStringLiteral("Error 206: Se generaron errores al mayorizar. Debe revisar muy bien sus transacciones...!");

// The chart by code (without trailing blanks): its stored code, parent and
// month's totals.
QHash<QString, Cuenta> catalogo(Connection& con)
{
    QHash<QString, Cuenta> out;
    Recordset rs = con.Execute(QStringLiteral("select CtaContable, CtaMayor, DebitoMensual, CreditoMensual from Catalogo"));
    for (; !rs.isEOF(); rs.MoveNext()) {
        const QString codigo = rs.text(QStringLiteral("CtaContable"));
        const QString mayor = rs.text(QStringLiteral("CtaMayor"));
        out.insert(SinBlancosFinales(codigo), {codigo, mayor.trimmed().isEmpty() ? QString() : SinBlancosFinales(mayor),
                                               rs.money(QStringLiteral("DebitoMensual")),
                                               rs.money(QStringLiteral("CreditoMensual"))});
    }
    return out;
}

// The stored codes of the account (which must exist) and of every account
// above it, up to its root; nullopt, with the code that broke the chain in
// `falta`, when an account is missing from the chart or the chain comes back
// to an account already passed (its amounts would be added again without
// end).
std::optional<QStringList> haciaArriba(const QHash<QString, Cuenta>& cuentas, QString codigo, QString& falta)
{
    QStringList cadena;
    QSet<QString> vistas;
    do {
        const auto it = cuentas.constFind(codigo);
        if (it == cuentas.constEnd() || vistas.contains(codigo)) {
            falta = codigo;
            return std::nullopt;
        }
        vistas.insert(codigo);
        cadena << it->codigo;
        codigo = it->mayor;
    } while (!codigo.isEmpty());
    return cadena;
}

// Only "?" marks enter the statement text; the keys themselves are bound.
QString marcas(int n)
{
    QStringList m;
    for (int i = 0; i < n; ++i)
        m << QStringLiteral("?");
    return m.join(QLatin1Char(','));
}

QHash<qint64, QVector<Linea>> lineasDe(Connection& con, const QVariantList& llaves)
{
    QHash<qint64, QVector<Linea>> out;
    if (llaves.isEmpty())
        return out;
    Recordset rs = con.Execute(QStringLiteral("select PartSequencial, CtaContable, Debito, Credito from Transaccion "
                                              "where PartSequencial in (%1)")
                                   .arg(marcas(int(llaves.size()))),
                               llaves);
    for (; !rs.isEOF(); rs.MoveNext())
        out[rs.integer(QStringLiteral("PartSequencial"))].push_back(
            {rs.text(QStringLiteral("CtaContable")), rs.money(QStringLiteral("Debito")), rs.money(QStringLiteral("Credito"))});
    return out;
}

// The refusal of a month's total past what a money column holds.
MoneySumOverflow mesExcedido(const QString& cuenta)
{
    return MoneySumOverflow(QStringLiteral("el total del mes de la cuenta ") + SinBlancosFinales(cuenta),
                            QStringLiteral("No se mayorizó nada."));
}

// Adds to the monthly totals of an account and keeps `cuenta`'s totals as
// the run leaves them. A month's total the database cannot keep exactly, or
// one no money column holds, is named for what it is, a total the user never
// typed, and the whole run goes back. The size is judged here: past it
// SQLite refuses the addition and PostgreSQL the column, each in its own
// words.
void sumaAlMes(Connection& con, const QString& sql, const QVariantList& valores, Cuenta& cuenta, Money debito,
               Money credito)
{
    try {
        const Money debitoMes = cuenta.debitoMes + debito;
        const Money creditoMes = cuenta.creditoMes + credito;
        con.ExecuteAction(sql, valores);
        cuenta.debitoMes = debitoMes;
        cuenta.creditoMes = creditoMes;
    } catch (const MoneyInexact& e) {
        throw MoneyInexact(e, QStringLiteral("el total del mes de la cuenta ") + SinBlancosFinales(cuenta.codigo),
                           QStringLiteral("No se mayorizó nada."));
    } catch (const MoneyOverflow&) {
        throw mesExcedido(cuenta.codigo);
    } catch (const MoneySumOverflow&) {
        throw mesExcedido(cuenta.codigo);
    }
}

// Takes the month back to before its posting: its entries but the opening
// ones read not posted and every monthly total is zero.
void desmayorizaMes(Connection& con, const QDate& inicio, const QDate& fin)
{
    con.ExecuteAction(QStringLiteral("update Partida set Posteada = 0 where FechaPartida between ? and ? "
                                     "and TipoDocumento <> ?"),
                      {inicio, fin, kInicial});
    con.ExecuteAction(QStringLiteral("update Catalogo set DebitoMensual = 0, CreditoMensual = 0"));
}

} // namespace

Money ResultadoMes(Connection& con)
{
    const Recordset rs = con.Execute(QStringLiteral("select sum(DebitoMensual) as Debitos, sum(CreditoMensual) as Creditos "
                                                    "from Catalogo where NivelCuenta = 1 and (TipoCta = 40 or TipoCta = 50)"));
    if (rs.isEOF())
        return {};
    return -(rs.money(QStringLiteral("Debitos")) - rs.money(QStringLiteral("Creditos")));
}

Hecho Mayorizar(Connection& con, const QDate& inicio, const QDate& hasta, bool todoElMes, const QString& ctaPeriodo,
                const AlMayorizar& alMayorizar)
{
    Hecho h;
    h.hecho = runInTransaction(con, [&] {
        if (bloqueaParametros(con).isEOF()) {
            h.errores << Cierres::kSinParametros;
            return false;
        }
        if (todoElMes)
            desmayorizaMes(con, inicio, hasta);
        const Money antes = ResultadoMes(con);
        QHash<QString, Cuenta> cuentas = catalogo(con);

        struct Entrada {
            qint64 llave;
            bool inicial;
        };
        QVector<Entrada> entradas;
        {
            Recordset rs = con.Execute(QStringLiteral("select PartSequencial, TipoDocumento from Partida "
                                                      "where Posteada = 0 and FechaPartida between ? and ? "
                                                      "order by FechaPartida, PartSequencial"),
                                       {inicio, hasta});
            entradas.reserve(rs.RecordCount());
            for (; !rs.isEOF(); rs.MoveNext())
                entradas.push_back({rs.integer(QStringLiteral("PartSequencial")),
                                    SinBlancosFinales(rs.text(QStringLiteral("TipoDocumento"))) == kInicial});
        }
        h.seleccionadas = int(entradas.size());
        if (entradas.isEmpty())
            return true;

        // Each line's amounts go to its account and every account above it;
        // summed per account here, written once per account below.
        QMap<QString, Sumas> sumas;
        QVariantList mayorizadas;
        const double paso = 100.0 / double(entradas.size());
        double progreso = 0;
        for (int desde = 0; desde < entradas.size(); desde += kPorTramo) {
            const int hastaTramo = std::min(int(entradas.size()), desde + kPorTramo);
            QVariantList llaves;
            for (int i = desde; i < hastaTramo; ++i)
                if (!entradas[i].inicial)
                    llaves << entradas[i].llave;
            const QHash<qint64, QVector<Linea>> lineas = lineasDe(con, llaves);
            for (int i = desde; i < hastaTramo; ++i) {
                const Entrada& e = entradas[i];
                if (e.inicial)
                    continue;
                progreso = std::min(100.0, progreso + paso);
                if (alMayorizar)
                    alMayorizar(e.llave, std::min(100, qRound(progreso)));
                bool falla = false;
                const QVector<Linea> propias = lineas.value(e.llave);
                for (const Linea& l : propias) {
                    QString falta;
                    const std::optional<QStringList> cadena = haciaArriba(cuentas, SinBlancosFinales(l.cuenta), falta);
                    if (!cadena) {
                        h.errores << error205(falta, e.llave);
                        falla = true;
                        continue;
                    }
                    for (const QString& codigo : *cadena) {
                        Sumas& s = sumas[codigo];
                        try {
                            s.debito += l.debito;
                            s.credito += l.credito;
                        } catch (const MoneyOverflow&) {
                            throw mesExcedido(codigo);
                        }
                    }
                }
                if (falla) {
                    h.errores << kError206;
                    return false;
                }
                if (!propias.isEmpty())
                    mayorizadas << e.llave;
            }
        }
        // Written from the highest code down: in a chart coded by prefix an
        // account comes before the accounts above it, so a month's total the
        // database cannot keep is named on the account whose lines made it.
        for (auto it = sumas.cend(); it != sumas.cbegin();) {
            --it;
            sumaAlMes(con, QStringLiteral("update Catalogo set DebitoMensual = numeric_add(DebitoMensual, ?), "
                                          "CreditoMensual = numeric_add(CreditoMensual, ?) where CtaContable = ?"),
                      {dinero(it->debito), dinero(it->credito), it.key()}, cuentas[SinBlancosFinales(it.key())],
                      it->debito, it->credito);
        }
        for (int desde = 0; desde < mayorizadas.size(); desde += kPorTramo) {
            const QVariantList tramo = mayorizadas.mid(desde, kPorTramo);
            con.ExecuteAction(QStringLiteral("update Partida set Posteada = 1 where PartSequencial in (%1)")
                                  .arg(marcas(int(tramo.size()))),
                              tramo);
        }

        // Only what this run changed in the month's result is added.
        const Money cambio = ResultadoMes(con) - antes;
        if (const QString periodo = SinBlancosFinales(ctaPeriodo.trimmed()); !periodo.isEmpty()) {
            QString falta;
            const std::optional<QStringList> cadena = haciaArriba(cuentas, periodo, falta);
            if (!cadena) {
                h.errores << Cierres::CuentaDeUtilidadNoExiste(falta);
                return false;
            }
            for (const QString& codigo : *cadena)
                sumaAlMes(con, QStringLiteral("update Catalogo set CreditoMensual = numeric_add(CreditoMensual, ?) "
                                              "where CtaContable = ?"),
                          {dinero(cambio), codigo}, cuentas[SinBlancosFinales(codigo)], Money(), cambio);
        }
        h.resultado = cambio;
        h.mayorizadas = int(mayorizadas.size());
        return true;
    }, keptWhenTrue);
    return h;
}

QString Desmayorizar(Connection& con)
{
    QString motivo;
    runInTransaction(con, [&] {
        const Recordset p = bloqueaParametros(con);
        if (p.isEOF()) {
            motivo = Cierres::kSinParametros;
            return false;
        }
        const QDate inicio = p.date(QStringLiteral("MesActivoInicio"));
        const QDate fin = p.date(QStringLiteral("MesActivoFin"));
        if (!inicio.isValid() || !fin.isValid()) {
            motivo = Cierres::kSinPeriodo;
            return false;
        }
        desmayorizaMes(con, inicio, fin);
        return true;
    }, keptWhenTrue);
    return motivo;
}

} // namespace Mayorizacion
