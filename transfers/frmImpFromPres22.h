#pragma once
#include "ChequesPresupuesto.h"
#include "VentanaTraslado.h"

#include <QDate>
#include <QWidget>

#include <optional>

class ProgressRun;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Transferencia de Movimiento desde Presupuesto": turns the budget
// module's unsent cheque payments of the month in process into journal
// entries while it opens (the registry calls Form_Load right after its first
// show), without asking anything, and closes itself when they are written.
// When a pending cheque has no valid bank account, or a line's expense code
// maps to an account missing from the chart, it asks for "FrmCtaBanco"
// instead and closes. After a refusal it stays open with what it found,
// until Esc closes it.
class frmImpFromPres22 : public QWidget {
    Q_OBJECT
public:
    explicit frmImpFromPres22(QWidget* parent = nullptr);
    ~frmImpFromPres22() override;

    QLabel* Label1;
    QLineEdit* txtFecha2;     // last day of the range; stands left of txtFecha
    QLineEdit* txtFecha;      // first day of the range
    QPushButton* cmdBuscar;   // never visible
    QTableWidget* Flex;
    QFrame* Shape1;
    QLabel* lblTotalDebitos;
    QLabel* lblTotalCreditos;
    QPushButton* cmdOk;       // "Transferir Datos", below the client area, no action
    QPushButton* cmdSalir;    // "Cancelar", the window's cancel button

    // The whole run: checks, range, search, generation.
    Q_INVOKABLE void Form_Load();
    // Takes the answer of the budget-transaction dialog, or a picked account.
    Q_INVOKABLE void Form_Activate();

    void FormatGrid();
    // The search over the range of the two boxes; true when it ran to its
    // end (also when it found nothing), false when it stopped.
    bool BuscaMovimientos();
    // Writes the entries of the working list; closes the window when done.
    void GenerarPartidas();
    void CalculaTotales();

    const ChequesPresupuesto::Busqueda& busqueda() const { return busqueda_; }

public slots:
    void cmdBuscar_Click();
    void cmdSalir_Click();
    // A double-click on the account of a row without one asks the
    // budget-transaction dialog for the counterpart of that row's cheque.
    void Flex_DblClick();

private:
    // With the opening's progress, which ends before a message is shown.
    bool buscaMovimientos(std::optional<ProgressRun>& avance);
    void generaPartidas(std::optional<ProgressRun>& avance);
    void llenaGrid();
    int filaDeGrid(int numero) const;   // the grid row of a working-list number, -1 when gone

    ChequesPresupuesto::Busqueda busqueda_;
    VentanaTraslado::NombresCuenta nombres_;   // account names of the run
    QDate inicioMesActivo_;             // the period start read when the window opened
    int filaPendiente_ = 0;             // the working-list number waiting for the dialog's answer
};
