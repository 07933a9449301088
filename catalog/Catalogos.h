#pragma once
// The saves and deletes of the catalogue records (accounts, currencies,
// exchange rates, document and account types, prior-year names) and what a
// save that uses one of them holds, as every catalogue window makes them.
//
// A delete removes only the record the window loaded, as it was loaded,
// and only while nothing uses it: both are checked before the question, so
// that the user is not asked in vain, and again inside the delete's own
// transaction, with the record read for update, so that what another
// workstation saved while the question was on screen is seen. A save that
// uses a record (the currency of a rate, the type and parent of an
// account) holds it for share inside its own transaction, so that the two
// cannot cross: the delete waits for the save and then finds the use, or
// the save waits for the delete and then finds the record gone.
#include "platform/db/FilaCargada.h"
#include "platform/db/GrabacionIncierta.h"

#include <QString>
#include <QStringList>
#include <QList>
#include <QVariantList>
#include <functional>

class Connection;

namespace Catalogos {

// A kind of catalogue record. Only names of the program's own go into the
// statements' text; the key's values are bound.
struct Clase {
    QString tabla;
    QStringList clave;
    // What the user reads when the record is no longer as loaded:
    // ModificadoEnOtraEstacion naming it.
    QString modificado;
    // What the user reads when a save whose answer was lost turns out to
    // have stored the record ("La cuenta quedó grabada.").
    QString quedoGrabado;
    // Why the record whose key holds these values may not be deleted, as
    // things are stored now ("No se puede eliminar ..."); empty when it may.
    // Null when nothing stops a delete.
    QString (*motivoParaNoBorrar)(Connection& con, const QVariantList& clave);
    // The record as the messages name it, with its article ("La cuenta"),
    // and its gender.
    QString registro;
    Genero genero;
};

// Catalogo by CtaContable: not while accounts hang from it, entry lines
// carry it, it holds totals, the accounting parameters name it (the result
// accounts, the cash account) or a budget or treasury mapping leads to it.
extern const Clase kCuenta;
// Moneda by CodigoMoneda: not while exchange rates carry it.
extern const Clase kMoneda;
// TasaCambio by CodigoMoneda and FechaTasaCambio.
extern const Clase kTasaCambio;
// Documento by CodigoDoc: not while entries carry it.
extern const Clase kTipoDocumento;
// TipoCuenta by CodigoTipoCuenta: not while accounts carry it.
extern const Clase kTipoCuenta;
// Proyectos by IdProy and TpoMod (the prior-year names are TpoMod 2).
extern const Clase kNombreAnterior;

inline const QString kCuentaConHijas =
    QStringLiteral("No se puede eliminar la cuenta debido a que tiene cuentas que dependen de ella.");
inline const QString kCuentaConPartidas =
    QStringLiteral("No se puede eliminar la cuenta debido a que existen partidas registradas que la utilizan.");
inline const QString kCuentaConSaldos =
    QStringLiteral("No se puede eliminar la cuenta debido a que tiene saldos registrados.");
// "No se puede eliminar la cuenta 32100101: es la cuenta de resultado del
// período en los parámetros contables." The use is one of the sentences
// below, with the mapping's code where it has one.
QString CuentaEnUso(const QString& cuenta, const QString& uso);
inline const QString kUsoResultadoPeriodo =
    QStringLiteral("es la cuenta de resultado del período en los parámetros contables");
inline const QString kUsoResultadoNeto =
    QStringLiteral("es la cuenta de resultado de años anteriores en los parámetros contables");
inline const QString kUsoCaja = QStringLiteral("es la cuenta de caja en los parámetros contables");
inline const QString kUsoEgreso =
    QStringLiteral("es la cuenta contable del código de egreso %1 en el catálogo de egresos del presupuesto");
inline const QString kUsoEgresoCredito =
    QStringLiteral("es la cuenta de crédito del código de egreso %1 en el catálogo de egresos del presupuesto");
inline const QString kUsoIngresoPresupuesto =
    QStringLiteral("es la cuenta contable del código de ingreso %1 en el catálogo de ingresos del presupuesto");
inline const QString kUsoIngresoTesoreria =
    QStringLiteral("es la cuenta contable del código de ingreso %1 en las cuentas de ingreso de tesorería");
inline const QString kMonedaConTasas = QStringLiteral(
    "No se puede eliminar la Moneda debido a que existen tasas de cambio registradas que la utilizan.");
inline const QString kTipoDocumentoConPartidas = QStringLiteral(
    "No se puede eliminar el Tipo de Documento debido a que existen partidas registradas que lo utilizan.");
inline const QString kTipoCuentaConCuentas = QStringLiteral(
    "No se puede eliminar el Tipo de Cuenta debido a que existen cuentas registradas que lo utilizan.");

// Inside the caller's transaction, before a save over the record or its
// delete: ::ExigeFilaComoSeCargo with the kind's table and key, and its own
// sentence unless `modificado` is given. A key nothing was loaded for
// (nothing to compare) stops the change as well: as gone when no such
// record is stored, as changed otherwise.
void ExigeRegistroComoSeCargo(Connection& con, const Clase& clase, const QVariantList& clave,
                              const FilaCargada& cargada, const QString& modificado = {});

// Before the question: whether the record may be deleted, in a transaction
// of its own that writes nothing. Throws DbRowChanged (`modificado`, or the
// kind's own sentence when empty) when another workstation saved a change
// to it since `cargada` was read, DbRowGone (kRegistroYaNoExiste) when it
// deleted it; otherwise answers the refusal, empty when it may be deleted.
QString RevisaBorrado(Connection& con, const Clase& clase, const QVariantList& clave, const FilaCargada& cargada,
                      const QString& modificado = {});

// The delete, in one transaction: the record read for update and compared
// with `cargada` (DbRowChanged, DbRowGone as above), the refusals checked
// again (answered, with nothing deleted), then the delete by the key.
// Answers the refusal, empty once deleted. Made through `incierta`
// (GrabacionIncierta::graba), which notes the key deleted and `cargada`:
// a delete whose answer was lost is then found by its own transaction.
QString Borra(Connection& con, const Clase& clase, const QVariantList& clave, const FilaCargada& cargada,
              const QString& modificado = {}, GrabacionIncierta* incierta = nullptr);

// A column a save writes and its value.
struct Campo {
    QString columna;
    QVariant valor;
};

// The save of a record as its window typed it, in one transaction: `usa`
// first (the records it uses held, ExigeParaUsar), then, without `cargada`,
// the record inserted; with it, the record of key `clave` rewritten, only
// while it is as `cargada` loaded it (ExigeRegistroComoSeCargo). `campos`
// are every column written, the key's included; a new record's key, or a
// changed one, is read from them. A key another workstation stored first
// throws DbDuplicateKey. Made through `incierta`, which notes the key the
// record is now stored under (a QVariantList) and the record as the save
// left it (a FilaCargada of the columns written: Grabada).
void Graba(Connection& con, const Clase& clase, const QList<Campo>& campos, const FilaCargada* cargada,
           const QVariantList& clave, GrabacionIncierta* incierta, const std::function<void()>& usa = {});

// Inside a save's transaction, after its writes: the record of that key as
// it now stands, its columns `columnas` (empty when it is not stored). What
// a save notes as the record it stored, and what a later save over it is
// compared with.
FilaCargada Grabada(Connection& con, const Clase& clase, const QVariantList& clave, const QStringList& columnas);

// The record of that key now, against the copy a save noted of it
// (`grabada`), read in a transaction of its own: SinCambios, or what
// another workstation did to it since (Modificada, YaNoExiste). Nothing is
// written.
EstadoFila EstadoDesdeGrabado(Connection& con, const Clase& clase, const QVariantList& clave,
                              const FilaCargada& grabada);

// Inside a save's own transaction: the row of `tabla` whose `clave` holds
// `valor`, which the save is about to use, held against a delete until the
// save ends (BloqueaParaUsar). Throws DbRowGone with `yaNoExiste` when
// another workstation deleted it meanwhile.
void ExigeParaUsar(Connection& con, const QString& tabla, const QString& clave, const QVariant& valor,
                   const QString& yaNoExiste);

} // namespace Catalogos
