#pragma once
#include "CuentasInteres.h"
#include "platform/forms/RejillaDeRegistros.h"
#include "platform/forms/UnsavedWork.h"

#include <QVector>
#include <QWidget>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The interest object codes: the stored codes in a grid, codes typed into
// it saved by "Guardar", a stored code deleted by a double-click on its row.
// The rules and statements are in CuentasInteres.h.
class FrmInteres : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit FrmInteres(QWidget* parent = nullptr);

    QLabel* Label1;              // title band
    QGroupBox* Frame1;
    // "Id" (the key, not typed into) and "Objeto"; the grid's header is the
    // heading row.
    QTableWidget* GridCuentas;
    QPushButton* CmdGuardar;
    QPushButton* CmdSalir;

    // The grid to its empty layout.
    void FormatGrid();
    // The stored codes into the grid, by key.
    void CargaCuentas();

    static constexpr int kFilasVacias = 14;

    // Codes typed or changed in the grid and not saved.
    bool hasUnsavedWork() const override { return rejillaCargada_.changed(GridCuentas); }

public slots:
    void CmdGuardar_Click();
    void CmdSalir_Click();
    void GridCuentas_DblClick(int row);

protected:
    void showEvent(QShowEvent* e) override;

private:
    // CargaCuentas, its failure left to the caller.
    void leeCuentas();
    // After a save: the codes read again, a failure of that read told as
    // such (MuestraGrabado, whose answer it gives).
    bool trasGrabar();
    // The grid as its codes are saved, deleted and taken up after a lost
    // answer (RejillaDeRegistros.h).
    RejillaDeRegistros rejilla();
    // "Guardar" once no earlier save is to be looked for.
    void guarda();
    // The saved state: the codes read again (trasGrabar, and an earlier
    // save found stored with the grid as it sent it). Database failures are
    // left to the caller.
    void muestra();

    // The grid as the last load left it.
    GridAsLoaded rejillaCargada_;
    bool placed_ = false;
    // The codes as the grid last loaded them: a save rewrites only the
    // codes changed since, and those and a delete only over the code as it
    // was loaded.
    CuentasInteres::Lectura cargadas_;
    // The codes whose save's answer was lost: the next "Guardar" looks for
    // them before anything else (GrabaUnaVez).
    GrabacionIncierta incierta_;
    // The same for the delete of a code by a double-click.
    GrabacionIncierta borrado_;
};
