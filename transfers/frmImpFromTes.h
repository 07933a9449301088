#pragma once
#include "RecibosTesoreria.h"

#include <QDate>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Transfiriendo Movimientos de Tesorería espere un momento .........":
// turns the treasury's unsent receipts of the month in process into
// journal entries while it opens (the registry calls Form_Load right after
// its first show), without asking anything; only its caption band shows,
// as a notice. It closes itself when the entries are written, when nothing
// is pending, when another workstation has handed the receipts over
// meanwhile and after the refusals that end the run; it stays open after
// the SystemParam refusal and after a failed write, until Esc closes it.
class frmImpFromTes : public QWidget {
    Q_OBJECT
public:
    explicit frmImpFromTes(QWidget* parent = nullptr);
    ~frmImpFromTes() override;

    QLabel* Label1;
    QLineEdit* txtFecha;      // first day of the month in process
    QLabel* Label2;
    QLineEdit* TxtFecha2;     // last day
    QPushButton* cmdBuscar;   // never visible
    QTableWidget* Flex;       // stays empty
    QTableWidget* FlexViejo;  // no procedure uses it
    QFrame* Shape1;
    QLabel* lblTotalDebitos;  // stay empty
    QLabel* lblTotalCreditos;
    QPushButton* cmdOk;       // "Importar Datos", never visible
    QPushButton* cmdSalir;    // "Cancelar", the window's cancel button

    // The whole run (RecibosTesoreria::Traslada) of the municipality's
    // variant, with a progress dialog.
    Q_INVOKABLE void Form_Load();

    void FormatGrid();
    // The month in process into the two date boxes.
    void CargaMesActivo();
    // The searches and writers of the two variants, as the hidden buttons
    // reach them: they work on the month of the date boxes, the cash
    // account and the period start read by the run.
    void BuscaMovimientosPorRecibo();
    void BuscaMovimientosPorDia();
    void GenerarPartidasPorRecibo();
    void GenerarPartidasPorDia();

    const RecibosTesoreria::Busqueda& busqueda() const { return busqueda_; }

public slots:
    void cmdBuscar_Click();
    void cmdOk_Click();
    void cmdSalir_Click();

private:
    void busca(RecibosTesoreria::Variante variante);
    void genera(RecibosTesoreria::Variante variante);
    // Only the caption band of the main window's frame shows.
    void ajustaAlMarco();

    RecibosTesoreria::Parametros parametros_;
    RecibosTesoreria::Busqueda busqueda_;
};
