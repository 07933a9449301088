#pragma once
#include <QDate>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QStatusBar;

// "Mayorizar movimientos  pendientes": posts the unposted entries of the
// month in process, or of its first days, into the monthly totals of the
// chart (Mayorizacion::Mayorizar). A window posts once; a run that selects
// nothing or fails leaves it ready for another.
class frmMayorizar : public QWidget {
    Q_OBJECT
public:
    explicit frmMayorizar(QWidget* parent = nullptr);

    QCheckBox* CheckTodoElMes;
    QComboBox* ComboDias;
    QLabel* lblMes;
    QLabel* Label3;
    QProgressBar* ProgressBar1;
    QPushButton* cmdOk;      // "Mayorizar"
    QPushButton* cmdSalir;   // "Cerrar"
    QStatusBar* StatusBar;

    Q_INVOKABLE void Form_Activate();
    void Mayorizar();
    void LlenaDias();
    void CerrarForma();

public slots:
    void cmdOk_Click();
    void cmdSalir_Click();

private:
    // The parameter row as read when the window opened.
    void ReabreParametros();
    bool hayParametros_ = false;
    QString falloLectura_;   // why the parameter row could not be read, when it could not
    QDate inicio_, fin_;
    QString ctaNeto_, ctaPeriodo_;
    bool saliendo_ = false;
};
