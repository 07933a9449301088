#pragma once
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <optional>

class Connection;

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
inline const QString kModificaAnterior =
    QStringLiteral("No puede Modificar Transacciones con fecha anterior al período en proceso.");
inline const QString kEliminaAnterior =
    QStringLiteral("No puede Eliminar Transacciones con fecha anterior al período en proceso.");
inline const QString kSinParametros = QStringLiteral(
    "No se encontró el registro de parámetros contables (ParametroCont): no se puede asignar el número interno de la "
    "partida. Revise la ventana de parámetros.");
inline const QString kSinPeriodo = QStringLiteral(
    "El período en proceso no está definido en los parámetros contables. Revise la ventana de parámetros.");
inline const QString kYaNoExiste =
    QStringLiteral("La partida ya no existe en la base de datos; otro usuario pudo haberla eliminado.");

// " Cheque 000125 ya existe. No puede haber duplicados."
QString MensajeDuplicado(const QString& nombreTipo, const QString& numero);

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

// How a save or delete ended. When it was refused nothing stays written;
// rechazo is what the user is to be told, empty when the posting of an
// opening entry has already shown its own message.
struct Resultado {
    bool hecho = false;
    QString rechazo;
    QString tituloRechazo;   // the title of its message box, when it has one of its own
    qint64 llave = 0;
    Money creditoAnterior;   // modify: the credit total before the change
};

// Whether another entry than `excepto` carries this type and number.
bool ExisteDocumento(Connection& con, const QString& tipo, const QString& numero, qint64 excepto = 0);

// A new entry: takes the next key, writes the header (origin "CG") and the
// lines, and posts it when it is an opening entry.
Resultado GrabaNueva(Connection& con, const Encabezado& e, const QVector<Linea>& lineas);

// Rewrites the header fields and the lines of an entry; its key, official
// number, posting state and origin stay. An opening entry's old posting is
// taken back before the new lines are posted.
Resultado GrabaModificada(Connection& con, qint64 llave, const Encabezado& e, const QVector<Linea>& lineas);

// Deletes an entry with its lines, hands a budget cheque or a treasury
// receipt back to its module, and takes back an opening entry's posting.
Resultado Borra(Connection& con, qint64 llave);

enum class Accion { Creada = 1, Modificada = 2, Borrada = 3 };

// The audit row of one change made in the journal-entry window.
void EscribeBitacora(Connection& bitacora, Accion accion, const QString& numDocumento, Money valorActual,
                     std::optional<Money> valorAnterior = std::nullopt);

} // namespace Partidas
