/*
 * Describes each catalogue kind (its table, key columns, messages and what stops a delete) and
 * saves or deletes one record of any kind. Borra and Graba run inside GrabacionIncierta::graba and
 * a transaction. Each first checks that the stored row still matches the one the window loaded,
 * then writes, then notes the key and the row through GrabacionIncierta::anota. A later
 * EstadoDesdeGrabado compares that noted row with the one stored now. The motivo functions return
 * the text of a refusal, or an empty string when the delete may go ahead.
 */
#include "Catalogos.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Money.h"
#include "platform/db/Transaction.h"

namespace Catalogos {

namespace {

// " where k1 = ? and k2 = ?" for the kind's key.
QString dondeClave(const Clase& clase)
{
    // Example: the rate's key {CodigoMoneda, FechaTasaCambio} gives " where CodigoMoneda = ? and
    // FechaTasaCambio = ?", and the key values are bound in that order.
    QStringList donde;
    for (const QString& c : clase.clave)
        donde << c + QStringLiteral(" = ?");
    return QStringLiteral(" where ") + donde.join(QStringLiteral(" and "));
}

bool usado(Connection& con, const QString& select, const QVariant& valor)
{
    // The select must return a single count, which is bound to the one value.
    return con.scalar(select, {valor}).toLongLong() > 0;
}

// The checks run in order and the first one that matches gives the refusal: children, posted
// lines, non-zero balances, then a parameter or mapping that names the account.
QString motivoCuenta(Connection& con, const QVariantList& clave)
{
    // An account still in use would leave children without a parent, and
    // lines and totals that drop out of every report.
    const QVariant codigo = clave.value(0);
    if (usado(con, QStringLiteral("select count(*) from Catalogo where CtaMayor = ?"), codigo))
        return kCuentaConHijas;
    if (usado(con, QStringLiteral("select count(*) from Transaccion where CtaContable = ?"), codigo))
        return kCuentaConPartidas;
    const Recordset r = con.Execute(QStringLiteral("select DebitoMensual, CreditoMensual, DebitoAcumulado, "
                                                   "CreditoAcumulado from Catalogo where CtaContable = ?"),
                                    {codigo});
    // With no catalogue row, the balance check is skipped; any one of the four non-zero amounts
    // refuses the delete.
    if (!r.isEOF())
        for (const char* f : {"DebitoMensual", "CreditoMensual", "DebitoAcumulado", "CreditoAcumulado"})
            if (!r.money(QLatin1String(f)).isZero())
                return kCuentaConSaldos;
    // An account the parameters or the mappings name would stop, once
    // gone, the posting, the closings or the transfers that look it up,
    // though it may hold no line and no balance (the period-result account
    // in January and after every year-end closing). Their readers take the
    // codes without surrounding blanks.
    const QString cuenta = codigo.toString().trimmed();
    // For a mapping, uso holds %1, which is filled with the mapping's own code.
    struct Uso {
        const char* tabla;
        const char* columna;
        const char* codigo;   // the mapping's own code, named in the refusal; null in the parameters
        const QString& uso;
    };
    const Uso usos[] = {
        {"ParametroCont", "CtaResultadoPeriodo", nullptr, kUsoResultadoPeriodo},
        {"ParametroCont", "CtaResultadoNeto", nullptr, kUsoResultadoNeto},
        {"ParametroCont", "CtaContableCaja", nullptr, kUsoCaja},
        {"CatalogoEgreso", "CtaContable", "CtaEgreso", kUsoEgreso},
        {"CatalogoEgreso", "CtaContableCred", "CtaEgreso", kUsoEgresoCredito},
        {"CatalogoIngreso", "CtaContable", "CtaIngreso", kUsoIngresoPresupuesto},
        {"CuentaIngreso", "CtaContable", "CtaIngreso", kUsoIngresoTesoreria},
    };
    for (const Uso& u : usos) {
        const QString tabla = QLatin1String(u.tabla), columna = QLatin1String(u.columna);
        // trim() on the stored column matches codes saved with blanks around them, as their
        // readers take them.
        const QString donde = QStringLiteral(" from ") + tabla + QStringLiteral(" where trim(") + columna +
                              QStringLiteral(") = ?");
        // For the parameters, only whether any row names the account matters, since there is no
        // code to name in the message.
        if (!u.codigo) {
            if (usado(con, QStringLiteral("select count(*)") + donde, cuenta))
                return CuentaEnUso(cuenta, u.uso);
            continue;
        }
        const QString mapeo = QLatin1String(u.codigo);
        // Example: for CatalogoEgreso.CtaContable the query reads "select CtaEgreso from
        // CatalogoEgreso where trim(CtaContable) = ? order by CtaEgreso limit 1". When several
        // mappings use the account, the lowest code is the one named.
        const Recordset m = con.Execute(QStringLiteral("select ") + mapeo + donde + QStringLiteral(" order by ") +
                                            mapeo + QStringLiteral(" limit 1"),
                                        {cuenta});
        if (!m.isEOF())
            return CuentaEnUso(cuenta, u.uso.arg(m.text(mapeo).trimmed()));
    }
    // An empty reason means the account may be deleted.
    return {};
}

QString motivoMoneda(Connection& con, const QVariantList& clave)
{
    return usado(con, QStringLiteral("select count(*) from TasaCambio where CodigoMoneda = ?"), clave.value(0))
               ? kMonedaConTasas
               : QString();
}

QString motivoTipoDocumento(Connection& con, const QVariantList& clave)
{
    // Entries of any period and origin count.
    return usado(con, QStringLiteral("select count(*) from Partida where TipoDocumento = ?"), clave.value(0))
               ? kTipoDocumentoConPartidas
               : QString();
}

QString motivoTipoCuenta(Connection& con, const QVariantList& clave)
{
    // An account holds the code as a number; a code that is not one cannot
    // be held by any account.
    bool numero = false;
    // Example: " 12 " converts to 12 and is looked up; "A" is not a number, so no refusal.
    const int tipo = clave.value(0).toString().trimmed().toInt(&numero);
    if (!numero)
        return {};
    return usado(con, QStringLiteral("select count(*) from Catalogo where TipoCta = ?"), tipo) ? kTipoCuentaConCuentas
                                                                                               : QString();
}

// The checks every delete makes, inside the caller's transaction: the
// record as loaded, then what stops its delete.
QString revisa(Connection& con, const Clase& clase, const QVariantList& clave, const FilaCargada& cargada,
               const QString& modificado)
{
    // The loaded-row check comes first and throws when the row changed or is gone, so the guard
    // only runs against the row the user saw.
    ExigeRegistroComoSeCargo(con, clase, clave, cargada, modificado);
    return clase.motivoParaNoBorrar ? clase.motivoParaNoBorrar(con, clave) : QString();
}

Clase clase(const QString& tabla, const QStringList& clave, const QString& registro, Genero genero,
            QString (*motivo)(Connection&, const QVariantList&))
{
    // The "changed at another workstation" and "saved" messages are built from the record's name
    // and gender.
    return {tabla, clave, ModificadoEnOtraEstacion(registro, genero), QuedoGrabado(registro, genero), motivo,
            registro, genero};
}

} // namespace

const Clase kCuenta = clase(QStringLiteral("Catalogo"), {QStringLiteral("CtaContable")}, QStringLiteral("La cuenta"),
                            Genero::Femenino, &motivoCuenta);
const Clase kMoneda = clase(QStringLiteral("Moneda"), {QStringLiteral("CodigoMoneda")}, QStringLiteral("La moneda"),
                            Genero::Femenino, &motivoMoneda);
// The rate and kNombreAnterior have no guard, so their delete is stopped only by the row checks.
const Clase kTasaCambio = clase(QStringLiteral("TasaCambio"),
                                {QStringLiteral("CodigoMoneda"), QStringLiteral("FechaTasaCambio")},
                                QStringLiteral("La tasa de cambio"), Genero::Femenino, nullptr);
const Clase kTipoDocumento = clase(QStringLiteral("Documento"), {QStringLiteral("CodigoDoc")},
                                   QStringLiteral("El tipo de documento"), Genero::Masculino, &motivoTipoDocumento);
const Clase kTipoCuenta = clase(QStringLiteral("TipoCuenta"), {QStringLiteral("CodigoTipoCuenta")},
                                QStringLiteral("El tipo de cuenta"), Genero::Masculino, &motivoTipoCuenta);
const Clase kNombreAnterior = clase(QStringLiteral("Proyectos"), {QStringLiteral("IdProy"), QStringLiteral("TpoMod")},
                                    QStringLiteral("El nombre de la cuenta"), Genero::Masculino, nullptr);

QString CuentaEnUso(const QString& cuenta, const QString& uso)
{
    return QStringLiteral("No se puede eliminar la cuenta %1: %2.").arg(cuenta, uso);
}

void ExigeRegistroComoSeCargo(Connection& con, const Clase& clase, const QVariantList& clave,
                              const FilaCargada& cargada, const QString& modificado)
{
    // An empty modificado falls back to the kind's own message.
    const QString& sentencia = modificado.isEmpty() ? clase.modificado : modificado;
    // With no loaded row to compare, the call always throws: DbRowGone when LeeParaCambiar finds
    // no row under the key, DbRowChanged when it finds one.
    if (cargada.vacia()) {
        if (LeeParaCambiar(con, QStringLiteral("select ") + clase.clave.join(QStringLiteral(", ")) +
                                    QStringLiteral(" from ") + clase.tabla + dondeClave(clase),
                           clave)
                .isEOF())
            throw DbRowGone();
        throw DbRowChanged(sentencia);
    }
    ::ExigeFilaComoSeCargo(con, clase.tabla, clase.clave, clave, cargada, sentencia);
}

QString RevisaBorrado(Connection& con, const Clase& clase, const QVariantList& clave, const FilaCargada& cargada,
                      const QString& modificado)
{
    // Runs the same checks as Borra in a read transaction and deletes nothing, so a window can
    // learn the refusal or the change before it deletes.
    return readInTransaction(con, [&] { return revisa(con, clase, clave, cargada, modificado); });
}

QString Borra(Connection& con, const Clase& clase, const QVariantList& clave, const FilaCargada& cargada,
              const QString& modificado, GrabacionIncierta* incierta)
{
    // Returns the refusal text, or an empty string once the row is deleted. The second lambda
    // tells runInTransaction that only an empty reason counts as success.
    return GrabacionIncierta::graba(incierta, [&] {
        return runInTransaction(
            con,
            [&] {
                const QString motivo = revisa(con, clase, clave, cargada, modificado);
                if (!motivo.isEmpty())
                    return motivo;
                // No row deleted means the row went between the check and the delete.
                if (con.ExecuteAction(QStringLiteral("delete from ") + clase.tabla + dondeClave(clase), clave) == 0)
                    throw DbRowGone();
                // The note keeps the deleted key and the row as it was loaded.
                GrabacionIncierta::anota(incierta, con, clave, cargada);
                return QString();
            },
            [](const QString& motivo) { return motivo.isEmpty(); });
    });
}

void Graba(Connection& con, const Clase& clase, const QList<Campo>& campos, const FilaCargada* cargada,
           const QVariantList& clave, GrabacionIncierta* incierta, const std::function<void()>& usa)
{
    // A null cargada inserts a new row; otherwise the row shown to the user is updated.
    QStringList columnas;
    QVariantList valores;
    for (const Campo& c : campos) {
        columnas << c.columna;
        valores << c.valor;
    }
    // The key the record is stored under once saved: the key columns'
    // values among those written, else (not written) the one it had.
    QVariantList queda;
    // Example: a rate with key {USD, 1 March} whose fields write FechaTasaCambio = 2 March but not
    // CodigoMoneda is stored under {USD, 2 March}.
    for (qsizetype i = 0; i < clase.clave.size(); ++i) {
        const qsizetype j = columnas.indexOf(clase.clave.at(i));
        queda << (j >= 0 ? valores.at(j) : clave.value(i));
    }
    GrabacionIncierta::graba(incierta, [&] {
        runInTransaction(con, [&] {
            // usa runs inside the same transaction, before the insert or update.
            if (usa)
                usa();
            // Only names of the program's own enter the text; the values
            // are bound.
            if (!cargada) {
                con.ExecuteAction(QStringLiteral("insert into ") + clase.tabla + QStringLiteral(" (") +
                                      columnas.join(QStringLiteral(", ")) + QStringLiteral(") values (") +
                                      QStringList(columnas.size(), QStringLiteral("?")).join(QStringLiteral(", ")) +
                                      QLatin1Char(')'),
                                  valores);
            } else {
                // Written only over the record as it was shown, never over
                // one changed or deleted meanwhile; its key only when it
                // changes (a rate moved to another date).
                ExigeRegistroComoSeCargo(con, clase, clave, *cargada);
                QStringList cambian;
                QVariantList nuevos;
                for (qsizetype i = 0; i < columnas.size(); ++i) {
                    const qsizetype k = clase.clave.indexOf(columnas.at(i));
                    // A key column whose value equals the old key is left out of the set. Every
                    // other written column is always set, even when unchanged.
                    if (k >= 0 && MismoValor(valores.at(i), clave.value(k)))
                        continue;
                    cambian << columnas.at(i);
                    nuevos << valores.at(i);
                }
                // When only unchanged key columns were written, no update is issued, yet the row
                // is still read back and noted.
                if (!cambian.isEmpty())
                    con.ExecuteAction(QStringLiteral("update ") + clase.tabla + QStringLiteral(" set ") +
                                          cambian.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ?") +
                                          dondeClave(clase),
                                      nuevos + clave);
            }
            // The key columns come first, then the written columns without repeats, so the row
            // read back covers the key and everything written.
            QStringList leidas = clase.clave;
            for (const QString& c : std::as_const(columnas))
                if (!leidas.contains(c))
                    leidas << c;
            // The row is read back under its new key in the same transaction, so the note holds
            // what this save stored.
            GrabacionIncierta::anota(incierta, con, queda, Grabada(con, clase, queda, leidas));
        });
    });
}

FilaCargada Grabada(Connection& con, const Clase& clase, const QVariantList& clave, const QStringList& columnas)
{
    const Recordset rs = con.Execute(QStringLiteral("select ") + columnas.join(QStringLiteral(", ")) +
                                         QStringLiteral(" from ") + clase.tabla + dondeClave(clase),
                                     clave);
    // No row under the key gives an empty FilaCargada.
    return rs.isEOF() ? FilaCargada() : FilaCargada(rs, columnas);
}

EstadoFila EstadoDesdeGrabado(Connection& con, const Clase& clase, const QVariantList& clave,
                              const FilaCargada& grabada)
{
    // Compares the stored row with the one noted by the save, inside a read transaction.
    return readInTransaction(con, [&] { return RevisaFila(con, clase.tabla, clase.clave, clave, grabada); });
}

void ExigeParaUsar(Connection& con, const QString& tabla, const QString& clave, const QVariant& valor,
                   const QString& yaNoExiste)
{
    // A non-empty result from BloqueaParaUsar is raised as DbRowGone carrying the caller's
    // yaNoExiste message.
    if (!BloqueaParaUsar(con, tabla, clave, {valor}).isEmpty())
        throw DbRowGone(yaNoExiste);
}

} // namespace Catalogos
