#include "frmReportes.h"

#include "catalog/RetornoSeleccion.h"
#include "catalog/rptCatalogo.h"
#include "journal/rptPartidas.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/Utilities.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {
const char* const kDateMask = "99/99/9999;_";
} // namespace

frmReportes::frmReportes(QWidget* parent)
    : QWidget(parent)
{
    setupChildWindow(this, QStringLiteral("frmReportes"), QStringLiteral("Parametros de reportes"), 5715, 5775);

    lblReportTitle = new QLabel(QStringLiteral("lblReportTitle"), this);
    lblReportTitle->setObjectName(QStringLiteral("lblReportTitle"));
    lblReportTitle->setGeometry(twipsRect(0, 0, 5715, 405));
    lblReportTitle->setAlignment(Qt::AlignCenter);
    lblReportTitle->setStyleSheet(
        QStringLiteral("background-color: #515151; color: white; font: italic bold 9.75pt 'Tahoma';"));

    auto* Frame1 = new QGroupBox(this);
    Frame1->setGeometry(twipsRect(120, 480, 5475, 4500));
    auto* Label1 = new QLabel(QStringLiteral("Parametros del Reporte"), Frame1);
    Label1->setGeometry(twipsRect(120, 120, 5235, 360));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet(QStringLiteral("font: bold 12pt 'Serif';"));

    auto caption = [Frame1](const QString& text, int y) {
        auto* l = new QLabel(text, Frame1);
        l->setGeometry(twipsRect(120, y, 1800, 285));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    auto box = [Frame1](const char* name, int x, int y, int w) {
        auto* e = new QLineEdit(Frame1);
        e->setObjectName(QLatin1String(name));
        e->setGeometry(twipsRect(x, y, w, 315));
        return e;
    };
    caption(QStringLiteral("Fecha Inicial:"), 600);
    txtFechaDesde = box("txtFechaDesde", 2040, 600, 1300);
    caption(QStringLiteral("Fecha Final:"), 1000);
    txtFechaHasta = box("txtFechaHasta", 2040, 1000, 1300);
    for (QLineEdit* e : {txtFechaDesde, txtFechaHasta})
        e->setInputMask(QLatin1String(kDateMask));
    caption(QStringLiteral("Mes/Año:"), 1400);
    txtMes = box("txtMes", 2040, 1400, 500);
    txtMes->setMaxLength(2);
    txtAno = box("txtAno", 2640, 1400, 700);
    txtAno->setMaxLength(4);
    txtMes2 = box("txtMes2", 2040, 1800, 500);
    txtMes2->setMaxLength(2);
    txtAno2 = box("txtAno2", 2640, 1800, 700);
    txtAno2->setMaxLength(4);
    Label4 = caption(QStringLiteral("Cuenta:"), 2200);
    txtCuenta = box("txtCuenta", 2040, 2200, 2200);
    txtCuenta->setMaxLength(20);
    caption(QStringLiteral("Fondo:"), 2600);
    txtFondo = box("txtFondo", 2040, 2600, 1300);
    Label7 = caption(QStringLiteral("Tipo de Cuenta:"), 3000);
    DC = new QComboBox(Frame1);
    DC->setObjectName(QStringLiteral("DC"));
    DC->setGeometry(twipsRect(2040, 3000, 2700, 315));
    ChkTodos = new QCheckBox(QStringLiteral("Todos"), Frame1);
    ChkTodos->setObjectName(QStringLiteral("ChkTodos"));
    ChkTodos->setGeometry(twipsRect(2040, 3400, 1200, 285));
    const int arrowY[7] = {600, 1000, 1400, 1800, 2200, 2600, 3000};
    for (int i = 0; i < 7; ++i) {
        lblArrow[i] = new QLabel(QStringLiteral("◀"), Frame1);
        lblArrow[i]->setObjectName(QStringLiteral("lblArrow%1").arg(i));
        lblArrow[i]->setGeometry(twipsRect(4800, arrowY[i], 400, 315));
        lblArrow[i]->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
    }
    lblPaper = new QLabel(Frame1);
    lblPaper->setObjectName(QStringLiteral("lblPaper"));
    lblPaper->setGeometry(twipsRect(120, 3960, 5235, 375));
    lblPaper->setFrameStyle(QFrame::Box | QFrame::Plain);
    lblPaper->setAlignment(Qt::AlignCenter);
    lblPaper->setAutoFillBackground(true);

    btnPrnSetup = new QPushButton(QStringLiteral("Configurar"), this);
    btnPrnSetup->setToolTip(QStringLiteral("Configura Impresion"));
    btnPrnSetup->setGeometry(twipsRect(120, 5160, 1400, 450));
    btnPrnSetup->setVisible(false);
    btnAceptar = new QPushButton(QStringLiteral("Imprimir"), this);
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    btnAceptar->setGeometry(twipsRect(2640, 5160, 1400, 450));
    btnSalir = new QPushButton(QStringLiteral("Salir"), this);
    btnSalir->setObjectName(QStringLiteral("btnSalir"));
    btnSalir->setGeometry(twipsRect(4140, 5160, 1400, 450));
    connect(btnAceptar, &QPushButton::clicked, this, &frmReportes::btnAceptar_Click);
    connect(btnSalir, &QPushButton::clicked, this, &frmReportes::btnSalir_Click);

    // Focus hops while typing a month and year.
    connect(txtMes, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.size() == 2) txtAno->setFocus();
    });
    connect(txtAno, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (txtMes2->isEnabled() && t.size() == 4) txtMes2->setFocus();
        else if (t.isEmpty()) txtMes->setFocus();
    });
    connect(txtMes2, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty()) txtAno->setFocus();
        else if (t.size() == 2) txtAno2->setFocus();
    });
    connect(txtAno2, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty()) txtMes2->setFocus();
    });
    designState();
}

void frmReportes::designState()
{
    // Every field as designed; what the user typed stays.
    for (QWidget* w : {static_cast<QWidget*>(txtMes), static_cast<QWidget*>(txtAno), static_cast<QWidget*>(txtMes2),
                       static_cast<QWidget*>(txtAno2), static_cast<QWidget*>(txtCuenta), static_cast<QWidget*>(txtFondo)})
        w->setEnabled(false);
    for (QLabel* a : lblArrow)
        a->setVisible(false);
    Label4->setText(QStringLiteral("Cuenta:"));
    Label7->setText(QStringLiteral("Tipo de Cuenta:"));
    ChkTodos->setVisible(false);
}

void frmReportes::setIFlag(int kind)
{
    iFlag_ = kind;
    if (isVisible())
        PreparaParametros();
}

void frmReportes::PreparaParametros()
{
    designState();
    auto fillCombo = [this](const char* sql, const char* shown, const char* bound) {
        try {
            Recordset rs = deConta().ConConta.Execute(QLatin1String(sql));
            DC->setEnabled(true);
            // Filled afresh on every activation (after a preview, too): the
            // choice the user made stays while the list is the same one.
            const QVariant elegido = comboSql_ == QLatin1String(sql) ? boundValue(DC) : QVariant();
            comboSql_ = QLatin1String(sql);
            fillDataCombo(DC, rs, QLatin1String(shown), QLatin1String(bound));
            if (elegido.isValid() && !elegido.toString().isEmpty())
                setBoundValue(DC, elegido);
        } catch (const DbError& e) {
            MsgBox(e.description());
        }
    };
    auto dates = [this] {
        txtFechaDesde->setEnabled(true);
        txtFechaHasta->setEnabled(true);
        lblArrow[0]->setVisible(true);
        lblArrow[1]->setVisible(true);
        txtFechaDesde->setFocus();
    };
    switch (iFlag_) {
    case 1:
        dates();
        fillCombo("select * from Documento", "NombreDoc", "CodigoDoc");
        Label7->setText(QStringLiteral("Tipo de Documento"));
        lblArrow[6]->setVisible(true);
        ChkTodos->setVisible(true);
        break;
    case 2:
    case 11:
    case 40:
        dates();
        break;
    case 3:
    case 41:
        dates();
        txtCuenta->setEnabled(true);
        lblArrow[4]->setVisible(true);
        txtFechaDesde->setFocus();
        break;
    case 5:
    case 10:
        fillCombo("select * from TipoCuenta", "NombreTipoCuenta", "CodigoTipoCuenta");
        lblArrow[6]->setVisible(true);
        DC->setFocus();
        break;
    case 6:
        txtMes->setEnabled(true);
        txtAno->setEnabled(true);
        lblArrow[2]->setVisible(true);
        Label4->setText(QStringLiteral("Nivel: "));
        txtCuenta->setText(QStringLiteral("3"));
        txtCuenta->setEnabled(true);
        lblArrow[4]->setVisible(true);
        txtMes->setFocus();
        break;
    case 7:
    case 8:
        txtMes->setEnabled(true);
        txtAno->setEnabled(true);
        txtCuenta->setEnabled(true);
        Label4->setText(QStringLiteral("Nivel"));
        txtCuenta->setText(QStringLiteral("3"));
        txtMes->setFocus();
        lblArrow[2]->setVisible(true);
        lblArrow[4]->setVisible(true);
        break;
    case 9:
        txtMes->setEnabled(true);
        txtAno->setEnabled(true);
        txtFondo->setEnabled(true);
        lblArrow[2]->setVisible(true);
        lblArrow[5]->setVisible(true);
        txtMes->setFocus();
        break;
    default:
        break;
    }
}

void frmReportes::Form_Activate()
{
    if (!RetornoSeleccion.sCtaRetorno.isEmpty()) {
        Retorno::pasteWaitingAccount(this);
        return;
    }
    PreparaParametros();
}

bool frmReportes::datesValid() const
{
    return Utilities::LeeFechaDeCaja(txtFechaDesde).isValid() && Utilities::LeeFechaDeCaja(txtFechaHasta).isValid();
}

void frmReportes::btnAceptar_Click()
{
    try {
        ImprimeReporte();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmReportes::ImprimeReporte()
{
    switch (iFlag_) {
    case 1:
        ReportePartidas();
        break;
    case 10:
        ReporteCatalogo();
        break;
    case 2: case 3: case 5: case 6: case 7: case 8: case 9: case 11: case 40: case 41:
        MsgBox(QStringLiteral("Reporte no disponible todavía."));
        break;
    default:
        break;
    }
}

void frmReportes::ReporteCatalogo()
{
    try {
        if (DC->currentText().isEmpty())
            return;
        Recordset& rs = deConta().rsVistaCatTipo();
        if (rs.State())
            rs.Close();
        // The account type is stored as a number in the chart.
        deConta().VistaCatTipo({boundValue(DC).toString().trimmed().toInt()});
        rptCatalogo report;
        report.setOrientation(PageOrientation::Portrait);
        report.Show();
        DC->setCurrentIndex(-1);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmReportes::ReportePartidas()
{
    if (!datesValid()) {
        MsgBox(QStringLiteral("Debe ingresar una fecha valida."));
        return;
    }
    const QDate desde = Utilities::LeeFechaDeCaja(txtFechaDesde);
    const QDate hasta = Utilities::LeeFechaDeCaja(txtFechaHasta);
    DeConta& de = deConta();
    const bool todos = ChkTodos->isChecked();
    Recordset& rs = todos ? de.rsVistaPartidas() : de.rsVistaPartida2();
    if (rs.State())
        rs.Close();
    if (todos)
        de.VistaPartidas({desde, hasta});
    else
        de.VistaPartida2({desde, hasta, boundValue(DC).toString().trimmed()});
    if (rs.RecordCount() == 0) {
        MsgBox(QStringLiteral("Ningun registro fue seleccionado...!"));
        return;
    }
    if (ParametrosReporte.iSalidaExcel != 0) {
        MsgBox(QStringLiteral("Reporte no disponible todavía."));
        return;
    }
    const QString title = QStringLiteral("Período: ") + txtFechaDesde->text() + QStringLiteral(" al ") + txtFechaHasta->text();
    std::unique_ptr<rptPartidas> report = todos ? std::make_unique<rptPartidas>() : std::make_unique<rptPartidas2>();
    report->PrintTitles(title);
    report->setOrientation(PageOrientation::Portrait);
    report->Show();
}

void frmReportes::btnSalir_Click() { closeChildWindow(this); }
