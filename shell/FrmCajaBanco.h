#pragma once
#include "platform/db/FilaCargada.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

// The cash and bank codes window: the two three-character codes kept in the
// parameter row.
class FrmCajaBanco : public QWidget {
    Q_OBJECT
public:
    explicit FrmCajaBanco(QWidget* parent = nullptr);

    QLineEdit* TxtCaja;
    QLineEdit* TxtBanco;
    QPushButton* CmdGuardar;   // "Guardar"
    QPushButton* CmdSalir;     // "Cerrar"

public slots:
    void CmdGuardar_Click();
    void CmdSalir_Click();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Form_Load();
    bool placed_ = false;
    // The two codes as they were read: they are written only over these.
    FilaCargada cargados_;
};
