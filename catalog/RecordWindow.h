#pragma once
#include "Catalogos.h"
#include "platform/db/FilaCargada.h"
#include "platform/db/Recordset.h"
#include "platform/forms/UnsavedWork.h"

#include <QString>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QStatusBar;

// The catalogue record window (document types, account types): a code box
// and a few fields in Frame1, four buttons that fetch the lowest, previous,
// next and highest code with one statement each, Nuevo / Modificar /
// Aceptar / Cancelar / Borrar / Salir, a mode, one validation routine run
// as each field is left, and field hints in the status bar.
//
// A window derives from it, builds its fields inside Frame1 and supplies
// the hooks below; the buttons, their order, the browse/edit switch and the
// statements that read and delete rows live here. The table and key names
// are the window's own constants, never user input; every value is bound.
class RecordWindow : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    // Navigation buttons: 0 first, 1 previous, 2 next, 3 last.
    enum Nav { Primero = 0, Anterior = 1, Siguiente = 2, Ultimo = 3 };
    QPushButton* btnNav[4];
    QPushButton* btnNuevo;
    QPushButton* btnModificar;
    QPushButton* btnBuscar;     // kept for its place in the row; never enabled
    QPushButton* btnBorrar;
    QPushButton* btnOk;         // "Aceptar"
    QPushButton* btnCancelar;
    QPushButton* btnSalir;
    QGroupBox* Frame1;
    QStatusBar* StatusBar1;

    // 0 until the first Nuevo or Modificar, then 1 (new) or 2 (modify); it
    // is not reset by Aceptar or Cancelar.
    int modo() const { return modo_; }
    // The rows of the last navigation statement.
    const Recordset& filas() const { return filas_; }
    // "Nuevo" or "Modificar" in progress: a record being typed.
    bool hasUnsavedWork() const override { return editando_; }

    // The window's checks in screen order, up to the field with that tab
    // index (0: every field). The first failure is shown and ends the chain.
    virtual bool Valida(int tabIndex) = 0;

public slots:
    void btnNav_Click(int index);
    void btnNuevo_Click();
    void btnModificar_Click();
    void btnOk_Click();
    void btnCancelar_Click();
    void btnBorrar_Click();
    void btnSalir_Click();

protected:
    struct Diseno {
        // The records shown: their table and key ("Documento", "CodigoDoc"),
        // the sentence of a save or delete over a record changed elsewhere,
        // and what stops a delete.
        const Catalogos::Clase* clase;
        QString titulo;          // window caption
        int ancho, alto;         // window, in twips
        int altoMarco;           // Frame1, in twips; the buttons go under it
        QString sinRegistroBorrar;   // Borrar without a record on screen
        bool focoAlCodigoEnNuevo;    // Nuevo puts the focus in the code box
        QString nombreCodigo;        // the code box as the messages name it
    };
    RecordWindow(const Diseno& d, QWidget* parent);

    // Hooks of the window.
    virtual QLineEdit* codigo() const = 0;           // the key box
    virtual QWidget* primerCampoEditable() const = 0; // focus after Modificar
    virtual void LimpiarCampos() = 0;
    virtual void MostrarRegistro() = 0;              // from filas()
    // The record's columns other than the key, with the values typed: what
    // a save writes, inserted with the code in mode 1, or over the row whose
    // code is on screen in mode 2 (found as it was loaded); and each field
    // as the messages name it.
    struct Campo {
        QString columna;
        QVariant valor;
        QString nombre;
    };
    virtual QList<Campo> Campos() const = 0;

    // True when the code box, trimmed, is not empty: the window takes that
    // as a record being on screen.
    bool HayRegistro() const;
    // Whether the code is taken: a row with it exists (the code as typed),
    // other than the one a save of this window whose answer was lost may
    // have stored (the next "Aceptar" looks for that one).
    bool existeCodigo(const QString& codigo) const;
    // Wires a field: its hint while it has the focus, and Valida(tabIndex)
    // when it is left (not when it is left for Cancelar).
    void campo(QWidget* field, int tabIndex, const QString& hint);
    // Tab order: the fields, then the buttons in their row.
    void ordenTabulacion(const QList<QWidget*>& campos);
    // The end of the window's construction: browse mode, fields empty, no
    // row fetched yet.
    void abrir();

    void showEvent(QShowEvent* e) override;

private:
    void setEditando(bool editando);
    // Puts the row of filas() on screen and keeps it as the row loaded.
    void muestra();
    // The row of that code as now stored on screen; false, with the fields
    // emptied, when no row has that code. Database failures reach the
    // caller.
    bool muestraRegistro(const QString& codigo);
    // Browse mode over the row of that code as now stored; false when it
    // could not be read (MuestraGrabado has said so).
    bool muestraGrabado(const QString& codigo);
    // The code and the fields as a save sends them, and their names.
    QStringList pantalla() const;
    QStringList nombres() const;
    // "Aceptar" once no earlier save is to be looked for: the checks, the
    // save, the saved state.
    void graba();
    // "Borrar" once no earlier delete is to be looked for.
    void borra(const QVariantList& clave);
    const QString& tabla() const { return d_.clase->tabla; }
    const QString& clave() const { return d_.clase->clave.first(); }

    Diseno d_;
    Recordset filas_;
    // The row on screen as it was read: a modification is saved, and a
    // delete made, only over it.
    FilaCargada cargada_;
    // A save whose answer was lost, looked for by the next "Aceptar"
    // (GrabaUnaVez).
    GrabacionIncierta incierta_;
    // The same for a delete and the next "Borrar" (BorraUnaVez).
    GrabacionIncierta borrado_;
    int modo_ = 0;
    bool editando_ = false;
    bool colocada_ = false;
};
