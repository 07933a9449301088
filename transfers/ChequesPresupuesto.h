#pragma once
#include "LotePartidas.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariantList>
#include <QVector>
#include <functional>
#include <optional>

class Connection;

// The automatic transfer of the budget module's cheque payments: the
// unsent 'CK' movements of a date range become journal entries "C" with
// origin "PR", one per cheque number and date, and the movements read are
// handed over (SentToCont = 1). The window frmImpFromPres22 runs these
// steps in order and shows what they answer; they show nothing themselves.
namespace ChequesPresupuesto {

inline const QString kTipoCheque = QStringLiteral("CK");
inline const QString kDescripcionVacia = QStringLiteral("Transaccion Presupuestaria");

inline const QString kNingunRegistro = QStringLiteral("Ningun registro fue encontrado para el día solicitado..!");
inline const QString kSinBusqueda =
    QStringLiteral("Primero digite la fecha, y despues pulse el boton buscar, para mostrar asientos...!");
inline const QString kSinRegistros = QStringLiteral("no existen registros para generar...!");

// "Cuenta contable definida para la cuenta de egreso: <code> no encontrada."
QString MensajeSinCuentaEgreso(const QString& cuentaEgreso);
// "El movimiento de presupuesto <seq> no tiene número de cheque. No se generaron las partidas."
QString MensajeSinCheque(qint64 seqMovimiento);

// Progress of a step: the step done, the number of steps; false stops.
using Avance = std::function<bool(int paso, int total)>;

// The conditions of the four checks below, on a cheque movement `A`
// (MovPresEgEnc) and an expense mapping `C` (CatalogoEgreso). The
// bank-account completion (ChequesSinBanco) lists its cheques with the same
// texts, so that every movement that stops the transfer is listed there.
inline const QString kBancoEnBlanco = QStringLiteral("trim(A.CtaBanco) = ''");
inline const QString kBancoNulo = QStringLiteral("A.CtaBanco is null");
inline const QString kBancoFueraDelCatalogo = QStringLiteral(
    "A.CtaBanco is not null and not exists (select 1 from Catalogo K where K.CtaContable = rtrim(A.CtaBanco))");
inline const QString kMapeoFueraDelCatalogo = QStringLiteral(
    "C.CtaContable is not null and not exists (select 1 from Catalogo K where K.CtaContable = rtrim(C.CtaContable))");

// Which of the four checks of the unsent cheques of the range found a
// movement with a line: 1 a blank bank account, 2 none (NULL), 3 a bank
// account that is no account of the chart, 4 a line whose expense code maps
// to a ledger account missing from the chart (a missing or NULL mapping is
// left to the search); 0 when none did, or -1 when the progress callback
// stopped them. Codes are compared without trailing blanks.
int RevisaCuentas(Connection& con, const QDate& desde, const QDate& hasta, const Avance& avance = Avance());

// The ledger accounts of expense codes, by code without trailing blanks
// ("" for a NULL mapping): those of the CatalogoEgreso rows `C` whose code,
// without trailing blanks, the parenthesised subquery `codigos` gives (its
// values bound from `valores`). Of two rows whose codes differ only by
// trailing blanks, the one stored without them counts.
QHash<QString, QString> LeeCuentasEgreso(Connection& con, const QString& codigos, const QVariantList& valores);

// A row of the working list: one per budget line (a debit to the ledger
// account its expense code maps to) and one per cheque movement (a credit
// to its bank account for the total of its lines).
struct Fila {
    qint64 movimiento = 0;         // SeqMovPresEg
    bool banco = false;            // the movement's bank (credit) row
    QDate fecha;                   // FechaMovPresEg
    QString cheque;                // ActaMovPresEg ("" when NULL)
    QString ordenPago;             // DocRefMovPresEg ("" when NULL)
    QString detalle;               // DetalleMovPresEg ("" when NULL)
    QString cuentaEgreso;          // CtaEgreso of a budget line
    QString cuenta;                // CtaContable: the mapped or the bank account
    std::optional<Money> debito;   // empty on a bank row
    std::optional<Money> credito;  // empty on a budget line's row
};

struct Busqueda {
    bool hecha = false;       // the search ran (a generation without one is refused)
    bool completa = false;    // it ran to its end; false after a missing mapping
    QString mensaje;          // what the user is told when it found nothing or stopped
    bool cancelada = false;   // stopped by the progress callback
    QVector<Fila> filas;      // sorted by payment order, cheque, date; budget lines first
    QVector<qint64> cheques;  // the unsent 'CK' movements read: each becomes an entry
    QVector<qint64> otros;    // the range's other movements read, handed over with them
};

// The search over the unsent 'CK' movements dated from `desde` to `hasta`.
// One query for the budget lines, one for the mappings of their expense
// codes, one grouped sum for the bank rows, one for the range's other
// movements.
Busqueda BuscaMovimientos(Connection& con, const QDate& desde, const QDate& hasta, const Avance& avance = Avance());

struct Totales {
    Money debitos;
    Money creditos;
};
// The totals the window shows and the generation compares: the sums of the
// rows' amounts (an empty amount counts 0).
Totales SumaTotales(const QVector<Fila>& filas);

// The entries and marks of the rows: an entry at each change of cheque
// number or date, a line per row whose debit and credit are not both zero,
// each unsent cheque read marked on condition that it is still unsent, the
// other movements marked as they are.
LotePartidas ArmaLote(const Busqueda& b);

struct Generacion {
    bool grabada = false;
    bool cancelada = false;
    QString mensaje;           // a refusal or the error's description
};

// The generation: refuses, writing nothing, without a search, without rows,
// a range that starts before the period start, unequal totals, a cheque
// movement without number; otherwise writes the batch in one transaction.
Generacion GeneraPartidas(Connection& con, const Busqueda& b, const QDate& desde, const QDate& inicioPeriodo,
                          const LotePartidas::Avance& avance = LotePartidas::Avance());

} // namespace ChequesPresupuesto
