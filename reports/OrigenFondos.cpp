#include "OrigenFondos.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "shell/ModConta.h"
#include "shell/Utilities.h"

namespace OrigenFondos {

namespace {

// One account returned for a group: code, name as stored, level, balance
// (debit minus credit).
struct Cuenta {
    QString codigo;
    QString nombre;
    quint8 nivel = 0;
    Money saldo;
};

QVector<Cuenta> leeCuentas(const Recordset& rs)
{
    QVector<Cuenta> out;
    Recordset r = rs;
    if (!r.State())
        return out;
    for (r.MoveFirst(); !r.isEOF(); r.MoveNext())
        out << Cuenta{r.text(QStringLiteral("CtaContable")), r.text(QStringLiteral("NombreCta")),
                      quint8(r.integer(QStringLiteral("NivelCuenta"))), r.money(QStringLiteral("Saldo"))};
    return out;
}

// The accounts of a group of all funds: the codes that begin with the
// prefix and whose balance is not zero (a NULL total gives no balance and
// no line), in code order.
QVector<Cuenta> grupoTodos(Connection& con, const QString& prefijo, const QDate& primerDia, bool mesEnProceso)
{
    if (mesEnProceso)
        return leeCuentas(con.Execute(
            QStringLiteral("select CtaContable, NombreCta, NivelCuenta, "
                           "DebitoMensual + DebitoAcumulado - CreditoMensual - CreditoAcumulado as Saldo "
                           "from Catalogo where substr(CtaContable, 1, ?) = ? "
                           "and round(DebitoMensual + DebitoAcumulado - CreditoMensual - CreditoAcumulado, 4) <> 0 "
                           "order by CtaContable"),
            {int(prefijo.size()), prefijo}));
    return leeCuentas(con.Execute(
        QStringLiteral("select A.CtaContable, B.NombreCta, B.NivelCuenta, "
                       "A.Debito + A.SaldoDebe - A.Credito - A.SaldoHaber as Saldo "
                       "from Cierre A, Catalogo B where substr(A.CtaContable, 1, ?) = ? "
                       "and round(A.Debito + A.SaldoDebe - A.Credito - A.SaldoHaber, 4) <> 0 "
                       "and A.MesCerrado = ? and B.CtaContable = A.CtaContable "
                       "order by A.CtaContable"),
        {int(prefijo.size()), prefijo, primerDia}));
}

// The accounts of a group of one fund: each account of the chart whose
// code begins with the prefix and that has lines of its own dated up to the
// cut-off, with the sum of those lines (zero sums included).
QVector<Cuenta> grupoFondo(Connection& con, const QString& prefijo, const QDate& corte)
{
    // Debits and credits summed apart, so that an amount stored as text is
    // refused by the exact sum, never read by SQLite's arithmetic.
    QVector<Cuenta> out;
    Recordset r = con.Execute(
        QStringLiteral("select Transaccion.CtaContable, Catalogo.NombreCta, Catalogo.NivelCuenta, "
                       "sum(Transaccion.Debito) as Debitos, sum(Transaccion.Credito) as Creditos "
                       "from Partida inner join Transaccion on Partida.PartSequencial = Transaccion.PartSequencial "
                       "inner join Catalogo on Transaccion.CtaContable = Catalogo.CtaContable "
                       "where Partida.FechaPartida <= ? and substr(Transaccion.CtaContable, 1, ?) = ? "
                       "group by Transaccion.CtaContable, Catalogo.NombreCta, Catalogo.NivelCuenta "
                       "order by Transaccion.CtaContable"),
        {corte, int(prefijo.size()), prefijo});
    for (; !r.isEOF(); r.MoveNext())
        out << Cuenta{r.text(QStringLiteral("CtaContable")), r.text(QStringLiteral("NombreCta")),
                      quint8(r.integer(QStringLiteral("NivelCuenta"))),
                      r.money(QStringLiteral("Debitos")) - r.money(QStringLiteral("Creditos"))};
    return out;
}

Linea sangrada(const Cuenta& c, Money saldo, bool sinBlancos = false)
{
    return Linea{c.codigo, ModConta::SangriaNivel(c.nivel, sinBlancos ? c.nombre.trimmed() : c.nombre), saldo};
}

// An account's line in its group's column: the group's own account with its
// name as stored; any other indented.
Linea enGrupo(const Cuenta& c, const QString& grupo, Money saldo, bool sinBlancos = false)
{
    if (c.codigo != grupo)
        return sangrada(c, saldo, sinBlancos);
    return Linea{c.codigo, c.nombre, saldo};
}

// A group's part of its column's total, from the chart's running totals,
// where an account holds its sub-accounts: what its top accounts hold. That
// is the group's own account when it is listed (it comes first, and every
// other code of the group begins with it); without it, each listed account
// under no other listed one, so that the total is what the column lists,
// nothing counted twice.
Money totalDeGrupo(const QVector<Cuenta>& cuentas)
{
    Money total;
    QString arriba;   // the last top account: codes that begin with it follow it
    for (const Cuenta& c : cuentas) {
        const QString codigo = c.codigo.trimmed();
        if (!arriba.isEmpty() && codigo.startsWith(arriba))
            continue;
        arriba = codigo;
        total += c.saldo;
    }
    return total;
}

// The right column is written into the rows already built, from the top.
class ColumnaDerecha {
public:
    explicit ColumnaDerecha(QVector<Fila>& filas) : filas_(filas) {}
    void escribe(const Linea& l)
    {
        if (pos_ >= filas_.size())
            filas_.append(Fila{});
        filas_[pos_].derecha = l;
        ++pos_;
    }
    // Between groups 4 and 5: one line with an empty right side, unless the
    // left column has run out, in which case group 5 follows at once.
    void separa()
    {
        if (pos_ >= filas_.size())
            filas_.append(Fila{});
        else
            ++pos_;
    }

private:
    QVector<Fila>& filas_;
    int pos_ = 0;
};

const QString kGrupos[5] = {QStringLiteral("1-1"), QStringLiteral("1-2"), QStringLiteral("5"), QStringLiteral("4"),
                            QStringLiteral("2-11")};

} // namespace

Estado TodosLosFondos(Connection& con, const QDate& primerDia, bool mesEnProceso)
{
    // Every query runs before anything is built: a failing one leaves no
    // half statement behind.
    QVector<Cuenta> grupos[5];
    for (int g = 0; g < 5; ++g)
        grupos[g] = grupoTodos(con, kGrupos[g], primerDia, mesEnProceso);

    Estado e;
    // Left: each group under its own account's line (the name as stored);
    // groups 2 and 3 after a blank line. A group whose own account has a
    // zero balance gets no heading line.
    for (int g = 0; g < 3; ++g) {
        e.totalIzquierda += totalDeGrupo(grupos[g]);
        if (grupos[g].isEmpty())
            continue;
        if (g > 0)
            e.filas.append(Fila{});
        for (const Cuenta& c : grupos[g])
            e.filas.append(Fila{enGrupo(c, kGrupos[g], c.saldo), std::nullopt});
    }
    // Right: group 4 (its own account's name as stored), then group 5, every
    // name indented; credit balances positive.
    e.totalDerecha = -(totalDeGrupo(grupos[3]) + totalDeGrupo(grupos[4]));
    ColumnaDerecha derecha(e.filas);
    for (const Cuenta& c : grupos[3])
        derecha.escribe(enGrupo(c, kGrupos[3], -c.saldo));
    derecha.separa();
    for (const Cuenta& c : grupos[4])
        derecha.escribe(sangrada(c, -c.saldo));
    return e;
}

QStringList Prefijos(const QString& fondo)
{
    const QString f = fondo.trimmed();
    return {QStringLiteral("1-1") + f, QStringLiteral("1-2") + f, QStringLiteral("5-") + f, QStringLiteral("4-") + f,
            QStringLiteral("2-11") + f};
}

Estado UnFondo(Connection& con, const QString& fondo, const QDate& primerDia)
{
    if (!primerDia.isValid())
        throw DbError(QStringLiteral("Debe ingresar un período correcto."));
    const QDate corte = Utilities::UltimoDiaMes(primerDia);
    const QStringList p = Prefijos(fondo);
    QVector<Cuenta> grupos[5];
    for (int g = 0; g < 5; ++g)
        grupos[g] = grupoFondo(con, p[g], corte);

    // The fund's name: that of the chart account coded as group 4's prefix,
    // whether or not lines were posted to it directly.
    const Recordset nombre =
        con.Execute(QStringLiteral("select NombreCta from Catalogo where CtaContable = ?"), {p[3]});

    Estado e;
    if (!nombre.isEOF())
        e.nombreGrupo4 = nombre.text(QStringLiteral("NombreCta")).trimmed();
    // Every account prints the sum of its own lines, none of its
    // sub-accounts' (the group's own account too, and only when lines were
    // posted to it directly): a column's total is the sum of what it lists.
    for (int g = 0; g < 3; ++g)
        for (const Cuenta& c : grupos[g]) {
            if (g == 2 && c.codigo == p[g])
                e.filas.append(Fila{});
            e.filas.append(Fila{enGrupo(c, p[g], c.saldo), std::nullopt});
            e.totalIzquierda += c.saldo;
        }
    ColumnaDerecha derecha(e.filas);
    for (const Cuenta& c : grupos[3]) {
        derecha.escribe(enGrupo(c, p[3], -c.saldo, true));
        e.totalDerecha -= c.saldo;
    }
    derecha.separa();
    for (const Cuenta& c : grupos[4]) {
        derecha.escribe(enGrupo(c, p[4], -c.saldo));
        e.totalDerecha -= c.saldo;
    }
    return e;
}

Recordset ComoFilas(const Estado& estado)
{
    Recordset rs;
    for (const char* f : {"CtaTes", "NombreTes", "SaldoTes", "CtaIng", "NombreIng", "SaldoIng"})
        rs.appendField(QLatin1String(f));
    rs.OpenInMemory();
    auto lado = [](const std::optional<Linea>& l, QVector<QVariant>& v) {
        if (l)
            v << l->cuenta << l->nombre << QVariant::fromValue(l->saldo);
        else
            v << QVariant() << QVariant() << QVariant();
    };
    for (const Fila& f : estado.filas) {
        QVector<QVariant> v;
        lado(f.izquierda, v);
        lado(f.derecha, v);
        rs.appendRow(v);
    }
    rs.MoveFirst();
    return rs;
}

} // namespace OrigenFondos
