#pragma once
#include "RecordWindow.h"

class QLabel;
class QLineEdit;

// Document types: the codes an entry carries in Partida.TipoDocumento, with
// their names and the movement (D debits, C credits) each one makes.
class frmTipoDoc : public RecordWindow {
    Q_OBJECT
public:
    explicit frmTipoDoc(QWidget* parent = nullptr);

    QLabel* lblFieldLabel[3];
    QLineEdit* txtCodigoDoc;     // tab index 1
    QLineEdit* txtNombreDoc;     // tab index 2
    QLineEdit* txtTipoMovDoc;    // tab index 3

    bool Valida(int tabIndex) override;

protected:
    QLineEdit* codigo() const override { return txtCodigoDoc; }
    QWidget* primerCampoEditable() const override;
    void LimpiarCampos() override;
    void MostrarRegistro() override;
    QList<Campo> Campos() const override;
};
