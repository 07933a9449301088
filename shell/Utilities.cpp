/*
 * Shared helpers used by the program's windows: locking and clearing controls tagged for editing,
 * placing and sizing windows in twips, moving through a Recordset with messages at either end,
 * Spanish month and period texts, reading typed dates and partly typed numbers, and building
 * parameterised WHERE conditions and an account's earlier balance. Navigation and deletion run
 * inside reportingDataErrors, so data-layer exceptions become message boxes and do not reach the
 * caller, while PuedeEditar catches only DbError and shows it numbered. FormateaFecha,
 * LeeFechaDeCaja and the "Date" case of AgregaCondicion all read dates through LeeFecha's
 * day-first rules. The only state is constant tables and static regular expressions.
 */
#include "Utilities.h"

#include "DeConta.h"
#include "MesActivo.h"
#include "ModConta.h"
#include "platform/db/Recordset.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTextEdit>

#include <algorithm>

namespace Utilities {

namespace {
// Indexed by month minus one; NombreMes reads it with value(), so an invalid date (month 0, index
// -1) gives an empty name instead of an out-of-range access.
const QStringList kMeses = {
    QStringLiteral("Enero"), QStringLiteral("Febrero"), QStringLiteral("Marzo"), QStringLiteral("Abril"),
    QStringLiteral("Mayo"), QStringLiteral("Junio"), QStringLiteral("Julio"), QStringLiteral("Agosto"),
    QStringLiteral("Septiembre"), QStringLiteral("Octubre"), QStringLiteral("Noviembre"), QStringLiteral("Diciembre")};

// The "tag" value of the controls that BloqueaControles and LimpiaControles act on; controls with
// any other tag or none are skipped by both.
const QString kTagEdicion = QStringLiteral("AE");
const QString kTituloSistema = QStringLiteral("Mensaje de Sistema");

// The error numbers users and support know these failures by: no object
// set, and any failure the data layer reports.
constexpr int kErrObjetoNoEstablecido = 91;
// Shown with the description of every DbError that PuedeEditar catches.
constexpr int kErrDatos = -2147467259;

// A widget without the property reads as an empty string, so it never matches a non-empty tag.
bool isTagged(const QWidget* c, const QString& tag) { return c->property("tag").toString() == tag; }

// True only for a QLineEdit with a non-empty input mask; any other widget type is false.
bool isMasked(const QWidget* c)
{
    const auto* e = qobject_cast<const QLineEdit*>(c);
    return e && !e->inputMask().isEmpty();
}

// Only the Base role changes, the background of the editable area; the palette's other colours
// stay as they were.
void paintWhite(QWidget* c)
{
    QPalette p = c->palette();
    p.setColor(QPalette::Base, Qt::white);
    c->setPalette(p);
}

// A text box: a plain line edit or a multi-line text field.
bool setTextBoxLocked(QWidget* c, bool locked)
{
    // A masked line edit is left out here and returns false, so BloqueaControles never changes its
    // read-only state and only paints it.
    if (auto* e = qobject_cast<QLineEdit*>(c); e && e->inputMask().isEmpty()) {
        e->setReadOnly(locked);
        return true;
    }
    if (auto* t = qobject_cast<QTextEdit*>(c)) { t->setReadOnly(locked); return true; }
    if (auto* t = qobject_cast<QPlainTextEdit*>(c)) { t->setReadOnly(locked); return true; }
    return false;
}

// x / 2 to the nearest whole number, an exact half to the even neighbour.
int halfToEven(int x)
{
    // C++ division truncates toward zero, so a negative x is adjusted to round down: x = -3 gives
    // -((3 + 1) / 2) = -2, the floor of -1.5.
    const int lo = x >= 0 ? x / 2 : -((-x + 1) / 2);   // floor(x / 2)
    // An even x has no half to round.
    if (x % 2 == 0) return lo;
    // For an odd x the true value lies halfway between lo and lo + 1, and the even one is taken: 5
    // gives 2, 7 gives 4, -1 gives 0. lo % 2 is -1 for a negative odd lo, which also selects lo +
    // 1.
    return lo % 2 == 0 ? lo : lo + 1;
}

QPoint standardPosition(int areaWidth, int areaHeight, int width, int height, int margin)
{
    // Across, the leftover width is halved; down, the margin is taken off the leftover height
    // before halving, which lifts the window by half the margin. Area 12000 and width 7001 give a
    // left of halfToEven(4999) = 2500.
    return {halfToEven(areaWidth - width), halfToEven(areaHeight - height - margin)};
}

// The window that really moves: the MDI frame of a child window.
QWidget* frameOf(QWidget* w)
{
    // Inside an MDI area the sub-window frame is what the area positions and sizes; moving or
    // resizing the inner widget would only shift it within its frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) return sub;
    return w;
}

// DbError is checked first, so its own description is shown; any other std::exception shows what()
// decoded as local 8-bit text; other exceptions propagate. The recordset is left wherever body had
// got to when it threw.
template <typename Body>
void reportingDataErrors(Body body)
{
    try {
        body();
    } catch (const DbError& e) {
        MsgBox(e.description());
    } catch (const std::exception& e) {
        MsgBox(QString::fromLocal8Bit(e.what()));
    }
}

// Shared by FechaEnLetras and UltimoDiaMes before each returns its empty or invalid result.
void reportInvalidDate() { MsgBox(QStringLiteral("La fecha no es válida.")); }

// Day without a leading zero and the month by name: 5 March 2013 gives "5-Marzo-2013".
QString dayMonthYear(const QDate& d)
{
    return QString::number(d.day()) + QLatin1Char('-') + NombreMes(d) + QLatin1Char('-') + QString::number(d.year());
}
} // namespace

// ------------------------------------------------------------ window state

void BloqueaControles(QWidget* form, int modo)
{
    if (!form) return;
    // Only 0 means edit; every other value of modo, negative ones included, locks.
    const bool edit = modo == 0;
    for (QWidget* c : form->findChildren<QWidget*>()) {
        if (!isTagged(c, kTagEdicion)) continue;
        // Text boxes first get their read-only flag set from the mode; those, masked boxes and
        // spin boxes are then painted white in both modes, so a locked box keeps the look of an
        // editable one. Other tagged widgets are not painted.
        if (setTextBoxLocked(c, !edit) || isMasked(c) || qobject_cast<QAbstractSpinBox*>(c))
            paintWhite(c);
    }
    // Runs after the loop, with the same edit flag, for the whole form.
    setEditMode(form, edit);
}

void LimpiaControles(QWidget* form)
{
    if (!form) return;
    // findChildren searches the whole tree, so tagged controls inside frames and tabs are cleared
    // too.
    for (QWidget* c : form->findChildren<QWidget*>()) {
        if (!isTagged(c, kTagEdicion)) continue;
        if (auto* e = qobject_cast<QLineEdit*>(c)) {
            // Emptied without its mask, then given the mask back, a masked
            // box shows its blank mask rather than a half-typed value.
            const QString mask = e->inputMask();
            e->setInputMask(QString());
            e->clear();
            e->setInputMask(mask);
        } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
            t->clear();
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(c)) {
            t->clear();
        } else if (auto* cb = qobject_cast<QComboBox*>(c)) {
            // Index -1 leaves no item selected; an editable combo also keeps its typed text, which
            // is cleared separately.
            cb->setCurrentIndex(-1);
            if (cb->isEditable()) cb->clearEditText();
        }
    }
}

QPoint CentraForm(int anchoPantalla, int altoPantalla, int ancho, int alto)
{
    // The 1500 margin is in the same units as the arguments, so all four are twips here.
    return standardPosition(anchoPantalla, altoPantalla, ancho, alto, 1500);
}

void CentraForm(QWidget* ventana)
{
    if (!ventana) return;
    QWidget* target = frameOf(ventana);
    QSize area;
    // The area is chosen in order: the MDI area's viewport for a framed child, the parent's size
    // for an embedded widget, else the window's screen (or the primary screen) less task bars,
    // else 1024 by 768 when no screen is known.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(target); sub && sub->mdiArea())
        area = sub->mdiArea()->viewport()->size();
    else if (ventana->parentWidget() && !ventana->isWindow())
        area = ventana->parentWidget()->size();
    // area starts as an invalid QSize, so this holds only when neither branch above set it; a
    // parent of size 0 by 0 counts as valid and is kept.
    if (!area.isValid()) {
        const QScreen* s = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
        area = s ? s->availableGeometry().size() : QSize(1024, 768);
    }
    // A shown window's frame size includes its title bar and borders; a hidden one has no frame
    // yet, so its plain size is used.
    const QSize size = target->isVisible() ? target->frameSize() : target->size();
    // Only the margin needs converting; area and window size are already in pixels.
    const QPoint p = standardPosition(area.width(), area.height(), size.width(), size.height(), twipsToPixels(1500));
    // Each coordinate is clamped on its own, so a tall window sits at the top while still centred
    // across.
    target->move(std::max(0, p.x()), std::max(0, p.y()));
}

void DimensionaForm(int ancho, int alto, QWidget* ventana)
{
    if (!ventana) return;
    QWidget* target = frameOf(ventana);
    // Width first, keeping the current height, then height with the new width; resize never moves
    // the window, so its position stays.
    target->resize(twipsToPixels(ancho), target->height());
    target->resize(target->width(), twipsToPixels(alto));
}

// ------------------------------------------------------ record navigation

void MuevePrimero(Recordset& rs)
{
    reportingDataErrors([&] { rs.MoveFirst(); });
}

void MueveUltimo(Recordset& rs)
{
    reportingDataErrors([&] { rs.MoveLast(); });
}

void MueveSiguiente(Recordset& rs)
{
    reportingDataErrors([&] {
        // Stepping past the last record leaves the recordset at EOF with no current record; moving
        // back to the last one keeps a record current before the message is shown.
        rs.MoveNext();
        if (rs.isEOF()) {
            rs.MoveLast();
            MsgBox(QStringLiteral("Estamos en el ultimo registro....!"), MsgButtons::OK, MsgIcon::Question, kTituloSistema);
        }
    });
}

void MueveAnterior(Recordset& rs)
{
    reportingDataErrors([&] {
        // Same as MueveSiguiente at the other end: BOF is undone with MoveFirst, and then the user
        // is told.
        rs.MovePrevious();
        if (rs.isBOF()) {
            rs.MoveFirst();
            MsgBox(QStringLiteral("Estamos en el primer registro....!"), MsgButtons::OK, MsgIcon::Question, kTituloSistema);
        }
    });
}

void BorraRegistro(Recordset& rs)
{
    reportingDataErrors([&] {
        // The second button, No, is the default, so pressing Enter does not delete.
        if (MsgBox(QStringLiteral("Realmente desea borrar este registro...?"), MsgButtons::YesNo, MsgIcon::Question,
                   QStringLiteral("Cuidado..!"), MsgDefault::Second) == MsgResult::Yes)
            rs.Delete();
    });
}

bool PuedeEditar(const Recordset* rs)
{
    try {
        if (!rs) return false;   // no object set: silent, as error 91 always was
        // Our data layer always knows the count; a closed recordset counts 0.
        const int count = rs->RecordCount();
        const bool eof = rs->isEOF();
        const bool bof = rs->isBOF();
        // Any one of the three refuses: an empty or closed recordset, a position past the end, or
        // one before the start.
        if (count == 0 || eof || bof) {
            MsgBox(QStringLiteral("No puede editar. No existen registros, o no existe ninguno seleccionado."));
            return false;
        }
        return true;
    } catch (const DbError& e) {
        // A DbError from any of the three reads is shown numbered and the answer is false, so the
        // caller does not go on to edit.
        MuestraErrorNumero(kErrDatos, e.description());
        return false;
    }
}

bool PuedeEditar(const Recordset& rs) { return PuedeEditar(&rs); }

void MuestraErrorNumero(int numero, const QString& descripcion)
{
    // Number 91 returns before any message, so callers may pass it without checking.
    if (numero == kErrObjetoNoEstablecido) return;
    // No blank follows the second colon: 5 and "Falla" give "Error Número: 5:Falla".
    MsgBox(QStringLiteral("Error Número: ") + QString::number(numero) + QLatin1Char(':') + descripcion);
}

// ------------------------------------------------------------ date texts

QString NombreMes(const QDate& fecha)
{
    return kMeses.value(fecha.month() - 1);
}

QString MesDelAnioBarraEstado(const QDate& fecha)
{
    return NombreMes(fecha) + QStringLiteral(" del ") + QString::number(fecha.year());
}

QString MesDelAnioEncabezado(const QDate& fecha)
{
    return NombreMes(fecha) + QStringLiteral(" del  ") + QString::number(fecha.year());
}

QString TextoPeriodo(const QDate& desde, const QDate& hasta)
{
    // The dates are not checked here: an invalid date has day 0, an empty month name and year 0.
    return QStringLiteral("Período: ") + dayMonthYear(desde) + QStringLiteral(" al ") + dayMonthYear(hasta);
}

QString FechaEnLetras(const QDate& fecha)
{
    if (!fecha.isValid()) {
        reportInvalidDate();
        return {};
    }
    return QString::number(fecha.day()) + QStringLiteral(" de ") + NombreMes(fecha) + QStringLiteral(" del ")
        + QString::number(fecha.year());
}

QDate UltimoDiaMes(const QDate& fecha)
{
    if (!fecha.isValid()) {
        reportInvalidDate();
        return {};
    }
    // daysInMonth follows leap years: 10 February 2024 gives 29 February 2024.
    return QDate(fecha.year(), fecha.month(), fecha.daysInMonth());
}

// ----------------------------------------------------------- typed input

QDate LeeFecha(const QString& texto, const QDate& hoy)
{
    // The \2 back-reference makes the year's separator match the first one, so "1/2/2013" reads
    // but "1/2-2013" does not; a three-digit year matches neither alternative.
    static const QRegularExpression dayFirst(
        QStringLiteral("^\\s*(\\d{1,2})([/.-])(\\d{1,2})(?:\\2(\\d{4}|\\d{2}))?\\s*$"));
    static const QRegularExpression yearFirst(QStringLiteral("^\\s*(\\d{4})([/.-])(\\d{1,2})\\2(\\d{1,2})\\s*$"));
    // The year-first pattern needs four leading digits and the day-first one at most two, so a
    // text can match only one of them.
    if (const auto m = yearFirst.match(texto); m.hasMatch())
        return QDate(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
    const auto m = dayFirst.match(texto);
    if (!m.hasMatch()) return {};
    int year = hoy.year();
    if (const QString y = m.captured(4); !y.isEmpty()) {
        year = y.toInt();
        // Two-digit years pivot at 30: "29" gives 2029 and "30" gives 1930.
        if (y.size() == 2) year += year < 30 ? 2000 : 1900;
    }
    // Capture 1 is the day and capture 3 the month: "5.3.24" gives 5 March 2024.
    return QDate(year, m.captured(3).toInt(), m.captured(1).toInt());
}

QDate LeeFechaDeCaja(const QLineEdit* caja)
{
    if (!caja)
        return {};
    // An unfilled masked box fails hasAcceptableInput and gives no date; an unmasked box goes
    // straight to LeeFecha with today's date as reference.
    if (!caja->inputMask().isEmpty() && !caja->hasAcceptableInput())
        return {};
    return LeeFecha(caja->text());
}

QString FormateaFecha(const QString& texto, const QDate& hoy)
{
    // Any text LeeFecha accepts comes back unchanged, the short d/m form included.
    if (LeeFecha(texto, hoy).isValid()) return texto;
    const QChar slash = QLatin1Char('/');
    switch (texto.size()) {
    // "01022013" gives "01/02/2013".
    case 8: return texto.mid(0, 2) + slash + texto.mid(2, 2) + slash + texto.mid(4, 4);
    // The century is always 20, unlike LeeFecha's pivot: "010295" gives "01/02/2095".
    case 6: return texto.mid(0, 2) + slash + texto.mid(2, 2) + QStringLiteral("/20") + texto.mid(4, 2);
    case 2:
        // Only this case trims, and the length counts blanks, so " 5" gives "5/3/2024" in March
        // 2024 while a seven-character " 010213" gives "".
        return texto.trimmed() + slash + QString::number(hoy.month()) + slash + QString::number(hoy.year());
    default: return {};
    }
}

bool EsNumeroParcial(const QString& texto)
{
    if (texto.isEmpty() || texto == QLatin1String("-") || texto == QLatin1String("-.") || texto == QLatin1String("."))
        return true;
    // A comma anywhere after the first digit keeps "1," acceptable while the
    // user types "1,234.50".
    static const QRegularExpression number(QStringLiteral("^\\s*[+-]?(\\d[\\d,]*(\\.\\d*)?|\\.\\d+)\\s*$"));
    // "1,234.50" and ".5" match; ",5", "1.2.3" and "1e5" do not.
    return number.match(texto).hasMatch();
}

// ------------------------------------------------------------------- SQL

void AgregaCondicion(Where& donde, const QString& columna, const QString& valor, const QString& tipo)
{
    // A blank " 0" is not skipped here, since only the exact texts "" and "0" return early.
    if (valor.isEmpty() || valor == QLatin1String("0")) return;
    if (!donde.sql.isEmpty()) donde.sql += QStringLiteral(" and ");
    // A value the column cannot hold (letters for a number, a date that is
    // none) matches no row, the same on every engine, instead of reaching
    // the server as a value it refuses.
    const QString nada = QStringLiteral(" 1=0");
    if (tipo == QLatin1String("Numeric")) {
        bool ok = false;
        // Integer first, so "12" binds as a 64-bit integer and "12.5" as a double; the C-locale
        // conversions refuse group separators, so "1,234" becomes " 1=0".
        const qlonglong n = valor.trimmed().toLongLong(&ok);
        QVariant v = valor;
        if (ok) {
            v = n;
        } else if (const double d = valor.trimmed().toDouble(&ok); ok) {
            v = d;
        }
        if (!ok) {
            donde.sql += nada;
            return;
        }
        donde.sql += QLatin1Char(' ') + columna + QStringLiteral("=?");
        donde.params << v;
    } else if (tipo == QLatin1String("String")) {
        // The value is bound as typed, so any "%" or "_" inside it keeps its LIKE meaning.
        donde.sql += QLatin1Char(' ') + columna
            + (valor.endsWith(QLatin1Char('%')) ? QStringLiteral(" like ?") : QStringLiteral("=?"));
        donde.params << valor;
    } else if (tipo == QLatin1String("Date")) {
        // LeeFecha uses today as reference, so "5/3" binds 5 March of the current year.
        const QDate d = LeeFecha(valor);
        if (!d.isValid()) {
            donde.sql += nada;
            return;
        }
        donde.sql += QLatin1Char(' ') + columna + QStringLiteral("=?");
        donde.params << d;
    }
}

void BuscaCuenta(Recordset& rs, Connection& con, const QString& codigo)
{
    // The code is bound without its end blanks; blanks before it stay. rs is replaced by the new
    // result.
    rs = con.Execute(QStringLiteral("select * from Catalogo where CtaContable=?"), {SinBlancosFinales(codigo)});
}

Money SaldoAnterior(const QDate& fecha, const QString& cuenta)
{
    Connection& c = deConta().ConConta;
    if (!ModConta::LeeMesActivo(c)) {
        MsgBox(QStringLiteral("Error 207: Error en el archivo de parametros, llame a soporte tecnico."));
        return Money();
    }
    // Compared as text of the code's length, '%' or '_' in a code match only
    // themselves. Debits and credits are summed apart, so that an amount
    // stored as text is refused by the exact sum, never read by SQLite's
    // arithmetic as its first digits. The lines are read in the plan that
    // reads the fewest pages: before a date late in a big book that is most
    // of the book, read in table order rather than entry by entry from the
    // date index.
    const ModConta::SeleccionLineas lineas =
        ModConta::LineasDePrefijo(c, SinBlancosFinales(cuenta), int(cuenta.trimmed().size()), QDate(), fecha, true);
    // The FROM and WHERE text and its bound values come whole from LineasDePrefijo; only the two
    // sums are prefixed.
    const Recordset rs =
        c.Execute(QStringLiteral("select sum(B.Debito) as Debitos, sum(B.Credito) as Creditos ") + lineas.sql,
                  lineas.valores);
    // With no row at all the balance is a default Money.
    return rs.isEOF() ? Money() : rs.money(QStringLiteral("Debitos")) - rs.money(QStringLiteral("Creditos"));
}

QString LiteralParaLike(const QString& texto)
{
    QString t = texto;
    // Backslashes are doubled first so that the escapes added for % and _ are not doubled again:
    // "a_%" gives "a\_\%".
    return t.replace('\\', QStringLiteral("\\\\")).replace('%', QStringLiteral("\\%")).replace('_', QStringLiteral("\\_"));
}

QString SinBlancosFinales(const QString& texto)
{
    qsizetype n = texto.size();
    // isSpace also counts tabs and line breaks, and the scan stops at the first non-blank from the
    // end: "  12 \t" gives "  12".
    while (n > 0 && texto.at(n - 1).isSpace())
        --n;
    return texto.left(n);
}

} // namespace Utilities
