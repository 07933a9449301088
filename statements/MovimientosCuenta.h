#pragma once
// The movements of one account code between two dates: the computation
// behind the window "Movimientos por cuenta" (frmTransCuenta); its listing
// also feeds the printed movements (rptTransCuenta). Reads only.
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QString>

class Connection;

namespace MovimientosCuenta {

// The LIKE pattern of a typed code: the code without surrounding blanks
// followed by "%". A "%" or "_" typed in the code keeps acting as a
// wildcard ("1_1" matches "111"); a backslash stands for itself (the
// statements say ESCAPE '\').
QString Patron(const QString& cuenta);

// The entry lines whose account code matches the pattern of the code, dated
// from `desde` to `hasta` (both included; none when desde is after hasta),
// by date, then entry key (same-date lines in a reproducible order), an
// entry's lines by account and, on one account, in the order they were
// typed. Fields:
// NumPartida, TipoDocumento, NumDocumento, DescripcionPartida, FechaPartida,
// Debito, Credito and Saldo (Debito - Credito). Errors reach the caller.
Recordset Lineas(Connection& c, const QString& cuenta, const QDate& desde, const QDate& hasta);

// The opening balance of the window: the balance of the code's prefix
// before `desde` (Utilities::SaldoAnterior, all years, every kind of
// account) plus the net of the opening-entry ("PI") lines matching the
// code's pattern dated from `desde` to `hasta`, which are listed but left
// out of the totals; in cents. So the closing balance is the account's
// balance at `hasta` whatever month the period starts in (a period from
// 1 December that takes in the January opening entry opens with it).
// Reads on ConConta.
Money SaldoInicial(const QString& cuenta, const QDate& desde, const QDate& hasta);

// The opening balance of the general-ledger book and of its workbook, by
// the same rule over the lines the book lists: those whose account code
// begins with the typed code compared as text ("%" and "_" stand for
// themselves; trailing blanks are no part of the code and a leading blank
// matches nothing). Reads on ConConta.
Money SaldoInicialDelLibro(const QString& cuenta, const QDate& desde, const QDate& hasta);

// Whether a line is an opening entry's (document type exactly "PI"): listed,
// but its amount opens the period with the balance before it instead of
// moving it.
bool EsApertura(const QString& tipoDocumento);

// The figures of a listing as its lines come, from the opening balance: a
// line that is not an opening entry's adds to the totals and moves the
// balance; an opening entry's, whose amount the opening already holds,
// moves neither. So the opening plus the debits less the credits is the
// balance after the last line.
struct Corrido {
    Money debitos;
    Money creditos;
    Money saldo;
    // Takes the line in; answers the balance after it.
    const Money& suma(const QString& tipoDocumento, const Money& debito, const Money& credito);
};

struct Resultado {
    Recordset lineas;
    Money saldoAnterior;
    Money debitos;    // over the lines whose type is not exactly "PI"
    Money creditos;
    Money movimiento() const { return debitos - creditos; }
    Money saldo() const { return saldoAnterior + debitos - creditos; }
};

// The totals of the listed lines, opening-entry lines ("PI", compared
// exactly) left out; they stay in the list.
void Totaliza(Resultado& r);

// Lines, opening balance and totals, on ConConta. Errors reach the caller.
Resultado Calcula(const QString& cuenta, const QDate& desde, const QDate& hasta);

} // namespace MovimientosCuenta
