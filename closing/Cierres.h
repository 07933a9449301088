#pragma once
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Connection;

// The period closings as routines callable without a window: the month-end
// closing (official numbers and the period moved on), the year-end closing
// (the result into retained earnings, income and expenses emptied), the
// reversal of closings and the closing snapshot with its roll-over.
//
// Each closing runs in one transaction on the connection given (ConConta in
// the windows; another connection stands for another workstation). The
// transaction begins by locking the parameter row, so two workstations, or a
// closing and a journal-entry save, never interleave: whatever a closing
// decides it decides on the row as it stands behind that lock. Nothing here
// shows a message: what the user is to be told comes back in the result,
// after the transaction has been committed or rolled back.
namespace Cierres {

inline const QString kError207 = QStringLiteral("Error 207: Han ocurrido errores en el proceso. Cierre cancelado");
inline const QString kSinParametros = QStringLiteral("Error: Parametros no estan definidos...!");
inline const QString kSinUtilidadAcumulada = QStringLiteral("Error: Debe definir la cuenta de Utilidad Acumulada...!");
inline const QString kSinUtilidadPeriodo = QStringLiteral("Error: Debe definir la cuenta de Utilidad del Período...!");
inline const QString kSinPeriodo = QStringLiteral(
    "El período en proceso no está definido en los parámetros contables. Revise la ventana de parámetros.");
inline const QString kMesCambiado =
    QStringLiteral("El mes en proceso cambió mientras esta ventana estaba abierta. Cierre cancelado.");
inline const QString kAnioCambiado =
    QStringLiteral("La fecha de cierre anual cambió mientras esta ventana estaba abierta. Cierre cancelado.");

// A result account (or an account above it) that the chart lacks:
// "Error en calculo de utilidad. Cuenta: 3198 No existe en el catalogo
// contable...!".
QString CuentaDeUtilidadNoExiste(const QString& cuenta);

// ------------------------------------------------------------- month end

// How far a long closing has got: the step's text, the work done and the
// whole work (in the same units). Answers false when the user asked to
// cancel; the closing then rolls back. Called for the last time just before
// the commit, after which the closing can no longer be cancelled.
using Avance = std::function<bool(const QString& paso, int hecho, int total)>;

struct CierreMensualHecho {
    enum class Fin {
        Cerrado,       // committed
        Cancelado,     // the user cancelled before the commit: nothing written
        MesCambiado,   // the month in process is no longer the one expected: nothing written
        Fallo          // a step failed (detalle says which): nothing written
    };
    Fin fin = Fin::Fallo;
    QString detalle;          // the database's description of a failure
    int numeradas = 0;        // entries numbered
    qint64 ultimoNumero = 0;  // NumPartidaActual afterwards
    QDate nuevoInicio, nuevoFin;   // the month in process afterwards
};

// Closes the month in process, which must still be `mesEsperado` (the first
// day the caller showed): every entry dated in the month, whatever its type
// or origin and whether it has a number already, gets the next official
// number from NumPartidaActual + 1 in the order of its date and then of its
// internal key; the month in process moves one month on and the counter
// stands on the last number given. A month without entries moves on with
// the counter as it was. No account total is touched. The numbering works in
// slices so that memory stays flat whatever the size of the month.
CierreMensualHecho CierreMensual(Connection& con, const QDate& mesEsperado, const Avance& avance = {});

// "Numerando partidas de Marzo del  2026 (1200 de 50000)".
QString TextoNumerando(const QDate& mes, int hecho, int total);

// -------------------------------------------------------------- year end

// The year-end closing's preconditions on the parameter row, in order; the
// message of the first that fails, or an empty text. `hayFila` is false when
// there is no parameter row; the account codes come trimmed.
QString RevisaCierreAnual(bool hayFila, const QDate& fechaCierreAnual, const QString& ctaNeto,
                          const QString& ctaPeriodo, const QDate& mesActivoFin);

// What the year-end window checked its preconditions on.
struct CierreAnualVisto {
    QDate fechaCierreAnual;
    QDate mesActivoFin;
};

// The preconditions read afresh from the parameter row; `visto`, when
// given, gets what they were checked on.
QString RevisaCierreAnual(Connection& con, CierreAnualVisto* visto = nullptr);

struct CierreAnualHecho {
    bool hecho = false;
    QString mensaje;   // when not done: what the user is to be told
};

// Closes the year whose closing date is FechaCierreAnual. Behind the lock
// the preconditions are checked again. With `visto` (what the window
// checked), a closing date or a month in process no longer as the window
// saw them (another workstation closed the year, or closed or reversed a
// month, meanwhile) is named as such (kAnioCambiado, kMesCambiado) and
// nothing is done. The result, CreditoMensual + CreditoAcumulado of the
// period-result account, goes into CreditoAcumulado of the retained-earnings
// account (that account only); the period-result account and every income
// and expense account (TipoCta 40 or 50) are emptied in all four totals;
// FechaCierreAnual moves one year on. A missing account gives the message
// that names it; any other failure kError207. Either way nothing stays.
CierreAnualHecho CierreAnual(Connection& con, const std::optional<CierreAnualVisto>& visto = std::nullopt);

// ------------------------------------------------------- closing reversal

inline const QString kSoloNivel1 = QStringLiteral("Sólo los usuarios de nivel 1 pueden reversar cierres.");
inline const QString kReversionHecha = QStringLiteral(
    "Reversion ha sido realizada. Cambie los fechas del mes en proceso en la ventana de parametros.");
inline const QString kMesAnioInvalido = QStringLiteral("Debe definir correctamente el mes y el año");
inline const QString kMesCambiadoReversion =
    QStringLiteral("El mes en proceso cambió mientras esta ventana estaba abierta. Reversión cancelada.");

// The leading whole number of a typed text ("3a" gives 3); 0 when the text
// does not begin with a digit (blanks before it are skipped).
int NumeroInicial(const QString& texto);

struct ReversionHecha {
    bool hecho = false;
    QString mensaje;   // the success text, or why nothing was done
};

// Takes the ledger back to the month that begins on `primerDia`: the four
// totals of every account become 0 (and with them every opening entry's
// posting: its record in AperturaPosteada goes), the entries dated in that
// month read not posted, that month becomes the month in process and
// FechaCierreAnual the 31 December of its year. Official numbers, NumPartidaActual and the
// closing snapshot stay. Only users of level 1 may do it. With
// `mesVisto` (the month in process the window showed), a month in process
// changed meanwhile by another workstation is named (kMesCambiadoReversion)
// and nothing is done. A database error rolls everything back and reaches
// the caller.
ReversionHecha ReversaCierres(Connection& con, int nivelUsuario, const QDate& primerDia,
                              const std::optional<QDate>& mesVisto = std::nullopt);

// ------------------------------------------------------ closing snapshot

// Adds one Cierre row per account, in code order, for the month in process
// (MesCerrado = MesActivoInicio): the monthly totals as the month's
// movement, the accumulated totals as the balance carried into it. A second
// snapshot of the same month adds a second set of rows. Runs inside the
// caller's transaction; errors reach the caller.
void GrabarCierre(Connection& con);

// Rolls the monthly totals of every account into its accumulated totals (an
// empty total counts 0) and empties the monthly ones. Runs inside the
// caller's transaction; errors reach the caller.
void AcumularSaldos(Connection& con);

} // namespace Cierres
