#pragma once
#include "platform/db/FilaCargada.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class Connection;
class GrabacionIncierta;
class Recordset;

// Journal entries as stored: a Partida header and its Transaccion lines,
// joined on the internal key PartSequencial, which only the counter
// ParametroCont.SeqPartidaActual hands out. Saving, modifying and deleting
// an entry each run in one transaction on the connection given (ConConta in
// the window; another connection stands for another workstation), and the
// audit row goes to the audit connection after the commit.
namespace Partidas {

// Fixed document types and origins.
inline const QString kPartidaInicial = QStringLiteral("PI");
inline const QString kRecibo = QStringLiteral("R");
inline const QString kCheque = QStringLiteral("C");
inline const QString kOrigenContabilidad = QStringLiteral("CG");
inline const QString kOrigenTesoreria = QStringLiteral("TE");
inline const QString kOrigenPresupuesto = QStringLiteral("PR");

// What the user is told when an entry falls outside the period in process.
inline const QString kFechaAnterior =
    QStringLiteral("No puede Ingresar, Modificar o Eliminar Transacciones con fecha anterior al período en proceso.");
inline const QString kFechaPosterior =
    QStringLiteral("No puede ingresar transacciones con fecha posterior al período en proceso.");
inline const QString kFechaInvalida = QStringLiteral("Debe ingresar una fecha valida.");
inline const QString kModificaAnterior =
    QStringLiteral("No puede Modificar Transacciones con fecha anterior al período en proceso.");
inline const QString kEliminaAnterior =
    QStringLiteral("No puede Eliminar Transacciones con fecha anterior al período en proceso.");
inline const QString kSinParametros = QStringLiteral(
    "No se encontró el registro de parámetros contables (ParametroCont): no se puede asignar el número interno de la "
    "partida. Revise la ventana de parámetros.");
inline const QString kSinPeriodo = QStringLiteral(
    "El período en proceso no está definido en los parámetros contables. Revise la ventana de parámetros.");
inline const QString kYaNoExiste = EliminadoEnOtraEstacion(QStringLiteral("La partida"), Genero::Femenino);
inline const QString kModificadaEnOtraEstacion =
    ModificadoEnOtraEstacion(QStringLiteral("La partida"), Genero::Femenino);

inline const QString kSinTipo = QStringLiteral("Debe seleccionar el tipo de documento.");
inline const QString kNumeroLargo =
    QStringLiteral("El número de documento no puede tener más de 50 caracteres.");
inline const QString kDescripcionLarga =
    QStringLiteral("La descripción de la partida no puede tener más de 150 caracteres.");
// Widths of NumDocumento and DescripcionPartida.
constexpr int kLargoNumero = 50;
constexpr int kLargoDescripcion = 150;

// " Cheque 000125 ya existe. No puede haber duplicados."
QString MensajeDuplicado(const QString& nombreTipo, const QString& numero);

// An entry as the user knows it, by its document number and its type's
// name as typed ("La partida 000125 (Cheque)"); without a number, "La
// partida".
QString NombrePartida(const QString& nombreTipo, const QString& numero);

// What the header lacks or holds too much of for any engine to store it
// (no type, a number or description too long); empty when it can be saved.
QString RevisaEncabezado(const QString& tipo, const QString& numero, const QString& descripcion);

struct Encabezado {
    QString tipo;         // Documento.CodigoDoc
    QString nombreTipo;   // the type's name, as the user sees it
    QString numero;
    QDate fecha;
    QString descripcion;
};

struct Linea {
    QString cuenta;
    Money debito;
    Money credito;
};

// An entry as a window loaded it: the header columns a modification
// writes, with the key, and the lines. A modification or a delete is made
// only over the entry as it was loaded.
struct PartidaCargada {
    FilaCargada encabezado;
    QVector<Linea> lineas;   // the lines as read
    FilasCargadas filas;     // the same lines, as a change compares them
};
// The header columns loaded (kEncabezadoCargado, the key among them) and a
// line's (kLineaCargada: CtaContable, Debito, Credito).
extern const QStringList kEncabezadoCargado;
extern const QStringList kLineaCargada;
// From the entry's header row (the current row) and its lines (every row,
// with the fields of kLineaCargada), as the window read them.
PartidaCargada DeLectura(const Recordset& encabezado, Recordset lineas);
// The same from a list that read the header row (its kEncabezadoCargado
// columns) and the lines apart: each line the values of kLineaCargada, in
// that order, as read.
PartidaCargada DeLista(const FilaCargada& encabezado, const QVector<QVariantList>& lineas);
// The entry as stored now, read as a window loads it; an empty header when
// the key is unknown.
PartidaCargada Carga(Connection& con, qint64 llave);

// The entry now, against the copy a save noted of it (`grabada`), read in
// a transaction of its own: SinCambios, or what another workstation did to
// it since.
EstadoFila EstadoDesdeGrabado(Connection& con, qint64 llave, const PartidaCargada& grabada);

// How a save or delete ended. When it was refused nothing stays written;
// rechazo is what the user is to be told, empty when the posting of an
// opening entry has already shown its own message.
struct Resultado {
    bool hecho = false;
    QString rechazo;
    QString tituloRechazo;   // the title of its message box, when it has one of its own
    qint64 llave = 0;
    // Done: the entry as the change left it, read inside its transaction;
    // what a later change or delete of it is compared with.
    PartidaCargada guardada;
    Money creditoAnterior;   // modify: the credit total before the change
    qint64 bitacora = 0;     // done: the key of its audit row in BitacoraPendiente
};

// Whether another entry than `excepto` carries this type and number. An
// empty (or blank) number is no document number: it never duplicates one.
bool ExisteDocumento(Connection& con, const QString& tipo, const QString& numero, qint64 excepto = 0);

// Each of the three changes below also writes its audit row (user and
// workstation from SesionUsuario) into BitacoraPendiente, inside the same
// transaction: a change is never committed without it. EntregaBitacora then
// moves it to Bitacora on the audit database.

// A new entry: takes the next key, writes the header (origin "CG") and the
// lines, and posts it when it is an opening entry. Audit action 1 with the
// debit total. Made through `incierta` (GrabacionIncierta::graba), which
// keeps, when the answer to its commit is lost, its transaction, the key
// and the entry as stored (PartidaCargada, as Resultado::guardada).
Resultado GrabaNueva(Connection& con, const Encabezado& e, const QVector<Linea>& lineas,
                     GrabacionIncierta* incierta = nullptr);

// Rewrites the header fields and the lines of an entry; its key, official
// number, posting state and origin stay. An opening entry's old posting is
// taken back before the new lines are posted. Audit action 2 with the new
// debit total and the credit total before the change. Refused, with nothing
// written, when the entry no longer is what `cargada` says was loaded
// (another workstation saved a change to it meanwhile). Made through
// `incierta` as GrabaNueva is.
Resultado GrabaModificada(Connection& con, qint64 llave, const Encabezado& e, const QVector<Linea>& lineas,
                          const PartidaCargada& cargada, GrabacionIncierta* incierta = nullptr);

// Deletes an entry with its lines, hands a budget cheque or a treasury
// receipt back to its module, and takes back an opening entry's posting.
// Refused, with nothing deleted, for an entry dated before the period in
// process, and when the entry no longer is what `cargada` says was loaded
// (another workstation saved a change to it meanwhile). Audit action 3 with
// the debit total of the deleted lines. Made through `incierta` (the key
// noted), which keeps the delete's transaction when its answer is lost.
Resultado Borra(Connection& con, qint64 llave, const PartidaCargada& cargada, GrabacionIncierta* incierta = nullptr);

// The same delete for the review of unbalanced entries, which may clear an
// entry of any month: no period test. Made through `incierta` as Borra is.
Resultado BorraCualquierMes(Connection& con, qint64 llave, const PartidaCargada& cargada,
                            GrabacionIncierta* incierta = nullptr);

// Inside a change's transaction, before it writes entries: the document
// types and the accounts they name are held against a delete until the
// change ends (BloqueaParaUsar), so that no entry is ever written over a
// type or an account another workstation deletes meanwhile. The refusal
// naming the first one no row holds any more, followed by `consecuencia`
// ("No se grabó la partida."), or the empty text. Codes in `yaEstaban` (what
// the entry being changed carries as stored) are not refused: the entry
// names them already.
QString RevisaLoQueUsa(Connection& con, const QStringList& tipos, const QStringList& cuentas,
                       const QString& consecuencia, const QStringList& yaEstaban = {});

enum class Accion { Creada = 1, Modificada = 2, Borrada = 3 };

// Moves the audit rows waiting in BitacoraPendiente (on the accounting
// connection) to Bitacora, oldest first, each exactly once, also when two
// workstations deliver at the same moment or a delivery was cut short. The
// accounting database is never held while the audit database is waited on,
// and the audit database is waited on for `espera` seconds at most: what
// cannot go then stays waiting for the next delivery.
// True when the rows that matter have reached Bitacora: the rows `propias`
// (the audit rows of the caller's own changes, Resultado::bitacora) when
// given, else every row waiting when the delivery began. A row another
// workstation is delivering at that moment is waited for, as briefly, and
// counts once it has arrived. Otherwise false, with the reason in *error
// when a row could not be written for one, empty when the audit database was
// only busy or out of reach (the row simply follows later).
bool EntregaBitacora(Connection& con, Connection& bitacora, QString* error = nullptr, int espera = 1,
                     const QList<qint64>& propias = {});

// What a delivery asks Bitacora before it writes the waiting row `fila` (a
// row of BitacoraPendiente as read, IdPendiente aside): how many of its rows
// are that one already. The row's moment, which tells rows apart, is looked
// up through its index, so the look costs the same on a table of any age.
struct BusquedaEnBitacora {
    QString sql;
    QVariantList valores;
};
BusquedaEnBitacora BuscaEnBitacora(const Recordset& fila);

// What the user reads when a change was committed but its audit row could
// not reach the audit database yet (motivo: the database's reason, left out
// when empty).
QString MensajeBitacoraPendiente(Accion accion, const QString& motivo);

} // namespace Partidas
