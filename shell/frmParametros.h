#pragma once
#include "platform/db/FilaCargada.h"
#include "platform/forms/UnsavedWork.h"

#include <QVariant>
#include <QWidget>

class QGroupBox;
class QLineEdit;
class QPushButton;

// The accounting parameters window: the period in process, the entry
// counters, the result accounts, the year-end date and the municipality's
// names of the single ParametroCont row, edited by hand.
class frmParametros : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit frmParametros(QWidget* parent = nullptr);

    QGroupBox* Frame1;
    // Left column.
    QLineEdit* txtNumPartidaActual;
    QLineEdit* txtSeqPartidaActual;
    QLineEdit* txtTipoNumPartidas;
    QLineEdit* txtFechaCierreAnuak;
    QLineEdit* txtMesActivoInicio;
    QLineEdit* txtMesActivoFin;
    // Right column.
    QLineEdit* txtNombreEmpresa;
    QLineEdit* txtRtnEmpresa;
    QLineEdit* txtCtaResultadoPeriodo;
    QLineEdit* txtCtaResultadoNeto;
    QLineEdit* txtInicioSistema;

    QPushButton* cmdOk;     // "Aceptar"
    QPushButton* cmdSalir;  // "Cancelar"

    // A box changed since the row was read, and not saved.
    bool hasUnsavedWork() const override { return leidos_.changed(); }

public slots:
    void cmdOk_Click();
    void cmdSalir_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void Form_Load();
    // Checks the boxes in screen order; the first bad one gets its message
    // and the focus, and false is returned.
    bool validaCampos();
    // Writes the row; false when nothing was written.
    bool grabaParametros();

    // The counters as they were read, to tell whether the user changed them
    // and whether another workstation moved them since.
    QVariant seqLeida_;
    QVariant numLeida_;
    // The other columns the window writes, as they were read: they are
    // written only over these values (a month-end closing on another
    // workstation moves the period in process meanwhile).
    FilaCargada cargados_;
    // The boxes as the row was read into them.
    FieldsAsLoaded leidos_;
    bool placed_ = false;
};
