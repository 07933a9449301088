#pragma once
#include "CamposReporte.h"
#include "ChequeosReporte.h"

#include <QWidget>
#include <optional>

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

    // The values of the fields other report code reads, as they stand now.
    CamposReporte Campos() const;

public slots:
    void btnAceptar_Click();
    void btnSalir_Click();

private:
    void designState();
    // The run of the kind; every refusal is said here, with its message.
    void ImprimeReporte();
    void ReportePartidas();
    void ReporteMovPendientes();
    void ReporteMovCuenta();
    void ReporteAuxiliares();
    void ReporteBalanceComprobacion();
    void ReporteBalanceGeneral();
    void ReporteEstadoResultado();
    void ReporteOrigenDestinoFondos();
    void ReporteCatalogo();
    void ReporteRazonesFinancieras();
    void ReporteLibroDiario();
    void ReporteLibroMayor();

    bool datesValid() const;
    // The report month and level of the balance sheet and the income
    // statement, checked in their order; nullopt after a refusal.
    struct MesYNivel {
        QDate primerDia;
        qint16 nivel;
    };
    std::optional<MesYNivel> mesYNivelEstado();
    // The bounds of the months with data, or the refusal of a month outside
    // them with the kind's own texts; nullopt after a refusal.
    std::optional<ChequeosReporte::Limites> dentroDelPeriodo(const QDate& primerDia, const QString& anterior,
                                                             const QString& posterior);

    int iFlag_ = 0;
    QString comboSql_;   // the list DC holds
    // The fields as they stood when "Imprimir" was pressed: what the run
    // reads and hands on.
    CamposReporte campos_;
};
