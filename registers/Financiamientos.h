#pragma once
// The loan register: the loans of CTrl_FinGenerales, read from and written
// to the texts of the loan window's twelve fields, and the budget module's
// cheque payments of a loan split into capital and interest by the
// interest object codes of CTrl_FinInt. Nothing here writes outside
// CTrl_FinGenerales. Database failures reach the caller as DbError.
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

// The first stored row (lowest key) with that loan number, as the fields
// show it; nullopt when the number is not stored.
struct Cargado {
    qint64 id = 0;
    Textos textos;
};
std::optional<Cargado> Carga(Connection& con, const QString& noPrestamo);

bool Existe(Connection& con, const QString& noPrestamo);
// Rewrites every row with the loan's number; the rows touched.
int Actualiza(Connection& con, const Prestamo& p);
// The save of a loan whose number is stored: every row with the number
// rewritten, or, when none is left (deleted meanwhile by another
// workstation), the loan stored again, so that what was typed is not lost.
// One transaction. When the loan saved is the one loaded (`cargado`, with
// the same number), its row must still be as it was loaded: one another
// workstation changed meanwhile is not written over, DbRowChanged saying
// "El préstamo fue modificado en otra estación de trabajo ...", and nothing
// is written.
void Reescribe(Connection& con, const Prestamo& p, const Cargado* cargado);
// A new row; its key.
qint64 Inserta(Connection& con, const Prestamo& p);
// Whether the row of that key is still stored.
bool ExisteId(Connection& con, qint64 id);
// Deletes exactly the row of that key; the rows touched (0: it was gone
// already).
int Elimina(Connection& con, qint64 id);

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
// counts 0.
QVector<Pago> Pagos(Connection& con, const QString& noPrestamo);

} // namespace Financiamientos
