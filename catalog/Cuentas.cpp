/*
 * Holds the account rules and the account save. Each rule reads the stored chart and answers its
 * refusal sentence, or empty when it holds. Graba runs inside one transaction, made through
 * GrabacionIncierta, in a fixed order: it holds the parent and the type, checks that a stored
 * account is still as loaded, runs the rules again, then inserts or updates the Catalogo row.
 * Last, it reads back the columns just written and notes them with the key, for when the answer to
 * the commit is lost.
 */
#include "Cuentas.h"

#include "Catalogos.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QDate>

namespace Cuentas {

QString MayorOperable(Connection& con, const QString& mayor)
{
    // An empty parent means the top of the tree, so there is nothing to check.
    if (mayor.isEmpty())
        return {};
    const Recordset r = con.Execute(QStringLiteral("select Operable from Catalogo where CtaContable = ?"), {mayor});
    // A parent code with no stored row answers empty: whether the parent exists is left to the
    // hold in Graba.
    return !r.isEOF() && r.integer(QStringLiteral("Operable")) != 0 ? kMayorOperable : QString();
}

QString CambioDeMayor(Connection& con, const QString& codigo, const QString& mayor)
{
    const Recordset actual = con.Execute(
        QStringLiteral("select CtaMayor, DebitoMensual, CreditoMensual, DebitoAcumulado, CreditoAcumulado "
                       "from Catalogo where CtaContable = ?"),
        {codigo});
    // A code not yet stored, or a parent equal to the stored one after its blanks are trimmed,
    // passes. For example, a stored "1100 " against the typed "1100" is not a move.
    if (actual.isEOF() || actual.text(QStringLiteral("CtaMayor")).trimmed() == mayor)
        return {};
    // Any one of the four totals that is not zero is enough to refuse.
    for (const char* f : {"DebitoMensual", "CreditoMensual", "DebitoAcumulado", "CreditoAcumulado"})
        if (!actual.money(QLatin1String(f)).isZero())
            return kMayorConMovimientos;
    // Entry lines refuse the move even when every total is still zero.
    if (con.scalar(QStringLiteral("select count(*) from Transaccion where CtaContable = ?"), {codigo}).toInt() > 0)
        return kMayorConMovimientos;
    return {};
}

QString OperableConHijas(Connection& con, const QString& codigo, bool operable)
{
    // Only an operable account is barred from having children.
    if (!operable)
        return {};
    return con.scalar(QStringLiteral("select count(*) from Catalogo where CtaMayor = ?"), {codigo}).toInt() > 0
               ? kOperableConHijas
               : QString();
}

QString Graba(Connection& con, const Cuenta& c, bool nueva, const FilaCargada& cargada, GrabacionIncierta* incierta)
{
    return GrabacionIncierta::graba(incierta, [&] {
      // A refusal returns before any insert or update, so nothing of the account is written. The
      // lambda that closes the call treats only an empty answer as a save.
      return runInTransaction(
        con,
        [&]() -> QString {
            // The parent and the type the account is given are held until
            // the save ends: a delete of either waits for it and then finds
            // this account, or was first, and this save is refused.
            if (!c.mayor.isEmpty())
                Catalogos::ExigeParaUsar(
                    con, QStringLiteral("Catalogo"), QStringLiteral("CtaContable"), c.mayor,
                    EliminadoEnOtraEstacion(QStringLiteral("La cuenta de mayor %1").arg(c.mayor), Genero::Femenino));
            // The type is always held; the parent only when there is one.
            Catalogos::ExigeParaUsar(
                con, QStringLiteral("TipoCuenta"), QStringLiteral("CodigoTipoCuenta"), c.tipo,
                EliminadoEnOtraEstacion(QStringLiteral("El tipo de cuenta %1").arg(c.tipo), Genero::Masculino));
            // Written only over the account as it was shown, never over
            // nothing; held from here on, as its parent is.
            if (!nueva)
                Catalogos::ExigeRegistroComoSeCargo(con, Catalogos::kCuenta, {c.codigo}, cargada);
            // The first rule that fails wins. The order is operable parent, then a parent change
            // (stored accounts only), then children.
            QString motivo = MayorOperable(con, c.mayor);
            if (motivo.isEmpty() && !nueva)
                motivo = CambioDeMayor(con, c.codigo, c.mayor);
            if (motivo.isEmpty())
                motivo = OperableConHijas(con, c.codigo, c.operable);
            if (!motivo.isEmpty())
                return motivo;
            // FechaCreada is stamped with today's date on an update as well as on an insert.
            const QVariantList v{c.mayor, c.nombre, c.operable ? 1 : 0, c.tipoNumero, c.banco, c.tipoBanco,
                                 QDate::currentDate()};
            // A new account starts with NivelCuenta, the four totals and Prestamo at 0. The code
            // goes last in both statements, matching the final "?".
            if (nueva)
                con.ExecuteAction(
                    QStringLiteral("insert into Catalogo (CtaMayor,NombreCta,Operable,TipoCta,CtaBanco,TpoBanco,"
                                   "FechaCreada,CtaContable,NivelCuenta,DebitoMensual,CreditoMensual,DebitoAcumulado,"
                                   "CreditoAcumulado,Prestamo) values (?,?,?,?,?,?,?,?,0,0,0,0,0,0)"),
                    v + QVariantList{c.codigo});
            else
                con.ExecuteAction(
                    QStringLiteral("update Catalogo set CtaMayor=?,NombreCta=?,Operable=?,TipoCta=?,CtaBanco=?,"
                                   "TpoBanco=?,FechaCreada=? where CtaContable=?"),
                    v + QVariantList{c.codigo});
            // Read back inside the same transaction, this copy is what a later save over the
            // account, or its delete, is compared with.
            const QVariantList clave{c.codigo};
            GrabacionIncierta::anota(incierta, con, clave,
                                     Catalogos::Grabada(con, Catalogos::kCuenta, clave, kColumnasGrabadas));
            return {};
        },
        [](const QString& motivo) { return motivo.isEmpty(); });
    });
}

} // namespace Cuentas
