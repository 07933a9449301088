#pragma once
#include <QWidget>

class QLineEdit;
class QPushButton;
class QTableWidget;

// The list of operable accounts from which a code is picked and handed back.
class frmListaCat : public QWidget {
    Q_OBJECT
public:
    explicit frmListaCat(QWidget* parent = nullptr);

    QLineEdit* txtString;
    QPushButton* CmdBuscar;
    QPushButton* btnCerrar;
    QTableWidget* FlexCont;   // column 0 hidden, then "Codigo" and "Descripción de la cuenta"

    void CargarCuentas();

public slots:
    void CmdBuscar_Click();
    void FlexCont_DblClick();
    void btnCerrar_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormatGrid();
};
