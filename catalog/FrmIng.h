#pragma once
#include "platform/db/FilaCargada.h"
#include "platform/db/GrabacionIncierta.h"
#include "platform/forms/UnsavedWork.h"

#include <QHash>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

// Names of prior-year account codes: rows of the budget module's Proyectos
// table marked TpoMod 2, listed and typed in a grid. The entry lines of
// years before 2013 take their account names from these rows (see
// NombreCuentaAnterior.h).
class FrmIng : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit FrmIng(QWidget* parent = nullptr);

    QLabel* Label2;               // title band
    QGroupBox* Frame1;            // "Buscar Proyecto"
    QRadioButton* OptNombre;      // "Por nombre"
    QRadioButton* OptCuenta;      // "Por Cuenta"
    QLineEdit* TxtBuscar;
    QPushButton* CmdBuscar;       // "&Buscar"
    // Columns "Id" (read-only), "Cuenta", "Nombre Cuenta". The headings are
    // the grid's header; line n of the names is the grid's row n - 1, and
    // empty lines always follow the listed ones.
    QTableWidget* GridCatastro;
    QPushButton* CmdGuardar;      // "&Guardar"
    QPushButton* CmdSalir;        // "&Salir"
    QPushButton* CmdNuevo;        // "&Nuevo Periodo", never shown

    // Empties the grid to its 199 blank lines.
    void FormatGrid();
    // Lists every prior-year name; a database error is shown.
    void CargarCuentas();
    // Lists the matches of the search box by the chosen option; a database
    // error is shown and the lines listed before it stay.
    void BuscarCuentas();

    // Widest texts the columns take.
    static constexpr int kLargoCuenta = 30;
    static constexpr int kLargoNombre = 200;

    // Names typed or changed in the grid and not saved.
    bool hasUnsavedWork() const override { return listadas_.changed(GridCatastro); }

public slots:
    void CmdBuscar_Click();
    void CmdGuardar_Click();
    void GridCatastro_DblClick(int row);
    void CmdSalir_Click();
    void CmdNuevo_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void llenaGrid(Recordset& rs);
    // Every prior-year name, or the matches of the search box by the chosen
    // option.
    Recordset lee(bool buscando) const;
    // Lists them (CargarCuentas, BuscarCuentas).
    void lista(bool buscando);
    // The grid's lines after a save: the search's matches when the search
    // box holds text, otherwise every name; a failure to read them told as
    // such (MuestraGrabado, whose answer it gives).
    bool recarga();
    // What the user reads when a stored line is no longer as the grid
    // loaded it, naming its account.
    static QString modificado(const FilaCargada& cargada);

    // The grid as the last listing left it.
    GridAsLoaded listadas_;
    bool placed_ = false;
    // The stored lines as the grid loaded them, by key: a save rewrites,
    // and a double-click deletes, a line only while it is still so.
    QHash<qint64, FilaCargada> cargadas_;
    // A save whose answer was lost, looked for by the next "Guardar".
    GrabacionIncierta incierta_;
};
