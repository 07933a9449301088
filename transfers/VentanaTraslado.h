#pragma once
#include "ChequesPresupuesto.h"
#include "platform/db/Money.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ProgressRun;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QTableWidget;
class QWidget;

// The pieces the transfer windows share: the grid of the journal lines a
// transfer writes, the grey box of their totals, their buttons, the day the
// one-day windows ask for and how they write, and the budget windows'
// hand-back of the counterpart dialog. Places and sizes are those of the
// windows' designs, in twips.
namespace VentanaTraslado {

inline const QString kFormatoFecha = QStringLiteral("dd/MM/yyyy");
inline const QString kFormatoMonto = QStringLiteral("#,##0.00");
// The amount columns hold the widest line and the totals the widest total:
// the grids, the totals' box and the windows are this much wider than
// designed (twips), and what stands right of the grid keeps its place from
// its right edge.
inline constexpr int kMasMontos = 1500;

// An amount as the grids and totals show it; empty for none.
QString monto(const std::optional<Money>& m);

// The columns every transfer grid has: the hidden column 0 (the row's
// number in the list, or nothing), then date, document, account, its name,
// debit and credit. The budget grids add a column of their own after them.
enum Columna { ColOculta, ColFecha, ColDocumento, ColCuenta, ColDescripcion, ColDebitos, ColCreditos };

// The headings of the budget and treasury grids.
QStringList titulosCheques();
QStringList titulosRecibos();

// A grid for display only, one line a row, in the small font its column
// widths were designed for.
void preparaRejilla(QTableWidget* grid);
// Such a grid, named "Flex", at `lugar`.
QTableWidget* agregaRejilla(QWidget* ventana, const QRect& lugar);

// Empties the grid and gives it its headings, column 0 hidden and the
// widths every transfer grid has (the amounts' as wide as the widest line);
// the headings of the amounts are aligned right, the others left,
// `vertical` as the window was designed.
void formateaRejilla(QTableWidget* grid, const QStringList& titulos, Qt::Alignment vertical);

// Writes a grid row: the amounts aligned right, the other cells left; an
// amount column widens for an amount wider than it.
void escribeFila(QTableWidget* grid, int fila, const QStringList& celdas, Qt::Alignment vertical);

// The grey box under the amount columns, with the debit and credit totals
// right-aligned in it, each as wide as the widest total; the box keeps its
// right edge and reaches further left.
struct Totales {
    QFrame* caja;
    QLabel* debitos;
    QLabel* creditos;
};
Totales agregaTotales(QWidget* ventana);
// The two totals side by side, each as wide as the widest total, the
// credits ending where they end now, the debits left of them; the box, when
// given, around both.
void ensanchaTotales(QLabel* debitos, QLabel* creditos, QFrame* caja = nullptr);

// The window's "cmdOk", captioned `textoOk`, and "cmdSalir", "Cancelar",
// the window's cancel button, with their tool tips.
struct Botones {
    QPushButton* ok;
    QPushButton* salir;
};
Botones agregaBotones(QWidget* ventana, const QString& textoOk, const QRect& lugarOk, const QRect& lugarSalir);

// "Fecha a Trasladar:", the masked date box and the search button of the
// one-day windows.
struct SelectorDia {
    QLabel* etiqueta;
    QLineEdit* fecha;
    QPushButton* buscar;
};
SelectorDia agregaSelectorDia(QWidget* ventana);

// The one-day windows' question before they write ("Realmente desea
// generar estos asientos contables...?", Yes and No); true on Yes.
bool confirmaGeneracion();

// The first day of the month in process as it stands when a one-day window
// is about to write (another workstation may have closed a month, or
// reopened one, since the window opened; the user hears it first): an
// invalid date without a parameter row or a month in it. A database error
// is shown and gives nothing.
std::optional<QDate> inicioDelMesVigente();

// What a generation answers: written, or the refusal or error to tell.
struct Generada {
    bool grabada = false;
    QString mensaje;
};
// Runs the generation under a progress dialog, a database error taken as
// its message. Written: "Asientos han sido generados exitosamente...!" and
// the window closes; otherwise the refusal, if any, is told.
void generaYCierra(QWidget* ventana, const std::function<Generada(ProgressRun& avance)>& generacion);

// The names of the accounts a list shows, each read once.
class NombresCuenta {
public:
    QString operator()(const QString& cuenta);
    void clear() { nombres_.clear(); }

private:
    QHash<QString, QString> nombres_;
};

// The counterpart dialog's answer: when RetornoSeleccion.sRetorno is
// "Data", the account and amount handed back, and sCtaRetorno and sRetorno
// emptied (cMontoRetorno keeps its value); otherwise none, and nothing is
// touched.
struct Respuesta {
    QString cuenta;
    Money monto;
};
std::optional<Respuesta> tomaRespuesta();

// The grid row whose hidden column 0 holds `numero`, the number of a row of
// a list of `cuantas` rows (from 1); -1 when there is none.
int filaDeNumero(const QTableWidget* grid, int numero, int cuantas);

// The counterpart dialog's answer: the account and the amount go into the
// list's row and into its grid row, with the account's name.
void escribeContrapartida(QTableWidget* grid, int fila, ChequesPresupuesto::Fila& f, const QString& cuenta,
                          const QString& nombre, Money importe);

} // namespace VentanaTraslado
