#pragma once
#include "Catalogos.h"
#include "platform/db/FilaCargada.h"
#include "platform/forms/UnsavedWork.h"

#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class Recordset;

// Currencies: the rows of the data environment's Moneda recordset, one at a
// time, with the recordset's own moves, adds, changes and deletes.
class frmMoneda : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit frmMoneda(QWidget* parent = nullptr);

    QPushButton* cmdFirst;
    QPushButton* cmdPrevious;
    QPushButton* cmdNext;
    QPushButton* cmdLast;
    QPushButton* CmdNuevo;
    QPushButton* cmdModificar;
    QPushButton* CmdBuscar;      // never enabled
    QPushButton* cmdBorrar;
    QPushButton* cmdOk;          // "Aceptar"
    QPushButton* cmdCancelar;
    QPushButton* CmdSalir;
    QLabel* lblCodigoMoneda;
    QLabel* lblNombreMoneda;
    QLineEdit* txtCodigoMoneda;  // tab index 1
    QLineEdit* txtNombreMoneda;  // tab index 2
    QFrame* Shape1;              // frames the row of buttons

    // Checks the boxes in screen order up to the one with that tab index
    // (0: both); the first failure is shown and ends the chain.
    bool Valida(int tabIndex);
    // "Nuevo" or "Modificar" in progress: a currency being typed.
    bool hasUnsavedWork() const override { return editando_; }

public slots:
    void cmdFirst_Click();
    void cmdPrevious_Click();
    void cmdNext_Click();
    void cmdLast_Click();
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
    bool hayFila() const;
    void MostrarFila();
    void setEditando(bool editando);
    void mueve(void (*movimiento)(Recordset&));
    // Reads the table again and puts the cursor on the currency with that
    // code (false: none has it, the cursor on the first).
    bool releeEn(const QString& codigo);
    // Reads the table again and puts the cursor on the row at that place
    // (1-based), past the end on the last.
    void releeEnLugar(int lugar);
    // Browse mode over the currency of that code as now stored; false when
    // it could not be read (MuestraGrabado has said so).
    bool muestraGrabada(const QString& codigo);
    // The code and the name as a save sends them.
    QStringList pantalla() const;
    // "Aceptar" once no earlier save is to be looked for: the checks, the
    // save, the saved state.
    void graba();
    // "Borrar" once no earlier delete is to be looked for.
    void borra(const QString& codigo);

    bool nuevo_ = false;     // the boxes hold a currency not yet in the table
    bool editando_ = false;
    bool colocada_ = false;
    // The currency being modified as it was read: a save is written over
    // it only while it is still stored so.
    FilaCargada cargada_;
    // A save whose answer was lost, looked for by the next "Aceptar"
    // (GrabaUnaVez).
    GrabacionIncierta incierta_;
    // The same for a delete and the next "Borrar" (BorraUnaVez).
    GrabacionIncierta borrado_;
};
