#pragma once
#include "RecordWindow.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

// Account types: the codes Catalogo.TipoCta holds (as numbers), their names
// and their class (assets, liabilities, capital, income, expense,
// memorandum), which is the index of the option selected.
class frmTiposCuenta : public RecordWindow {
    Q_OBJECT
public:
    explicit frmTiposCuenta(QWidget* parent = nullptr);

    QLabel* lblFieldLabel[2];
    QLineEdit* txtCodigoTipoCuenta;    // tab index 1
    QLineEdit* txtNombreTipoCuenta;    // tab index 2
    QGroupBox* Frame2;
    QRadioButton* OptTipo[6];          // 0 Activos ... 5 Orden

    // The class the options show: 0 to 5, or -1 while a stored class that
    // no option shows is on screen.
    int clase() const { return clase_; }

    bool Valida(int tabIndex) override;

protected:
    QLineEdit* codigo() const override { return txtCodigoTipoCuenta; }
    QWidget* primerCampoEditable() const override;
    void LimpiarCampos() override;
    void MostrarRegistro() override;
    QList<Campo> Campos() const override;

private:
    void seleccionaClase(int clase);
    int clase_ = 0;
};
