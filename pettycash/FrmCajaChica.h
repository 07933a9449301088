#pragma once
#include "Arqueos.h"
#include "CifrasCaja.h"
#include "platform/forms/UnsavedWork.h"

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTreeWidget;

// The cash count ("arqueo") of a petty-cash or revolving fund: banknotes and
// coins by denomination, expense vouchers and the assigned fund, with the
// surplus or shortage following what is typed; the stored counts of a period
// listed, reopened for reading and printed as the count sheet.
//
// Every figure lives as the text of its box or label, and each rule of
// CifrasCaja runs when its source changes, carrying a change through the
// totals to the surplus and shortage boxes. The key of the stored count shown
// (LblId) sets the state: empty, a count can be saved; a key, the print
// button shows and nothing can be saved, but for the count a save of this
// window stored whose answer was lost, found with more typed since: the
// screen stays as typed, its key shown, and "&Guardar" rewrites it.
class FrmCajaChica : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit FrmCajaChica(QWidget* parent = nullptr);

    QLabel* lblTitulo;
    QLabel* LblId;
    QPushButton* btnPrint;
    QLineEdit* TxtSobrante;
    QLineEdit* TxtFaltante;
    QPushButton* CmdNuevo;      // "&Limpiar"
    QPushButton* CmdGuardar;    // "&Guardar"
    QPushButton* cmdCancelar;   // "&Cancelar"
    QPushButton* CmdSalir;      // "&Salir"

    // "Busqueda de Arqueos".
    QGroupBox* FraBusqueda;
    QLineEdit* TxtDe;
    QLineEdit* TxtHasta;
    // Columns "Fecha", "Hora", "Responsable", "ID" (the key).
    QTreeWidget* Listadescri;
    QLabel* Lbltotal;

    // "Datos Generales".
    QLineEdit* txtFecha;
    QLineEdit* TxtHora;
    QLineEdit* TxtResponsable;
    QLineEdit* TxtIdResp;
    QLineEdit* TxtEmpleado;
    QLineEdit* TxtIdEmp;
    QPlainTextEdit* TxtTestigos;

    // "Detalle de Billetes y Monedas": a count box and a value label per
    // denomination, in the rows of CajaChica::Denominaciones().
    std::array<QLineEdit*, CajaChica::kNumDenominaciones> TxtCant{};
    std::array<QLabel*, CajaChica::kNumDenominaciones> Val{};
    QLabel* SumEfec;
    QLabel* SumCheques;
    QLabel* SumTotal;
    QLineEdit* SumDispo;
    QLabel* SumDif;

    // "Relación de Gastos Segun Comprobantes": columns 0 (hidden), "Fecha",
    // "Factura o Recibo", "Descripcion del Gasto", "Valor"; grid row n is the
    // table's row n - 1 (the headings are the header).
    QTableWidget* GridCheques;
    QLabel* SumChk;

    static constexpr int kFilasGastos = 19;

    // Empties every field and sets every figure to "0.00"; the search and the
    // list are not touched. Leaves "&Guardar" disabled.
    void LimpiaCampos();
    // Lays out and empties the expense grid to its 19 rows.
    void FormatGrid();
    // Lists the counts of the period in process.
    void CargaArqueos();
    // Lists the counts of the typed range.
    void BuscaArqueos();
    // Loads the count of the selected list item.
    void CargaDatos();

    // A new count (no stored key shown) with anything typed into it: a
    // field, a denomination, the fund or an expense row.
    bool hasUnsavedWork() const override;

public slots:
    void CmdNuevo_Click();
    void CmdGuardar_Click();
    void cmdCancelar_Click();
    void CmdSalir_Click();
    void btnPrint_Click();
    void Listadescri_Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void construyeBusqueda();
    void construyeGenerales();
    void construyeBilletes();
    void construyeGastos();

    // Leave rules.
    void txtFecha_Leave();
    void TxtDe_Leave();
    void TxtHasta_Leave();
    void Cantidad_Leave(int fila);
    void SumDispo_Leave();
    // After an edit of the voucher grid's cell (fila, col), from 0.
    void GridCheques_AfterEdit(int fila, int col);
    // The grid pass: every amount summed, every date completed.
    void sumaGastos();

    // The totals chain: each write sets off the rule that depends on it.
    void ponSumChk(const QString& t);
    void ponSumCheques(const QString& t);
    void ponSumEfec(const QString& t);
    void ponSumTotal(const QString& t);
    void ponSumDif(const QString& t);
    void ponLblId(const QString& t);
    QString sumaEfectivo() const;
    void recalculaDiferencia();

    // A leave rule registered so that it stays quiet while the focus is being
    // given back to a field that failed its own check.
    void alSalir(QWidget* campo, std::function<void()> regla);
    // The focus back to a field after its message.
    void devuelveFoco(QWidget* campo);
    // Completes a typed date in the box; false, after the message and with
    // the focus back, when it is no date.
    bool completaFecha(QLineEdit* caja);
    // Runs a rule; a number too large for the figures stops it with a message.
    void protege(const std::function<void()>& regla);

    Arqueos::Textos textos() const;
    void enfoca(const Arqueos::Rechazo& r);
    void muestraLista(const QVector<Arqueos::Resumen>& filas);
    QString celda(int fila, int col) const;
    void ponCelda(int fila, int col, const QString& texto);
    // Marks a voucher amount the totals cannot read in full or the save
    // refuses as too large, and unmarks it once it is an amount again.
    void marcaValor(int fila);

    // "&Guardar" once no earlier save is to be looked for: the checks, the
    // save (a new count, or the count being corrected rewritten), the
    // saved state.
    void guarda();
    // An earlier save found stored with the screen changed since: the
    // screen stays, and the count it now corrects is the one that save
    // stored, as it stored it.
    void sigueEditando();
    // The count being corrected is no longer stored: the window lets go of
    // it, and what the screen holds saves as a new count at the next
    // "&Guardar".
    void sueltaArqueo();

    bool placed_ = false;
    bool retornando_ = false;   // the focus is going back to a refused field
    bool rechazado_ = false;    // a leave rule refused since the last button press
    // The count on screen whose save's answer was lost: the next "&Guardar"
    // looks for it before anything else (GrabaUnaVez).
    GrabacionIncierta incierta_;
    // The count a save of this window stored that the screen corrects: as
    // that save stored it (what its rewrite is made over) and as the screen
    // sent it then (what tells what was typed since).
    struct Correccion {
        Arqueos::Grabado grabado;
        Arqueos::Textos enviados;
    };
    std::optional<Correccion> corrige_;
};
