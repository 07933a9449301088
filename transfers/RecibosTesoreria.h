#pragma once
#include "LotePartidas.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

class Connection;

// The automatic transfer of the treasury module's receipts: the valid,
// unsent receipts of the month in process become journal entries "R" with
// origin "TE", one per receipt or, for the municipality with the per-day
// code, one per receipt date, and the receipts whose lines the entries hold
// are handed over (SentToCont = 1).
//
// Traslada runs the whole transfer without a window (frmImpFromTes shows
// what it answers); its steps are public so that the one-day transfer can
// build on them:
//
//     LeeParametros           period in process and cash account
//     PonEnCeroRecargosIntereses
//     BuscaMovimientos        SystemParam, one read of the pending lines,
//                             grouping, refusal of negative amounts, assembly
//       LeeMapeo / LeeTipos / LeeCuentasDeBanco / LeeBancosDelDia
//       LeePendientes, AgrupaPorRecibo / AgrupaPorDia
//       ArmaPorRecibo / ArmaPorDia   (plain: groups in, working set out)
//     GeneraPartidas          the working set written in one transaction
//
// Nothing here shows a message: each step answers what the user is to be
// told. Codes are compared without trailing blanks and every value is bound.
namespace RecibosTesoreria {

// ------------------------------------------------------------- messages

inline const QString kSinParametros = QStringLiteral("Debe definir los parametros contables.");
inline const QString kSinCuentaCaja = QStringLiteral("Debe definir la cuenta contable de caja.");
inline const QString kCajaNoExiste = QStringLiteral(
    "Error: Cuenta contable de tesoreria definida en parametros, no existe en catalogo contable...!");
inline const QString kSinSystemParam = QStringLiteral(
    "Error en la definición de las cuentas de ingresos de Recargos e Intereses en el modulo de Administración "
    "Tributaria.");
inline const QString kSinBusqueda =
    QStringLiteral("Primero digite la fecha, y despues pulse el boton buscar, para mostrar asientos...!");
inline const QString kNoSeImportaron = QStringLiteral("No se importaron las partidas de Tesorería");
inline const QString kSinCuentaRecargos = QStringLiteral(
    "Error en definición de Cuentas de Recargos e Intereses en Modulo de Administración Tributaria.");
inline const QString kDescripcionVacia = QStringLiteral("Transaccion de Control Tributario");

// "La cuenta de Ingresos '<code>' no existe, en el recibo No. <number> "
QString MensajeSinTipo(const QString& ingreso, qint64 recibo);
// "Error en definición de cuenta contable asociada para la cuenta: <code>"
QString MensajeSinCuentaAsociada(const QString& ingreso);
// "Ingresos del :5 de Marzo del 2026"
QString DescripcionDia(const QDate& fecha);
// The per-day entry's document number: "05/03/2026", whatever the
// workstation's date settings.
QString NumeroDia(const QDate& fecha);

// The stages of the progress, in order.
inline const QString kEtapaCeros = QStringLiteral("Poniendo en cero recargos e intereses");
inline const QString kEtapaLectura = QStringLiteral("Leyendo recibos pendientes");
inline const QString kEtapaArmado = QStringLiteral("Armando partidas");
inline const QString kEtapaGrabacion = QStringLiteral("Grabando partidas");

// Progress of the run: the stage, the step done and the number of steps;
// answering false stops the run (nothing is written; the zeroing stays).
using Avance = std::function<bool(const QString& etapa, int paso, int total)>;

enum class Variante { PorRecibo, PorDia };

// Per day exactly when the municipality code is the configured per-day code
// (AppSettings::configuredMunicipalityCode); an empty code never is.
Variante VarianteDe(const QString& codMuni);

struct Cuenta {
    QString codigo;   // Catalogo.CtaContable
    QString nombre;   // its NombreCta
};

// ------------------------------------------------------ start of the run

struct Parametros {
    bool validos = false;
    QString mensaje;       // why not: kSinParametros, kSinCuentaCaja, kCajaNoExiste or Partidas::kSinPeriodo
    QDate inicioMes;       // MesActivoInicio
    QDate finMes;          // MesActivoFin
    Cuenta caja;           // CtaContableCaja (without trailing blanks) and its name
};

// The month in process and the cash account, checked in this order: a
// parameter row, a cash account that is not blank, a cash account of the
// chart, a period.
Parametros LeeParametros(Connection& con);

// Every line of every receipt dated in the range, annulled and already sent
// receipts included, whose interest, then whose surcharge, is greater than
// zero gets both set to 0: two statements, each committed on its own (the
// connection must have no transaction open). False when the progress
// stopped it (after the first statement, or after both).
bool PonEnCeroRecargosIntereses(Connection& con, const QDate& desde, const QDate& hasta, const Avance& avance = Avance());

// ------------------------------------------------------------- reading

// SystemParam's first row: the income codes that receive the surcharges
// and the interest of types 1 ("Imp") and 3 ("Serv").
struct CodigosRecargo {
    QString recargoImp, recargoServ, interesImp, interesServ;
};
std::optional<CodigosRecargo> LeeSystemParam(Connection& con);

// An income code's row of CuentaIngreso.
struct Mapeo {
    QString cuentaMapeada;          // CtaContable as stored ("" when NULL)
    std::optional<Cuenta> cuenta;   // the chart's account it names; none when it names none
    std::optional<int> tipo;        // CuentaIngreso.Tipo
};
// Every CuentaIngreso row by income code without trailing blanks (the
// exact code wins over one stored with blanks).
QHash<QString, Mapeo> LeeMapeo(Connection& con);

// Income types of CuentaIngreso_A by income code without trailing blanks.
// A NULL type counts as 0 (no surcharge rows); of duplicate rows the lowest
// type counts.
QHash<QString, int> LeeTipos(Connection& con);

// The chart's accounts by the bank account number they carry (trimmed);
// the lowest account code when several carry one number.
QHash<QString, Cuenta> LeeCuentasDeBanco(Connection& con);

// The bank number of each day of the range: of the bank numbers of every
// receipt of that date, whatever its state, the smallest that is not empty
// once trimmed. Days without one are absent.
QHash<QDate, QString> LeeBancosDelDia(Connection& con, const QDate& desde, const QDate& hasta);

// A receipt line of a pending receipt (valid, unsent, dated in the range).
struct LineaPendiente {
    qint64 recibo = 0;               // NumRecibo
    QDate fecha;                     // FechaRecibo
    QString descripcion;             // DescRecibo ("" when NULL)
    QString banco;                   // CtaBanco, trimmed
    QString ingreso;                 // CtaIngreso without trailing blanks
    Cuenta cuenta;                   // the account the income code maps to
    std::optional<Money> valor;      // ValorUnitReciboDet
    std::optional<Money> recargo;    // Recargo
    std::optional<Money> interes;    // Interes
};

// A pending receipt left out whole: a line's income code reaches no
// account of the chart (no CuentaIngreso row, an empty mapping, or an
// account missing from the chart).
struct ReciboExcluido {
    qint64 recibo = 0;
    QStringList ingresos;   // the codes without account, sorted
};
// "Recibos no trasladados, sus cuentas de ingreso no tienen cuenta contable: 5004 (11999), 5007 (12001, 12002)"
QString MensajeNoTrasladados(const QVector<ReciboExcluido>& excluidos);

struct Pendientes {
    QVector<LineaPendiente> lineas;      // the lines of the receipts transferred, by receipt number
    QVector<ReciboExcluido> excluidos;   // by receipt number
};

// One read of the pending lines of the range; the mapping gives each line
// its account.
Pendientes LeePendientes(Connection& con, const QDate& desde, const QDate& hasta, const QHash<QString, Mapeo>& mapeo);

// ------------------------------------------------------------- grouping

// The lines of one receipt with equal income code, surcharge and interest
// (NULL and 0 differ).
struct Grupo {
    qint64 recibo = 0;
    QDate fecha;
    QString descripcion;
    QString banco;
    QString ingreso;
    Cuenta cuenta;
    std::optional<Money> suma;       // Σ ValorUnitReciboDet; none when every value is NULL
    std::optional<Money> recargo;
    std::optional<Money> interes;
};
// By receipt number, then income code, surcharge and interest (NULL first).
QVector<Grupo> AgrupaPorRecibo(const QVector<LineaPendiente>& lineas);

// The lines of one date with equal account, surcharge and interest.
struct GrupoDia {
    QDate fecha;
    Cuenta cuenta;
    std::optional<Money> suma;
    std::optional<Money> recargo;
    std::optional<Money> interes;
};
// By date, then account, surcharge and interest (NULL first).
QVector<GrupoDia> AgrupaPorDia(const QVector<LineaPendiente>& lineas);

// Receipts whose total (amounts, surcharges and interest) is below zero
// or with a surcharge or interest below zero; days whose total is below
// zero. Such amounts would give an entry whose debits and credits differ.
QVector<qint64> RecibosNegativos(const QVector<Grupo>& grupos);
QVector<QDate> DiasNegativos(const QVector<GrupoDia>& grupos);
// "Recibos con valores negativos: 5004, 5007"
QString MensajeRecibosNegativos(const QVector<qint64>& recibos);
// "Días con total negativo: 05/03/2026, 07/03/2026"
QString MensajeDiasNegativos(const QVector<QDate>& dias);

// ------------------------------------------------------------- assembly

enum class Clase { Ingreso, RecargoInteres, Contrapartida };

// A row of the working set: one line of an entry.
struct Movimiento {
    Clase clase = Clase::Ingreso;
    qint64 recibo = 0;                // per receipt: the receipt; per day: 0
    QDate fecha;
    QString descripcion;              // per receipt: DescRecibo as read; per day: DescripcionDia
    QString ingreso;                  // income code of an income row
    Cuenta cuenta;
    std::optional<Money> debito;      // income rows 0, counterpart the total, others none
    std::optional<Money> credito;     // income rows the group's sum, surcharge rows the sum, counterpart none
    std::optional<Money> recargo;     // an income row's group values
    std::optional<Money> interes;
};

// The ledger accounts of the four SystemParam codes, looked up once: each
// either an account or the message its look-up gives.
struct CuentaRecargo {
    QString ingreso;
    std::optional<Cuenta> cuenta;
    QString error;   // kSinCuentaRecargos or MensajeSinCuentaAsociada
};
struct CuentasRecargo {
    CuentaRecargo recargoImp, recargoServ, interesImp, interesServ;
};
CuentasRecargo ResuelveCuentasRecargo(const CodigosRecargo& codigos, const QHash<QString, Mapeo>& mapeo);

struct Armado {
    bool completo = false;            // false: stopped (an income code without type, the progress)
    bool cancelado = false;
    QStringList mensajes;             // shown in order (look-up failures of the surcharge accounts, the stop)
    QVector<Movimiento> movimientos;  // by receipt (per day: by date); income, surcharge and counterpart rows
    QVector<qint64> recibos;          // the receipts whose lines the set holds, ascending
};

// The per-receipt working set: one income row per group (credit the sum);
// when a receipt closes, a credit for each of its four surcharge and
// interest sums greater than zero (by income type: 1 "Imp", 3 "Serv"; a
// failed look-up of its account gives its message and no row for it and
// the sums after it) and the counterpart debit of its total (Σ sum +
// surcharge + interest, NULL as 0) to the account that carries its bank
// number, else the cash account. Every receipt closes except the last one
// when its total is not greater than zero. An income code without type
// stops the assembly with MensajeSinTipo.
Armado ArmaPorRecibo(const QVector<Grupo>& grupos, const QHash<QString, int>& tipos, const CuentasRecargo& recargos,
                     const QHash<QString, Cuenta>& cuentasDeBanco, const Cuenta& caja, const Avance& avance = Avance());

// The per-day working set: one credit per group; when a day closes, the
// counterpart debit of its total (Σ sum) to the account that carries the
// day's bank number, else the cash account. Every day closes except the
// last one when its total is not greater than zero. `recibos` are the
// receipts the groups were made of.
Armado ArmaPorDia(const QVector<GrupoDia>& grupos, const QVector<qint64>& recibos,
                  const QHash<QDate, QString>& bancosDelDia, const QHash<QString, Cuenta>& cuentasDeBanco,
                  const Cuenta& caja, const Avance& avance = Avance());

// ------------------------------------------------------------- search

struct Busqueda {
    bool hecha = false;        // a working set was built (SystemParam found, nothing stopped it)
    bool detenida = false;     // an income code without type or negative amounts: nothing is to be written
    bool cancelada = false;    // stopped by the progress
    QStringList mensajes;      // in order
    Armado armado;
    QVector<ReciboExcluido> excluidos;
};

// The search of the variant over the range: SystemParam (none:
// kSinSystemParam), the pending lines, the refusal of negative amounts, the
// assembly.
Busqueda BuscaMovimientos(Connection& con, Variante variante, const QDate& desde, const QDate& hasta,
                          const Cuenta& caja, const Avance& avance = Avance());

// ------------------------------------------------------------- writing

// The entries of a working set: a header at each change of receipt (per
// day: of date), a line per row (empty amounts as 0, zero lines too), and
// each receipt of the set handed over on condition that it is still valid
// and unsent.
LotePartidas ArmaLote(const Armado& armado, Variante variante);

struct Generacion {
    bool grabada = false;
    bool cancelada = false;
    QString mensaje;   // a refusal or the error's description; empty when written or nothing to write
};

// The writer: without a working set kSinBusqueda; an empty set writes
// nothing and says nothing; `desde` before the period start
// LotePartidas::kPeriodoCerrado; otherwise one transaction. The progress
// sees kEtapaGrabacion, entry n of N.
Generacion GeneraPartidas(Connection& con, const Armado* armado, Variante variante, const QDate& desde,
                          const QDate& inicioMes, const Avance& avance = Avance());

// ------------------------------------------------------------- the run

struct Corrida {
    QStringList mensajes;        // what the user is told, in order
    bool cierraVentana = true;   // false after the SystemParam refusal and a failed write (not
                                 // after finding the receipts handed over by another workstation)
    bool grabada = false;
    bool cancelada = false;
    Parametros parametros;
    Busqueda busqueda;           // the search's outcome, once it ran
};

// The whole transfer of the month in process, as the window runs it when it
// opens.
Corrida Traslada(Connection& con, Variante variante, const Avance& avance = Avance());

} // namespace RecibosTesoreria
