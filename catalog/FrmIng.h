#pragma once
#include "CuentasAnteriores.h"
#include "platform/forms/RejillaDeRegistros.h"
#include "platform/forms/UnsavedWork.h"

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
// NombreCuentaAnterior.h); the statements are in CuentasAnteriores.h.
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
    static constexpr int kLargoCuenta = CuentasAnteriores::kLargoCuenta;
    static constexpr int kLargoNombre = CuentasAnteriores::kLargoNombre;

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
    void llenaGrid(const QVector<CuentasAnteriores::Fila>& filas);
    // Every prior-year name, or the matches of the search box by the chosen
    // option.
    CuentasAnteriores::Lectura lee(bool buscando) const;
    // Lists them (CargarCuentas, BuscarCuentas).
    void lista(bool buscando);
    // The grid's lines after a save: the search's matches when the search
    // box holds text, otherwise every name; a failure to read them told as
    // such, the grid left empty (MuestraGrabado, whose answer it gives).
    bool recarga();
    // The same, its failure left to the caller.
    void relee();
    // The grid as its lines are saved, deleted and taken up after a lost
    // answer (RejillaDeRegistros.h).
    RejillaDeRegistros rejilla();
    // "Guardar" once no earlier save is to be looked for.
    void guarda();
    // The double-click's delete of the stored line of that key, through
    // `borrado`: whether its line is to leave the grid.
    bool elimina(qint64 id, GrabacionIncierta& borrado);

    // The grid as the last listing left it.
    GridAsLoaded listadas_;
    bool placed_ = false;
    // The stored lines as the grid loaded them, by key: a save rewrites,
    // and a double-click deletes, a line only while it is still so.
    CuentasAnteriores::Lectura cargadas_;
    // The lines whose save's answer was lost: the next "Guardar" looks for
    // them before anything else (GrabaUnaVez).
    GrabacionIncierta incierta_;
    // The same for the delete of a line by a double-click (BorraUnaVez).
    GrabacionIncierta borrado_;
};
