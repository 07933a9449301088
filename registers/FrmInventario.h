#pragma once
#include "Bienes.h"
#include "platform/forms/RejillaDeRegistros.h"
#include "platform/forms/UnsavedWork.h"

#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QTreeWidget;

// The yearly register of movable and immovable assets: the items of a year
// and type, or found by description or number, edited in a grid and saved
// together; a double-click deletes an item; "Nuevo Periodo" brings the
// items of the year in process as new items of a typed year. The rules and
// statements are in Bienes.h.
class FrmInventario : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit FrmInventario(QWidget* parent = nullptr);

    QLabel* Label2;              // title band
    QGroupBox* Frame1;           // "Buscar Proyecto"
    QRadioButton* OptNombre;     // "Por descripción"
    QRadioButton* OptCuenta;     // "Por Numero de inventario"
    QLineEdit* TxtBuscar;
    QPushButton* CmdBuscar;
    QGroupBox* Frame2;           // "Seleccione el Tipo:"
    QRadioButton* OptTerreno;
    QRadioButton* OptEdificio;
    QRadioButton* OptOficina;
    QRadioButton* OptMaqui;
    QRadioButton* OptEquipo;
    QLabel* Label1;              // "Seleccione"
    QTreeWidget* Listadescri;    // "Periodo": one entry per year
    // "Id" (the key, not typed into), "No Inventario", "Descripción",
    // "Cantidad", "Valor", "Asignado a:", "Cargo", "Ubicacion", "Año"; the
    // grid's header is the heading row.
    QTableWidget* GridCatastro;
    QLabel* Label3;              // "Año:"
    QLineEdit* TxtAnio;
    QPushButton* CmdNuevo;       // "&Nuevo Periodo"
    QPushButton* CmdGuardar;
    QPushButton* CmdSalir;

    // The type the next operation works on, read from the options.
    int iTipo = Bienes::kPrimerTipo;
    void LeeTipo();
    // The grid to its empty layout.
    void FormatGrid();
    // The register's years into the list.
    void CargaAnios();
    // The search of the search box into the grid.
    void BuscaBienes();

    static constexpr int kFilasVacias = 199;

    // Items typed or changed in the grid and not saved, the rows a
    // carry-forward brought included.
    bool hasUnsavedWork() const override { return cargado_.changed(GridCatastro); }

public slots:
    void Listadescri_Click();
    void CmdBuscar_Click();
    void CmdGuardar_Click();
    void CmdNuevo_Click();
    void CmdSalir_Click();
    void GridCatastro_DblClick(int row);

protected:
    void showEvent(QShowEvent* e) override;

private:
    void llenaGrid(const QVector<Bienes::Fila>& filas);
    void ponAnios(const QVector<int>& anios);
    // BuscaBienes, its failure left to the caller.
    void buscaBienes();
    // After a save: the grid emptied, the years and the search read again,
    // a failure of that read told as such (MuestraGrabado, whose answer it
    // gives).
    bool trasGrabar();
    // trasGrabar in its two steps: the grid emptied, then the years and
    // the search read again (database failures left to the caller).
    void vaciaTrasGrabar();
    void releeTrasGrabar();
    // What the window holds as "Guardar" sends it: the type new rows take
    // and the grid's rows.
    struct Pantalla {
        int tipo = Bienes::kPrimerTipo;
        QVector<QStringList> filas;
    };
    // The grid as its rows are saved, deleted and taken up after a lost
    // answer (RejillaDeRegistros.h).
    RejillaDeRegistros rejilla();
    // What differs from the screen sent: the type, when it is written to
    // rows of that save ("Tipo"), and the rows, "fila 3 (INV-0777)".
    QStringList diferencias(const RejillaDeRegistros& r, const Pantalla& enviada) const;
    // "Guardar" once no earlier save is to be looked for.
    void guarda();
    // The year of the list's selected entry (its first until one is
    // clicked); none when the list is empty.
    std::optional<int> anioSeleccionado() const;
    // Whether what the grid holds unsaved may be dropped for the action
    // named ("carga otro período"): asked when there is any.
    bool puedeDescartar(const QString& accion);

    // The items as the grid last loaded them: a save rewrites only the
    // rows changed since, and those and a delete only over the item as it
    // was loaded.
    Bienes::Lectura cargadas_;
    // The year entry of the last year pick (empty: none): a pick given up
    // to keep the typing leaves the list on it.
    QString anioElegido_;
    QButtonGroup* tipos_;
    // The grid as the last year pick, search or save left it.
    GridAsLoaded cargado_;
    bool placed_ = false;
    // The rows whose save's answer was lost: the next "Guardar" looks for
    // them before anything else (GrabaUnaVez).
    GrabacionIncierta incierta_;
    // The same for the delete of an item by a double-click.
    GrabacionIncierta borrado_;
};
