#pragma once
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The one parameter window behind the reports of the Reports menu and the
// toolbar: the caller sets the report kind, title and paper text and shows
// it; the window enables the fields the kind needs and "Imprimir" runs it.
class frmReportes : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int iFlag READ iFlag WRITE setIFlag)
public:
    explicit frmReportes(QWidget* parent = nullptr);

    int iFlag() const { return iFlag_; }
    // A new kind on an open window is set up at once.
    void setIFlag(int kind);

    QLabel* lblReportTitle;
    QLabel* Label4;
    QLabel* Label7;
    QLineEdit* txtFechaDesde;
    QLineEdit* txtFechaHasta;
    QLineEdit* txtMes;
    QLineEdit* txtAno;
    QLineEdit* txtMes2;
    QLineEdit* txtAno2;
    QLineEdit* txtCuenta;
    QLineEdit* txtFondo;
    QComboBox* DC;
    QCheckBox* ChkTodos;
    QLabel* lblArrow[7];
    QLabel* lblPaper;
    QPushButton* btnPrnSetup;
    QPushButton* btnAceptar;
    QPushButton* btnSalir;

    Q_INVOKABLE void Form_Activate();
    void PreparaParametros();

public slots:
    void btnAceptar_Click();
    void btnSalir_Click();

private:
    void designState();
    void ImprimeReporte();
    void ReportePartidas();
    void ReporteCatalogo();
    bool datesValid() const;

    int iFlag_ = 0;
    QString comboSql_;   // the list DC holds
};
