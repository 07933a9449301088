#pragma once
#include "Cuentas.h"
#include "platform/db/FilaCargada.h"
#include "platform/db/GrabacionIncierta.h"
#include "platform/db/Recordset.h"
#include "platform/forms/UnsavedWork.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTreeWidget;

// The chart of accounts: create, modify, delete and look up accounts.
class frmCuentas : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit frmCuentas(QWidget* parent = nullptr);

    QLineEdit* TxtBCuenta;
    QLineEdit* TxtBNombre;
    QTreeWidget* Listadescri;
    QLabel* Lbltotal;
    QLineEdit* txtCtaContable;
    QLineEdit* txtNombreCta;
    QLineEdit* txtCtaMayor;
    QLabel* lblNombreCta;
    QComboBox* dcTipoCuenta;
    QCheckBox* chkOperable;
    QLineEdit* txtNivelCta;
    QGroupBox* FrmB;
    QLineEdit* TxtCtaBanco;
    QRadioButton* OptCk;
    QRadioButton* OptAh;
    QPushButton* btnNuevo;
    QPushButton* btnModificar;
    QPushButton* btnBorrar;
    QPushButton* btnBuscar;
    QPushButton* btnOk;
    QPushButton* btnCancelar;
    QPushButton* btnSalir;
    QStatusBar* StatusBar1;

    int mode() const { return modo_; }
    // "Nuevo" or "Modificar" in progress: an account being typed.
    bool hasUnsavedWork() const override { return editando_; }
    bool ValidarCampos(int tabIndex);
    // Shows the account of the list's selected item.
    void SeleccionarCuenta();

    Q_INVOKABLE void Form_Activate();

public slots:
    void btnNuevo_Click();
    void btnModificar_Click();
    void btnBorrar_Click();
    void btnOk_Click();
    void btnCancelar_Click();
    void btnSalir_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LimpiarCampos();
    void MostrarCuenta();
    bool HayRegistro() const;
    void CargarTiposCuenta();
    void ListarCuentas();
    void BuscarPorNombre();
    void refreshList();
    void fillList(Recordset& rs);
    void setEditing(bool editing);
    // Browse mode over the account as now stored, listed and on screen;
    // false when it could not be read (MuestraGrabado has said so).
    bool muestraGrabada(const QString& code);
    // The account of that code as now stored, listed and on screen; false,
    // with the fields emptied, when it is not stored. Database failures
    // reach the caller.
    bool muestraCuenta(const QString& code);
    // The account as the fields hold it, as a save sends it.
    Cuentas::Cuenta cuentaEnPantalla() const;
    QStringList pantalla() const;
    // "Aceptar" once no earlier save is to be looked for: the checks, the
    // save, the saved state.
    void graba();
    // "Borrar" once no earlier delete is to be looked for.
    void borra(const QVariantList& code);

    int modo_ = 0;
    bool editando_ = false;
    int tipoBanco_ = 1;
    Recordset cuenta_;
    // The account on screen as it was read: a modification is saved, and a
    // delete made, only over it.
    FilaCargada cargada_;
    // A save whose answer was lost, looked for by the next "Aceptar"
    // (GrabaUnaVez).
    GrabacionIncierta incierta_;
    // The same for a delete and the next "Borrar" (BorraUnaVez).
    GrabacionIncierta borrado_;
};
