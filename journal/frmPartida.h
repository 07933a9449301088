#pragma once
#include "platform/db/GrabacionIncierta.h"
#include "platform/db/Money.h"
#include "platform/db/Recordset.h"
#include "journal/Partidas.h"
#include "platform/forms/UnsavedWork.h"
#include "shell/Utilities.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QStatusBar;
class QTableWidget;
class QToolButton;
class QTreeView;
class ModeloListaPartidas;

// "Ingreso de Partidas Contables": journal entries are typed, browsed,
// modified and deleted here. The header on the right, the lines grid under
// it with its cell editor, and on the left the entry list with its searches.
class frmPartida : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    // byModo: what the window is doing.
    enum ModoPartida { Consulta = 0, Nuevo = 1, Modifica = 2, Busqueda = 3 };

    explicit frmPartida(QWidget* parent = nullptr);
    ~frmPartida() override;

    // The open window, or a new one opened through the main window (its load
    // runs first), so that another window can load an entry into it.
    static frmPartida* Instancia();

    // ---------------------------------------------------------- header
    QLabel* lblTitle;
    QLineEdit* txtSeq;
    QLineEdit* txtFecha;
    QComboBox* DC;
    QLineEdit* txtNumDoc;
    QPlainTextEdit* txtDescrip;
    QLabel* lblNumPartida;
    QLabel* lblMayorizada;
    QLabel* lblCaptionMayorizada;

    // ---------------------------------------------------------- lines grid
    // Row 0 of the widget is the first line; the header row is the widget's
    // column header.
    QTableWidget* Flex;
    QLineEdit* txtFlex;
    QLabel* lblTotal1;
    QLabel* lblTotal2;

    // ---------------------------------------------------------- buttons
    QToolButton* cmdLoadData;   // "Datos", hidden
    QToolButton* cmdNuevo;
    QToolButton* cmdModificar;
    QToolButton* cmdBuscar;     // hidden
    QToolButton* cmdBorrar;
    QToolButton* cmdOk;
    QToolButton* cmdCancelar;
    QToolButton* cmdSalir;
    QStatusBar* StatusBar;

    // ---------------------------------------------------------- entry list panel
    QGroupBox* Frame2;
    QLineEdit* TxtBFecha;
    QLineEdit* TxtBPartida;
    QLineEdit* TxtBDoc;
    QComboBox* DcTipo;
    QGroupBox* Frame3;
    QLineEdit* TxtDe;
    QLineEdit* TxtHasta;
    QLineEdit* TxtCuenta;
    QToolButton* CmdLimpiar;
    // The entry list: a view over the rows of the last search, which only
    // its model holds.
    QTreeView* Listadescri;
    ModeloListaPartidas* modeloLista;
    QLabel* Lbltotal;

    int modo() const { return byModo; }
    // An entry being typed or modified is lost if the window closes.
    bool hasUnsavedWork() const override { return byModo == Nuevo || byModo == Modifica; }

    // Loads the entry with that internal key into the header and the grid.
    // The mode stays; while an entry is being typed or modified nothing is
    // replaced. A key that does not exist leaves everything as it was.
    // Database errors reach the caller.
    void CargaDatos2(qint64 VPar);

    // Header checks in screen order up to the field with that tab index (0:
    // all of them, as "Acepta" asks). Each failure shows its message.
    bool ValidaEncabezado(int tabIndex);
    // Whether an entry is shown that "Modifica" or "Borrar" may act on.
    bool RegistroActivo();
    void MuestraEstado(bool mostrar);
    void CargaDocumentos();
    // The entries of the period in process, for the list panel.
    void CargaPartidasPeriodo();

    // Entry list searches. Each replaces the list with the entries that
    // match what its own fields hold, and shows their number; the other
    // search fields keep their text and take no part.
    // By the document type chosen in DcTipo (and the search date), newest first.
    void BuscaPorTipo();
    // By the document number in TxtBDoc (and the search date), newest first.
    void BuscaPorDocumento();
    // By official entry number, search date, or both, oldest first.
    void BuscaPorPartida();
    // Entries with a line on exactly the account in TxtCuenta (within the
    // range when "Fecha desde" is filled), oldest first.
    void BuscaPorCuenta();
    // Entries with lines dated within the range (on the account when one is
    // typed), oldest first.
    void BuscaPorFechas();
    // Loads the entry selected in the list, unless one is being edited.
    void CargaSeleccion();

    // Lines grid.
    void FlexGotFocus();
    bool ValidaCuenta();
    bool ValidaValores();
    void CalculaTotales();
    void BorraLinea();
    void CargaTransacciones();

    // Called by the main window whenever this window becomes the active child.
    Q_INVOKABLE void Form_Activate();

    // The amount an amount cell's text stands for: an empty cell counts 0.
    // Text that is no amount as typed counts 0 too, and rechazo gets the
    // status-bar message that says why: a number too large for an amount,
    // a comma out of the thousands' places ("12,34", "1.234,56") or any
    // other text, more than two decimals ("10.127"). A readable amount
    // leaves rechazo empty.
    static Money ValorCelda(const QString& texto, QString* rechazo = nullptr);

signals:
    // The grid's audible warning (an account missing from the chart).
    void pitido();

public slots:
    void cmdNuevo_Click();
    void cmdModificar_Click();
    void cmdBorrar_Click();
    void cmdOk_Click();
    void cmdCancelar_Click();
    void cmdSalir_Click();
    void cmdBuscar_Click();
    // "Limpiar": empties the search fields and the list; the count stays.
    void CmdLimpiar_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The old design's widths held neither the entries' descriptions in the
    // list nor the account names of the lines grid at today's fonts: the
    // list panel and the entry's part are this much wider (twips).
    static constexpr int kMasLista = 1200;
    // The amount columns and totals hold the widest amounts as well.
    static constexpr int kMasPartida = 2700;

    void construyeEncabezado(QFrame* marco);
    void construyeRejilla(QFrame* marco);
    void construyePanelLista();
    void construyeBotones();

    // Browse mode (and the list's type filter usable again) or edit mode.
    void modoConsulta();
    void modoEdicion();
    void EnlazaCampos();
    void reiniciaRejilla();
    void encabezadosRejilla();
    void anchoRejilla(bool conBarra);
    // The grid's width: lAnchoGrid, and room for the vertical scroll bar
    // (at least iAnchoBarra and at least the bar's own width, within the
    // frame) while anchoRejilla asked for it or the lines are more than the
    // grid shows, however they came (typed, or names on two rows).
    void ajustaAnchoRejilla();
    bool barraVisible() const;
    int anchoBarra() const;
    // The amount columns as wide as the widest line and every amount they
    // show, the description with what is left, the totals under their
    // columns.
    void colocaColumnas();
    QLabel* lblTotalCaption = nullptr;
    bool cargaPartida(qint64 llave);
    void validaCampo(int tabIndex);
    void agregaCondicion(int tabIndex);
    void aceptaBusqueda();

    // Entry list panel.
    void conectaPanelLista();
    void eventoLista(QObject* watched, QEvent* event);
    QDate completaFecha(QLineEdit* campo);
    void llenaLista(const QString& sql, const QVariantList& params);
    void listaVacia();

    // Cell editor.
    void txtFlexGotFocus();
    void txtFlexChange();
    void txtFlexValidate();
    void txtFlexLostFocus(bool conTab);
    void guardaEditor();
    QString celda(int fila, int columna) const;
    void ponCelda(int fila, int columna, const QString& texto);
    // A cell's amount: the exact stored amount of a loaded cell nobody has
    // typed into, else ValorCelda() of its text.
    Money valorCelda(int fila, int columna, QString* rechazo = nullptr) const;
    // The debits and the credits of every line, exact.
    std::pair<Money, Money> totales() const;
    void avisoLinea(const QString& mensaje, bool conPitido);
    // ValidaCuenta with a database failure shown: nothing when the code
    // could not be checked.
    std::optional<bool> revisaCuenta();
    // An amount cell left holding no amount (letters, a third decimal, a
    // number too large) is marked where it stands, its reason as its tip and
    // in the status bar; the mark goes once it holds an amount.
    void marcaMonto(int fila, int col);

    // Save.
    bool revisaLineas();
    Partidas::Encabezado encabezado() const;
    QVector<Partidas::Linea> lineasDeRejilla() const;
    qint64 llaveCargada() const;
    bool realizado(const std::function<Partidas::Resultado()>& cambio, Partidas::Resultado& r);
    // What the screen holds, as "Acepta" sends it, and the parts of it
    // that differ from what was sent (named as the user reads them).
    struct Pantalla {
        Partidas::Encabezado encabezado;
        QVector<Partidas::Linea> lineas;
    };
    Pantalla pantalla() const;
    QStringList diferencias(const Pantalla& enviada) const;
    // "Acepta" once no earlier save is to be looked for: the checks and the
    // save, modification or search of the mode.
    void acepta();
    void aceptaNueva();
    void aceptaModificada();
    void trasGrabar(const Partidas::Resultado& r);
    // The entry an earlier "Acepta" stored while its answer was lost, found
    // now with the screen as it was sent: shown as it now stands, in browse
    // mode.
    void muestraHallada();
    // Found with the screen changed since: the screen stays, and modifies
    // the entry as that save stored it; DbRowGone, nothing changed, when
    // the entry is no longer stored.
    void sigueEditando();
    // Found with the screen changed since, and the entry deleted since at
    // another workstation: the screen stays, as a new entry.
    void comoNoGrabada();
    // "Borrar" once no earlier delete is to be looked for, and the window
    // after a delete.
    void borra();
    void trasBorrar();

    std::optional<Recordset> rsPartida;
    // The loaded entry, header and lines, as read when it was put on screen
    // or as its save left it: a modification or a delete is made only over
    // it.
    Partidas::PartidaCargada cargada;
    // The entry being typed or modified whose save's answer was lost: the
    // next "Acepta" looks for it before anything else (GrabaUnaVez).
    GrabacionIncierta incierta_;
    // The same for the delete of the entry on screen and "Borrar".
    GrabacionIncierta borrado_;
    int byModo = Consulta;
    QString sTabla;
    Utilities::Where sCriterio;
    bool bErrorEncabezado = false;
    int byUltimaColumna = 3;
    int iAnchoBarra = 250;
    int lAnchoGrid = 0;
    // A loaded entry of eight lines or more keeps the scroll bar's room.
    bool barraPorLineas = false;
    // The cell the editor sits on (it follows the current cell).
    int filaEditor = -1;
    int colEditor = -1;
    // Whether the user typed into the editor since it took its cell's text.
    bool editorTecleado = false;
    // A line check's message kept in view once the editor has been left.
    QString avisoPendiente;
    // How the account check went when the editor last left an account cell
    // (SinRevisar: the database failed and the code was not checked).
    enum class CuentaRevisada { No, Aceptada, Rechazada, Vacia, SinRevisar };
    CuentaRevisada cuentaRevisada = CuentaRevisada::No;
    // Gives the editor the keyboard focus now and once more when the event
    // loop is back, after a message box has handed the focus elsewhere.
    void enfocaEditor();
    // A code picked in the lookup list while the editor stood on an account
    // cell: it goes into the cell and is checked as if typed and left with Tab.
    void tomaCuentaElegida();
    bool ubicada = false;
};
