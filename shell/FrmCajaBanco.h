#pragma once
#include "platform/db/FilaCargada.h"
#include "platform/forms/UnsavedWork.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

// The cash and bank codes window: the two three-character codes kept in the
// parameter row.
class FrmCajaBanco : public QWidget, public UnsavedWork {
    Q_OBJECT
public:
    explicit FrmCajaBanco(QWidget* parent = nullptr);

    QLineEdit* TxtCaja;
    QLineEdit* TxtBanco;
    QPushButton* CmdGuardar;   // "Guardar"
    QPushButton* CmdSalir;     // "Cerrar"

    // A code changed since the parameters were read, and not saved.
    bool hasUnsavedWork() const override { return leidos_.changed(); }

public slots:
    void CmdGuardar_Click();
    void CmdSalir_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    FieldsAsLoaded leidos_;
    bool placed_ = false;
    // The two codes as they were read: they are written only over these.
    FilaCargada cargados_;
};
