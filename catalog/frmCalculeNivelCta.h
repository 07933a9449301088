#pragma once
#include <QWidget>

class QLabel;
class QPushButton;

// The small window that recalculates the depth of every account of the
// chart (ModConta::CalculaNivelCuentas) and closes.
class frmCalculeNivelCta : public QWidget {
    Q_OBJECT
public:
    explicit frmCalculeNivelCta(QWidget* parent = nullptr);

    QLabel* Label1;
    QPushButton* btnRecalcular;   // "Recalcule Nivel"
    QPushButton* btnSalir;        // "Cancelar"

public slots:
    void btnRecalcular_Click();
    void btnSalir_Click();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool placed_ = false;
};
