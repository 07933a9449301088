#pragma once
#include "CifrasCaja.h"
#include "platform/db/FilaCargada.h"
#include "platform/db/GrabacionIncierta.h"
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "shell/MesActivo.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <array>
#include <optional>

class Connection;

// Petty-cash counts as stored: a CCH_Generales header, its CCH_Billetes
// denominations and its CCH_Gastos vouchers, joined on the header's key. A
// count is written once, in one transaction, and never changed afterwards,
// but by the window that saved it when that save's answer was lost and more
// was typed before it was found stored (Reescribe).
namespace Arqueos {

// What the user is told.
inline const QString kSinFecha = QStringLiteral("Debe ingresar la fecha de arqueo");
inline const QString kFechaInvalida = QStringLiteral("Debe ingresar una fecha valida.");
inline const QString kAntesDelPeriodo = QStringLiteral("La Fecha no puede ser menor que el periodo en proceso");
inline const QString kDespuesDelPeriodo = QStringLiteral("La Fecha no puede ser mayor que el periodo en proceso");
inline const QString kSinHora = QStringLiteral("Debe ingresar la Hora de arqueo");
inline const QString kSinResponsable = QStringLiteral("Debe ingresar el nombre responsable");
inline const QString kSinIdResponsable = QStringLiteral("Debe Ingresar la Identidad del responsable");
inline const QString kSinEmpleado = QStringLiteral("Debe ingresar Empleado que realizo arqueo");
inline const QString kSinIdEmpleado = QStringLiteral("Debe Ingresar Identidad Empleado Realizo arqueo");
inline const QString kSinParametros = QStringLiteral("No existen parametros definidos, para esta compañia");
inline const QString kGuardado = QStringLiteral("Arqueo de Caja Guardado");
// 'Valor no válido en "Fondo Asignado": abc'
QString ValorNoValido(const QString& campo, const QString& texto);
// 'El valor de "Fondo Asignado" es demasiado grande. El máximo es
// 999,999,999,999.99.' for an amount past the limit (Limites::kImporte).
QString ValorExcesivo(const QString& campo);
// "Fila 3: Debe ingresar una fecha valida." for a voucher row of the grid.
QString GastoSinFecha(int fila);
// The fields as the messages name them: "Fondo Asignado", and a voucher's
// amount, "gastos, fila 3, Valor" for the grid's row 3.
inline const QString kCampoFondo = QStringLiteral("Fondo Asignado");
QString CampoValorGasto(int fila);
// The refusal of a typed amount past the limit either way, however many
// digits it has (ValorExcesivo of the field); nothing for any other text.
// The window says it where the amount is typed, the save again.
std::optional<QString> ImporteExcesivo(const QString& texto, const QString& campo);

// A typed amount the window reads as one number in full, as money; nothing
// for a text the totals read only in part ("75,50" counts 75) or not at all,
// which the save refuses.
std::optional<Money> Dinero(const QString& texto);
// What a voucher amount that is no amount tells the user while it stays in
// its cell: how the totals count it and that the count cannot be saved so.
QString ValorIlegible(const QString& texto);

// Widest texts the columns take.
inline constexpr int kLargoHora = 20;
inline constexpr int kLargoNombre = 100;
inline constexpr int kLargoIdentidad = 14;
inline constexpr int kLargoFactura = 50;
inline constexpr int kLargoDescripcion = 200;

// The month in process of ParametroCont (ModConta::LeeMesActivo reads it); a
// bound held as NULL is an invalid date and takes part in no comparison.
using Periodo = ModConta::MesActivo;
// The message for a date outside the period (both bounds belong to it), or
// nothing when it lies inside.
std::optional<QString> FueraDelPeriodo(const QDate& fecha, const Periodo& periodo);

// A count as the window shows it: every box and cell as typed.
struct Textos {
    QString fecha, hora, responsable, idResponsable, empleado, idEmpleado, testigos, fondo;
    std::array<QString, CajaChica::kNumDenominaciones> cantidades;
    struct Fila {
        QString fecha, factura, descripcion, valor;
        bool operator==(const Fila&) const = default;
    };
    QVector<Fila> filas;   // the expense grid's rows 1, 2, 3 ...
    bool operator==(const Textos&) const = default;
};

// The parts of a count as the user reads them, for telling two screens of
// it apart: each part's name (a field's label, "cantidad de 50.00",
// "gastos, fila 3") and its texts, in the same order.
struct Partes {
    QStringList nombres;
    QStringList textos;
};
Partes PartesDe(const Textos& textos);

// Where a refused count sends the focus.
enum class Campo { Fecha, Hora, Responsable, IdResponsable, Empleado, IdEmpleado, Fondo, Cantidad, GastoFecha, GastoValor };
struct Rechazo {
    QString mensaje;
    Campo campo = Campo::Fecha;
    int indice = -1;   // the denomination's row (0-based), or the grid row (from 1)
};

struct Gasto {
    QDate fecha;
    QString factura;
    QString descripcion;
    Money valor;
};

// A count read from its texts, ready to be stored.
struct Arqueo {
    QDate fecha;
    QString hora, responsable, idResponsable, empleado, idEmpleado, testigos;
    Money disponibilidad;
    struct Billete {
        int fila;        // the denomination's row
        qint32 cantidad;
    };
    QVector<Billete> billetes;   // one per box that was not empty, in row order
    QVector<Gasto> gastos;       // one per grid row with a date, in row order
};

// The checks of a save, in order, stopping at the first failure: the date
// (empty, not a date, no parameter row, before or after the period), the
// hour, the names and identities (empty means no character at all; blanks
// pass), then the values: the fund, every count box that is not empty (a
// whole number) and every grid row with a date (a real date and an amount)
// must each be one number in full as the window reads it, within its limit
// (Limites.h); last the sums of the count (vouchers, cash and vouchers, the
// difference against the fund), each within the limit of a count's figures,
// named with its figure when it passes. On success `arqueo` holds the values
// to store. The parameter row is read on `con`; its errors reach the caller.
std::optional<Rechazo> Revisa(Connection& con, const Textos& textos, Arqueo& arqueo);

// A stored count as a save left it, read inside the save's transaction:
// its header, its denominations and its vouchers, each as read.
struct Grabado {
    qint64 id = 0;
    FilaCargada generales;
    FilasCargadas billetes;
    FilasCargadas gastos;
};

// Stores the count in one transaction on `con` and returns the key the
// database gave its header. On any failure everything is rolled back and the
// error (DbError) reaches the caller: never a header without its details.
// Made through `incierta` (GrabacionIncierta::graba), which keeps, when the
// answer to the commit is lost, the save's transaction, the count's key and
// the count as stored (Grabado).
qint64 Guarda(Connection& con, const Arqueo& arqueo, GrabacionIncierta* incierta = nullptr);

// The count a save stored (`grabado`) rewritten as `arqueo`, in one
// transaction: its header rewritten, its denominations and vouchers
// replaced, its key kept. Only while the count is as that save left it:
// changed since elsewhere, DbRowChanged (kModificado); deleted, DbRowGone
// (kYaNoExiste); nothing is written. Made through `incierta` as Guarda is.
void Reescribe(Connection& con, const Grabado& grabado, const Arqueo& arqueo, GrabacionIncierta* incierta = nullptr);

// The count now, against the copy a save noted of it (`grabado`), read in
// a transaction of its own: SinCambios, or what another workstation did to
// it since (Modificada: its header, denominations or vouchers; YaNoExiste:
// its header deleted). Nothing is written.
EstadoFila EstadoDesdeGrabado(Connection& con, const Grabado& grabado);

// The count as the messages name it, and what the user reads when a count
// whose save's answer was lost is found stored.
inline const QString kRegistro = QStringLiteral("El arqueo de caja");
inline const QString kQuedoGrabado = QuedoGrabado(kRegistro, Genero::Masculino);
inline const QString kModificado = ModificadoEnOtraEstacion(kRegistro, Genero::Masculino);
inline const QString kYaNoExiste = EliminadoEnOtraEstacion(kRegistro, Genero::Masculino);

// One line of the list of counts.
struct Resumen {
    QDate fecha;
    QString hora;           // "" when NULL
    QString responsable;
    qint64 id = 0;
};
// The counts dated from `desde` to `hasta`, both included, by date and then
// key; none when either bound is not a date or the range is reversed.
QVector<Resumen> Lista(Connection& con, const QDate& desde, const QDate& hasta);

// A stored count as the database holds it: the header row (none when the key
// is unknown), its denomination rows and its voucher rows, these in the
// order the server returns them.
struct Guardado {
    Recordset generales;
    Recordset billetes;
    Recordset gastos;
};
Guardado Lee(Connection& con, qint64 id);

} // namespace Arqueos
