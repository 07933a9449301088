#pragma once
// The loan register: the loans of CTrl_FinGenerales, read from and written
// to the texts of the loan window's twelve fields, and the budget module's
// cheque payments of a loan split into capital and interest by the
// interest object codes of CTrl_FinInt. Nothing here writes outside
// CTrl_FinGenerales. Database failures reach the caller as DbError.
#include "platform/db/FilaCargada.h"
#include "platform/db/GrabacionIncierta.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <array>
#include <optional>

class Connection;

namespace Financiamientos {

// The fields of a loan in the order the save checks them.
enum Campo {
    NoPrestamo, NoActa, NoDictamen, NoConvenio, Entidad, Inicio, Final, Plazo, Tasa, MontoFin, MontoDes, UsoFin,
    kCampos
};
// The fields' texts as typed (or as a loaded loan shows them).
using Textos = std::array<QString, kCampos>;

// Widest loan, act, opinion and agreement numbers.
constexpr int kLargoNumero = 30;
// The 200 newest loans are listed when nothing is searched.
constexpr int kRecientes = 200;

// A loan read from its texts, ready to be written.
struct Prestamo {
    QString noPrestamo, noActa, noDictamen, noConvenio, entidad, usoFin;
    QDate inicio, final;
    int plazo = 0;
    double tasa = 0;
    Money montoFin, montoDes;
};

// Why the texts cannot be saved, and the field to correct.
struct Falla {
    Campo campo;
    QString mensaje;
};

// Reads the texts as the save does: first the first field left empty (a
// blank counts as filled) with its "Debe ingresar ..." message, then the
// first value that is no date, whole number, decimal or amount, or an amount
// past the limit (Limites::kImporte).
std::optional<Falla> Lee(const Textos& textos, Prestamo* prestamo);

// An entry of the loan list.
struct Entrada {
    QString noPrestamo;
    QString entidad;
};
QVector<Entrada> Recientes(Connection& con);
// Loans whose number contains the text, whatever the case (% and _ typed
// are wildcards), by key.
QVector<Entrada> PorNumero(Connection& con, const QString& texto);
// The same by lender.
QVector<Entrada> PorEntidad(Connection& con, const QString& texto);
// Loans starting that day, by key.
QVector<Entrada> PorInicio(Connection& con, const QDate& dia);

// The budget module's cheque payments of a loan as the window read them:
// the payments' rows and their lines' rows, each a set.
struct PagosCargados {
    FilasCargadas cheques;
    FilasCargadas lineas;
};

// The first stored row (lowest key) with that loan number, as the fields
// show it and as read; nullopt when the number is not stored. Its payments
// are added by Pagos when the window shows them.
struct PrestamoCargado {
    qint64 id = 0;
    Textos textos;
    FilaCargada fila;
    PagosCargados pagos;
};
std::optional<PrestamoCargado> Carga(Connection& con, const QString& noPrestamo);

// What a save or delete of the loaded loan says when another workstation
// changed it (or its payments, for a delete) since it was loaded.
inline const QString kModificado = ModificadoEnOtraEstacion(QStringLiteral("El préstamo"), Genero::Masculino);

bool Existe(Connection& con, const QString& noPrestamo);
// Rewrites every row with the loan's number; the rows touched.
int Actualiza(Connection& con, const Prestamo& p);
// The save of a loan whose number is stored: every row with the number
// rewritten, in one transaction. When the loan saved is the one loaded
// (`cargado`, with the same number), it is written only while its row is
// as it was loaded: one another workstation changed meanwhile stops the
// save with DbRowChanged (kModificado), one it deleted with DbRowGone
// naming the loan (EliminadoEnOtraEstacion: "El préstamo PR-001 ya no
// existe; ..."); no row with the number left (all deleted meanwhile) is DbRowGone
// as well. A loan deleted elsewhere is never stored again by a save of it;
// nothing is written.
// Made through `incierta` (GrabacionIncierta::graba), which keeps, when the
// answer to the commit is lost, the save's transaction and the loan as it
// stored it (its first row, a PrestamoCargado without payments).
void Reescribe(Connection& con, const Prestamo& p, const PrestamoCargado* cargado, GrabacionIncierta* incierta = nullptr);
// The loan now, against the copy a save noted of it (`grabado`: its row as
// that save left it), read in a transaction of its own: SinCambios, or what
// another workstation did to it since (Modificada, YaNoExiste). Nothing is
// written.
EstadoFila EstadoDesdeGrabado(Connection& con, const PrestamoCargado& grabado);
// A new row, in a transaction of its own; its key. Made through `incierta`,
// as Reescribe is (the key and the row as stored).
qint64 Inserta(Connection& con, const Prestamo& p, GrabacionIncierta* incierta = nullptr);
// The loan as the messages name it.
inline const QString kRegistro = QStringLiteral("El préstamo");
// What the user reads when a save whose answer was lost is found stored.
inline const QString kQuedoGrabado = QuedoGrabado(kRegistro, Genero::Masculino);
// The fields' names as their labels read, in the order of Campo.
extern const QStringList kNombresCampos;
// Inside the caller's open transaction: the loaded loan's row and its
// cheque payments and their lines, read so that nothing changes them
// before the transaction ends, must be as loaded: DbRowChanged
// (kModificado) when another workstation changed the loan or the budget
// module its payments, DbRowGone (kRegistroYaNoExiste) when the loan was
// deleted.
void ExigePrestamoComoSeCargo(Connection& con, const PrestamoCargado& cargado);
// Deletes exactly the loaded row, in one transaction, only while it and its
// payments are as loaded (ExigePrestamoComoSeCargo). Made through `incierta`
// (the key and `cargado` noted) when given.
void Elimina(Connection& con, const PrestamoCargado& cargado, GrabacionIncierta* incierta = nullptr);

// A cheque payment of a loan: its date, payment order, the sums of its
// capital and interest lines (both empty when it has no line; the kind it
// lacks is 0) and its running number from 1.
struct Pago {
    QDate fecha;
    QString orden;
    std::optional<Money> capital;
    std::optional<Money> interes;
    int cuota = 0;
};
// The budget module's cheque payments ("CK") carrying exactly that loan
// number, by date (same date: by key). A line is interest when characters
// 13 to 15 of its expense code are an interest object code, capital
// otherwise (also a code shorter than 13 characters or NULL); a NULL amount
// counts 0. The rows read go into `cargados` when given.
QVector<Pago> Pagos(Connection& con, const QString& noPrestamo, PagosCargados* cargados = nullptr);

} // namespace Financiamientos
