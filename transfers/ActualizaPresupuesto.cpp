/*
 * Recomputes the month's actual figures of the income and expense budget catalogs from the ledger,
 * then adds them up each catalog's parent tree. Each routine runs as one database transaction
 * through actualizaYAvisa, which shows the user's messages only after the commit or rollback. A
 * routine reads the period parameters to choose whether the budget month's movement comes from the
 * Cierre table or from live postings. It then resets the catalog's month columns, writes each
 * linked ledger account's movement onto the codes linked to it, and re-reads the linked rows to
 * add them to their parents through subePorMayores. The two Acumula functions run that parent walk
 * alone, starting at the given code itself.
 */
#include "ActualizaPresupuesto.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/forms/MessageBox.h"
#include "shell/DeConta.h"
#include "shell/Utilities.h"

#include <QDate>
#include <QSet>
#include <QStringList>
#include <optional>

namespace ModConta {

namespace {

const QString kSinParametros = QStringLiteral("Parametros contables no definidos..!");
const QString kSinIngresosEnlazados = QStringLiteral("No se encontro ninguna cuenta presupuestaria enlazada..!");
const QString kSinEgresosEnlazados =
    QStringLiteral("No se encontro ninguna cuenta presupuestaria de egresos, enlazada..!");
// Prefixes, followed by the code at which a parent walk stopped.
const QString kErrorCuenta = QStringLiteral("Error al actualizar cuenta: ");
const QString kErrorMayor = QStringLiteral("Error al actualizar mayor de: ");

// Wraps Money in a QVariant so it can be bound as a query parameter.
QVariant dinero(Money m) { return QVariant::fromValue(m); }

// One transaction per routine. The body answers false to refuse (rolled
// back, nothing changed); its messages, and the error that rolled it back,
// wait for the end of the transaction, so that no lock is held while the user
// reads them.
template <class Cuerpo>
void actualizaYAvisa(Cuerpo cuerpo)
{
    Connection& con = deConta().ConConta;
    QStringList mensajes;
    try {
        runInTransaction(con, [&] { return cuerpo(con, mensajes); }, keptWhenTrue);
    } catch (const DbError& e) {
        MsgBox(e.description());
        // Returning here drops any messages the body had queued before the error; only the
        // database error is shown.
        return;
    }
    for (const QString& m : mensajes)
        MsgBox(m);
}

// Where the month's movement of a linked account comes from.
enum class Fuente { Cierre, Mes, Ninguna };

struct Periodo {
    QDate inicio;       // MesActivoInicio: the ledger month in process
    QDate fin;          // MesActivoFin
    QDate presupuesto;  // MesActivoInicioPres: the budget month in process
    // Set by leePeriodo; stays Ninguna unless the dates give a closed budget month or the current
    // one.
    Fuente fuente = Fuente::Ninguna;
};

std::optional<Periodo> leePeriodo(Connection& con)
{
    const Recordset p =
        con.Execute(QStringLiteral("select MesActivoInicio, MesActivoFin, MesActivoInicioPres from ParametroCont"));
    // An empty parameter table is the only case that yields nullopt; invalid dates still return a
    // Periodo.
    if (p.isEOF())
        return std::nullopt;
    Periodo r;
    r.inicio = p.date(QStringLiteral("MesActivoInicio"));
    r.fin = p.date(QStringLiteral("MesActivoFin"));
    r.presupuesto = p.date(QStringLiteral("MesActivoInicioPres"));
    // A ledger month after the budget month means the budget month is closed, so Cierre. Equal
    // months with a valid end date mean live postings between inicio and fin. Anything else,
    // including an invalid date, leaves Ninguna, and then no account has movement.
    if (r.inicio.isValid() && r.presupuesto.isValid()) {
        if (r.inicio > r.presupuesto)
            r.fuente = Fuente::Cierre;
        else if (r.inicio == r.presupuesto && r.fin.isValid())
            r.fuente = Fuente::Mes;
    }
    return r;
}

// The account's debits and credits of the budget month, when it has any.
struct Movimiento {
    Money debito;
    Money credito;
};

std::optional<Movimiento> movimiento(Connection& con, const Periodo& p, const QString& cuenta)
{
    // No Cierre row for the account and month means no movement, not a zero movement.
    if (p.fuente == Fuente::Cierre) {
        const Recordset rs = con.Execute(QStringLiteral("select Debito, Credito from Cierre "
                                                        "where rtrim(CtaContable) = ? and MesCerrado = ?"),
                                         {cuenta, p.presupuesto});
        if (rs.isEOF())
            return std::nullopt;
        return Movimiento{rs.money(QStringLiteral("Debito")), rs.money(QStringLiteral("Credito"))};
    }
    if (p.fuente == Fuente::Mes) {
        const Recordset rs = con.Execute(
            QStringLiteral("select count(*) as Lineas, sum(B.Debito) as Debitos, sum(B.Credito) as Creditos "
                           "from Partida A inner join Transaccion B on B.PartSequencial = A.PartSequencial "
                           "where A.FechaPartida between ? and ? and rtrim(B.CtaContable) = ?"),
            {p.inicio, p.fin, cuenta});
        // count(*) always returns one row, so Lineas, not EOF, is what tells that the account had
        // no postings in the range.
        if (rs.isEOF() || rs.integer(QStringLiteral("Lineas")) == 0)
            return std::nullopt;
        return Movimiento{rs.money(QStringLiteral("Debitos")), rs.money(QStringLiteral("Creditos"))};
    }
    return std::nullopt;
}

// The distinct ledger accounts of the linked rows, without trailing blanks.
QStringList cuentasEnlazadas(Recordset& enlazadas)
{
    QStringList cuentas;
    QSet<QString> vistas;
    // MoveFirst rewinds a recordset the caller may already have read. Accounts keep the order of
    // first appearance: rows 'A1 ', 'A1', 'B2' give A1, B2.
    for (enlazadas.MoveFirst(); !enlazadas.isEOF(); enlazadas.MoveNext()) {
        const QString c = Utilities::SinBlancosFinales(enlazadas.text(QStringLiteral("CtaContable")));
        if (!vistas.contains(c)) {
            vistas.insert(c);
            cuentas << c;
        }
    }
    return cuentas;
}

// Adds along the parent chain: an update of the code, then its parent. A
// missing parent, or a chain that loops back to a code already visited,
// ends the walk with the message and that code.
template <class Suma>
void subePorMayores(Connection& con, const QString& desde, const QString& tabla, const QString& columnaCodigo,
                    const QString& columnaMayor, const QString& error, QStringList& mensajes, Suma suma)
{
    QSet<QString> visitados;
    QString codigo = desde.trimmed();
    while (!codigo.isEmpty()) {
        // Stops a parent cycle. If 4.1's parent is 4.1.2 and 4.1.2's parent is 4.1, starting at
        // 4.1.2 updates 4.1.2 and 4.1, then reports 4.1.2.
        if (visitados.contains(codigo)) {
            mensajes << error + codigo;
            return;
        }
        visitados.insert(codigo);
        // The code is updated before its row is looked up. A code absent from the table still gets
        // an update that matches no row, and only then is it reported.
        suma(codigo);
        const Recordset rs = con.Execute(QStringLiteral("select %1 from %2 where rtrim(%3) = ?")
                                             .arg(columnaMayor, tabla, columnaCodigo),
                                         {codigo});
        if (rs.isEOF()) {
            mensajes << error + codigo;
            return;
        }
        // An empty or blank parent ends the walk normally. The chain 4.1.2, 4.1, 4, where 4 has no
        // parent, makes three updates.
        codigo = rs.text(columnaMayor).trimmed();
    }
}

void acumulaIngreso(Connection& con, const QString& codigo, Money monto, QStringList& mensajes)
{
    // coalesce lets a null IngReal start from zero.
    subePorMayores(con, codigo, QStringLiteral("CatalogoIngreso"), QStringLiteral("CtaIngreso"),
                   QStringLiteral("CtaIngresoMayor"), kErrorCuenta, mensajes, [&](const QString& c) {
                       con.ExecuteAction(QStringLiteral("update CatalogoIngreso set IngReal = numeric_add(coalesce(IngReal, 0), ?) "
                                                        "where rtrim(CtaIngreso) = ?"),
                                         {dinero(monto), c});
                   });
}

void acumulaEgreso(Connection& con, const QString& codigo, Money disponible, Money ejecutado, QStringList& mensajes)
{
    subePorMayores(con, codigo, QStringLiteral("CatalogoEgreso"), QStringLiteral("CtaEgreso"),
                   QStringLiteral("CtaEgresoMayor"), kErrorMayor, mensajes, [&](const QString& c) {
                       con.ExecuteAction(
                           QStringLiteral("update CatalogoEgreso set DisponibleMes = numeric_add(coalesce(DisponibleMes, 0), ?), "
                                          "EjecutadoMes = numeric_add(coalesce(EjecutadoMes, 0), ?) where rtrim(CtaEgreso) = ?"),
                           {dinero(disponible), dinero(ejecutado), c});
                   });
}

// Shared filter: a row counts as linked when its ledger account is non-null and not blank.
const QString kEnlazada = QStringLiteral("CtaContable is not null and trim(CtaContable) <> ''");

} // namespace

void ActualizaIngresosPresupuesto()
{
    actualizaYAvisa([](Connection& con, QStringList& mensajes) {
        const std::optional<Periodo> p = leePeriodo(con);
        if (!p) {
            mensajes << kSinParametros;
            return false;
        }
        Recordset enlazadas = con.Execute(
            QStringLiteral("select CtaIngreso, CtaContable from CatalogoIngreso where ") + kEnlazada);
        if (enlazadas.isEOF()) {
            mensajes << kSinIngresosEnlazados;
            return false;
        }
        // Clears every row, linked or not, so unmoved codes and parents start at zero before the
        // roll-up adds to them.
        con.ExecuteAction(QStringLiteral("update CatalogoIngreso set IngReal = 0"));
        // Income is credit minus debit: credits of 500 and debits of 120 set IngReal to 380. Rows
        // match on the trimmed account, the same form cuentasEnlazadas returns.
        for (const QString& cuenta : cuentasEnlazadas(enlazadas)) {
            // Every income code linked to the account gets its whole movement.
            if (const std::optional<Movimiento> m = movimiento(con, *p, cuenta))
                con.ExecuteAction(QStringLiteral("update CatalogoIngreso set IngReal = ? where rtrim(CtaContable) = ?"),
                                  {dinero(m->credito - m->debito), cuenta});
        }
        // The linked rows as they now stand, each carried up its tree.
        Recordset leidas = con.Execute(
            QStringLiteral("select CtaIngresoMayor, IngReal from CatalogoIngreso where ") + kEnlazada +
            QStringLiteral(" order by CtaIngreso"));
        for (; !leidas.isEOF(); leidas.MoveNext()) {
            const QString mayor = leidas.text(QStringLiteral("CtaIngresoMayor"));
            // The row's own IngReal is already set, so the walk starts at its parent. A linked row
            // with no parent adds to nothing.
            if (!mayor.trimmed().isEmpty())
                acumulaIngreso(con, mayor, leidas.money(QStringLiteral("IngReal")), mensajes);
        }
        // Commits even when the walks queued broken-chain messages; the updates made before each
        // break stay.
        return true;
    });
}

// Adds monto to codigo itself and to each ancestor, in a transaction of its own that always
// commits.
void AcumulaIngresoMayor(const QString& codigo, Money monto)
{
    actualizaYAvisa([&](Connection& con, QStringList& mensajes) {
        acumulaIngreso(con, codigo, monto, mensajes);
        return true;
    });
}

void ActualizaEgresosPresupuesto()
{
    actualizaYAvisa([](Connection& con, QStringList& mensajes) {
        const std::optional<Periodo> p = leePeriodo(con);
        if (!p) {
            mensajes << kSinParametros;
            return false;
        }
        Recordset enlazadas =
            con.Execute(QStringLiteral("select CtaEgreso, CtaContable from CatalogoEgreso where ") + kEnlazada);
        if (enlazadas.isEOF()) {
            mensajes << kSinEgresosEnlazados;
            return false;
        }
        // Every row gets a fresh base: DisponibleMes from Disponible and the other month columns
        // at zero. The subtraction below needs this, since it does not coalesce DisponibleMes.
        con.ExecuteAction(QStringLiteral(
            "update CatalogoEgreso set ComprometidoMes = 0, DisponibleMes = coalesce(Disponible, 0), EjecutadoMes = 0"));
        // Once per ledger account: every code linked to it moves by the
        // account's movement once, however many codes share it.
        for (const QString& cuenta : cuentasEnlazadas(enlazadas)) {
            if (const std::optional<Movimiento> m = movimiento(con, *p, cuenta)) {
                // Expenses run debit minus credit. Debits 300 and credits 50 give 250, taking a
                // row with Disponible 1000 to DisponibleMes 750 and EjecutadoMes 250.
                const Money valor = m->debito - m->credito;
                con.ExecuteAction(QStringLiteral("update CatalogoEgreso set DisponibleMes = numeric_sub(DisponibleMes, ?), "
                                                 "EjecutadoMes = numeric_add(EjecutadoMes, ?) where rtrim(CtaContable) = ?"),
                                  {dinero(valor), dinero(valor), cuenta});
            }
        }
        // Each linked row's change of the month, as it now stands, carried
        // up its tree: what it lost of its available amount and what it
        // executed.
        Recordset leidas = con.Execute(
            QStringLiteral("select CtaEgresoMayor, Disponible, DisponibleMes, EjecutadoMes from CatalogoEgreso where ") +
            kEnlazada + QStringLiteral(" order by CtaEgreso"));
        for (; !leidas.isEOF(); leidas.MoveNext()) {
            const QString mayor = leidas.text(QStringLiteral("CtaEgresoMayor"));
            if (mayor.trimmed().isEmpty())
                continue;
            // The month's change of the available amount. In the example above, 750 minus 1000
            // gives -250, which lowers each ancestor's DisponibleMes while 250 raises its
            // EjecutadoMes.
            const Money cambio = leidas.money(QStringLiteral("DisponibleMes")) - leidas.money(QStringLiteral("Disponible"));
            acumulaEgreso(con, mayor, cambio, leidas.money(QStringLiteral("EjecutadoMes")), mensajes);
        }
        return true;
    });
}

// Adds both amounts to codigo itself and its ancestors in one transaction that always commits;
// broken chains are reported with kErrorMayor.
void AcumulaEgresoMayor(const QString& codigo, Money disponible, Money ejecutado)
{
    actualizaYAvisa([&](Connection& con, QStringList& mensajes) {
        acumulaEgreso(con, codigo, disponible, ejecutado, mensajes);
        return true;
    });
}

} // namespace ModConta
