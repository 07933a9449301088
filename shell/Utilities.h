#pragma once
#include "platform/db/Money.h"

#include <QDate>
#include <QPoint>
#include <QString>
#include <QVariantList>

class Connection;
class QLineEdit;
class QWidget;
class Recordset;

// Routines every window of the system calls: window state, record
// navigation, Spanish date texts, date completion, query conditions and
// balances. None keeps state between calls.
namespace Utilities {

// ------------------------------------------------------------ window state

// Browse/edit switch of a record window by the tags of its controls
// ("tag" property, see setTag in platform/forms/Forms.h). modo 0 is edit
// mode, any other value browse mode. "AE" controls are enabled only in edit
// mode, "IE" controls only in browse mode; "AE" text boxes are white in both
// modes and read-only in browse mode, "AE" masked boxes (a line edit with an
// input mask) are white. Untagged controls are never touched.
void BloqueaControles(QWidget* form, int modo);

// Empties the "AE" fields of the window: text boxes, masked boxes (which
// then show their empty mask) and combo boxes. Check boxes, option buttons,
// grids and buttons keep their state.
void LimpiaControles(QWidget* form);

// The standard position in twips for a window of the given size on a
// screen of the given size: centred across, 750 twips above the vertical
// centre. Halves go to the even neighbour, so a 6405-twip window on an
// 11520-twip screen gets top 1808. A window taller than the screen less
// 1500 twips gets a negative top.
QPoint CentraForm(int anchoPantalla, int altoPantalla, int ancho, int alto);

// Moves the window (its MDI frame when it has one) to the standard position
// in the area it lives in: the main window's client area for a child, the
// screen otherwise. Unlike the arithmetic above, the window is kept inside
// the area at the top and left, so its title bar stays reachable.
void CentraForm(QWidget* ventana);

// Sets the window's width and height, in twips, without moving it.
void DimensionaForm(int ancho, int alto, QWidget* ventana);

// ------------------------------------------------------ record navigation
// Errors of the data layer (an empty or closed recordset, a delete the
// table refuses) are shown as their description and the recordset stays
// where the failed operation left it.

void MuevePrimero(Recordset& rs);
void MueveUltimo(Recordset& rs);
// Past the last record it goes back to the last one and says so.
void MueveSiguiente(Recordset& rs);
// Before the first record it goes back to the first one and says so.
void MueveAnterior(Recordset& rs);
// Asks "Realmente desea borrar este registro...?"; on Yes deletes the
// current record. The recordset is not moved afterwards.
void BorraRegistro(Recordset& rs);
// Whether there is a current record to edit; says why not when there is
// none. A null recordset answers false silently.
bool PuedeEditar(const Recordset* rs);
bool PuedeEditar(const Recordset& rs);

// Numbered run-time error: "Error Número: <n>:<description>". Number 91
// (no object set) is silent.
void MuestraErrorNumero(int numero, const QString& descripcion);

// ------------------------------------------------------------ date texts

// "Enero" .. "Diciembre".
QString NombreMes(const QDate& fecha);
// The month and its year in two forms that differ by one blank; each is
// named by where it is shown, and the two are not interchangeable.
// "Enero del  2013", two blanks before the year: how the printed
// statements, the workbooks, the statement windows and the closing windows
// and their progress head a month.
QString MesDelAnioEncabezado(const QDate& fecha);
// "Enero del 2013", one blank between each word: how the main window's
// status bar shows the month in process.
QString MesDelAnioBarraEstado(const QDate& fecha);
// "Período: 1-Diciembre-2012 al 31-Enero-2013".
QString TextoPeriodo(const QDate& desde, const QDate& hasta);
// "15 de Enero del 2013". An invalid date is reported and gives "".
QString FechaEnLetras(const QDate& fecha);
// The last day of the date's month. An invalid date is reported and gives
// an invalid date.
QDate UltimoDiaMes(const QDate& fecha);

// ----------------------------------------------------------- typed input

// Reads a typed date day first, as the date boxes take it: d/m/yyyy,
// d/m/yy (00-29 in this century, 30-99 in the last), d/m (this year) with
// "/", "-" or "." between the parts, or yyyy-m-d; blanks around are
// allowed. An invalid date when the text is not one.
QDate LeeFecha(const QString& texto, const QDate& hoy = QDate::currentDate());

// The date typed in a box. In a masked box ("##/##/####") every place of the
// mask must be filled: "01/02/20__" is no date, never 1 February 2020.
QDate LeeFechaDeCaja(const QLineEdit* caja);

// Completes a date typed in short form: a text that already reads as a
// date comes back as typed; 8 characters ddmmyyyy give "dd/mm/yyyy"; 6
// characters ddmmyy give "dd/mm/20yy"; 2 characters give the day with
// today's month and year ("15/3/2024"); anything else gives "". The
// characters are not checked: the caller's own date test refuses
// "99/99/9999".
QString FormateaFecha(const QString& texto, const QDate& hoy = QDate::currentDate());

// Whether the text may be a number being typed: "", "-", "-." and ".", or a
// number with an optional sign, digits with "," as group separator, an
// optional "." and decimals, blanks around.
bool EsNumeroParcial(const QString& texto);

// ------------------------------------------------------------------- SQL

// A WHERE text with "?" placeholders and the values they take, in order.
struct Where {
    QString sql;
    QVariantList params;
};

// Appends " <columna>=?" (or " <columna> like ?" for a "String" value ending
// in "%") to the WHERE text, after " and " when it already has a condition,
// and the value to bind. The column name must come from the caller's own
// fixed text. tipo is "Numeric", "String" or "Date" (exact words); another
// word appends only the " and ". A value "0" or "" adds nothing. A numeric
// value binds as a number and a date value as the date it reads as day
// first; one that reads as neither adds " 1=0", matching no row.
void AgregaCondicion(Where& donde, const QString& columna, const QString& valor, const QString& tipo);

// Puts into rs the Catalogo row of the account code (no row when there is
// none), read on the given connection.
void BuscaCuenta(Recordset& rs, Connection& con, const QString& codigo);

// The balance (debits minus credits) of every line whose account code
// begins with the code, over every entry dated strictly before the date
// (posted or not, opening entries included); 0 when no line matches.
// Without a ParametroCont row it shows "Error 207: ..." and answers 0.
// Reads on ConConta; database errors reach the caller.
Money SaldoAnterior(const QDate& fecha, const QString& cuenta);

// Typed text for a LIKE pattern that matches it literally: its own %, _
// and \ stand for themselves (statements say ESCAPE '\').
QString LiteralParaLike(const QString& texto);

// A code or document number as it is stored, looked up and compared: without
// the blanks at its end. The modules that share the tables compare codes
// ignoring such blanks, so that a comparison means the same on both engines;
// blanks before the code stay.
QString SinBlancosFinales(const QString& texto);

} // namespace Utilities
