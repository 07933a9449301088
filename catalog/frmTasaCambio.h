#pragma once
#include "Catalogos.h"
#include "platform/db/FilaCargada.h"
#include "platform/forms/UnsavedWork.h"

#include <QWidget>

class QDate;
class QPushButton;
class QTableWidget;
class Recordset;

// Exchange rates: the selling and buying rate of a currency on a date, in a
// grid over the data environment's TasaCambio recordset. One row at a time
// is changed: the new one, or the one chosen before Modificar.
class frmTasaCambio : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit frmTasaCambio(QWidget* parent = nullptr);

    // Columns of the grid.
    enum Columna { ColMoneda = 0, ColFecha = 1, ColVenta = 2, ColCompra = 3 };

    QTableWidget* DG_TasaCambio;
    QPushButton* CmdNuevo;
    QPushButton* cmdModificar;
    QPushButton* cmdBorrar;
    QPushButton* cmdOk;          // "Aceptar"
    QPushButton* cmdCancelar;
    QPushButton* CmdSalir;

    // Checks the cells of the row being edited, in column order, up to the
    // column numbered tabIndex (1 Moneda ... 4 Valor Compra; 0: all). The
    // first failure is shown and ends the chain.
    bool Valida(int tabIndex);
    // The grid row being edited, or -1 in browse mode.
    int filaEnEdicion() const { return pendiente_; }
    // A rate being typed ("Nuevo" or "Modificar" in progress).
    bool hasUnsavedWork() const override { return pendiente_ >= 0; }

public slots:
    void CmdNuevo_Click();
    void cmdModificar_Click();
    void cmdBorrar_Click();
    void cmdOk_Click();
    void cmdCancelar_Click();
    void CmdSalir_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    Recordset& rs() const;
    // Fills the grid from the recordset and selects the row with that
    // bookmark (or the grid row of that index when it is gone).
    void llenaGrid(int marca = -1, int filaSiNoEsta = 0);
    int marcaDeFila(int fila) const;
    // Reads the rates again and gives the bookmark of the rate of that
    // currency and date (-1 when it is not stored).
    int releeEn(const QString& moneda, const QDate& fecha);
    // Browse mode over the rates as now stored, that one chosen; false when
    // they could not be read (MuestraGrabado has said so).
    bool muestraGrabada(const QString& moneda, const QDate& fecha);
    QString celda(int columna) const;
    // The rate of the recordset's current row as it was read: what a save
    // or a delete of it is made over.
    FilaCargada cargadaDeLaFila() const;
    void setEditando(bool editando, int fila = -1);
    // The cells of the row being edited as a save sends them.
    QStringList pantalla() const;
    // "Aceptar" once no earlier save is to be looked for: the checks, the
    // save, the saved state.
    void graba();
    // "Borrar" of the rate of that grid row once no earlier delete is to be
    // looked for.
    void borra(int fila);
    // The grid after a delete: the rates as now stored, the row at that
    // place chosen.
    void trasBorrar(int fila);

    int pendiente_ = -1;
    bool nuevo_ = false;
    int filaAntes_ = -1;     // the row chosen before Nuevo
    bool colocada_ = false;
    // The rate being modified as it was read, under the currency and date
    // it was read with: a save is written over it only while it is still
    // stored so.
    FilaCargada cargada_;
    // A save whose answer was lost, looked for by the next "Aceptar"
    // (GrabaUnaVez).
    GrabacionIncierta incierta_;
    // The same for a delete and the next "Borrar" (BorraUnaVez).
    GrabacionIncierta borrado_;
};
