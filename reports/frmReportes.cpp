/*
 * Runs the report parameter window: the kind in iFlag_ decides which fields, arrows and list
 * PreparaParametros enables, and which Reporte* method ImprimeReporte calls. PreparaParametros
 * first resets everything through designState and then enables only what the kind needs.
 * Form_Activate either pastes an account that is waiting to be returned or re-prepares the window.
 * "Imprimir" copies the fields into campos_ and then runs the kind. Each run checks its inputs,
 * queries through deConta(), and exports to Excel or previews a report depending on
 * ParametrosReporte.iSalidaExcel; any exception it raises is shown in one message box.
 */
#include "frmReportes.h"

#include "BalanceImpreso.h"
#include "MovCuentaImpreso.h"
#include "RprLibroDiario23.h"
#include "SalidasReporte.h"
#include "catalog/RetornoSeleccion.h"
#include "catalog/rptCatalogo.h"
#include "closing/MovPendientes.h"
#include "closing/rptMovPend.h"
#include "journal/rptPartidas.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/WindowRegistry.h"
#include "platform/sheet/SheetError.h"
#include "shell/DeConta.h"
#include "shell/Inicio.h"
#include "shell/Utilities.h"
#include "statements/ControlesEstado.h"
#include "statements/MovimientosCuenta.h"
#include "statements/rptBalComprob.h"
#include "statements/rptTransCuenta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {
// This Qt input mask requires two, two and four digits separated by slashes and shows unfilled
// positions as underscores. Campos reads the date fields through displayText, so the slashes and
// any leftover underscores reach the date parsing.
const char* const kDateMask = "99/99/9999;_";

// The same refusal has two wordings: the "207" text is used by the pending-movements and
// account-movements runs, and the plain one by journal, daily book and ledger.
const QString kFechaInvalida = QStringLiteral("Debe ingresar una fecha valida.");
const QString kFechaInvalida207 = QStringLiteral("Error 207: Debe ingresar una fecha valida.");
const QString kSinRegistros = QStringLiteral("Ningun registro fue seleccionado...!");
const QString kCuentaInexistente = QStringLiteral("Ningún registro fué seleccionado...");
const QString kMesAnioEstado = QStringLiteral("Debe ingresar el Mes y Año del reporte..!");
const QString kNivelMenorDeUno = QStringLiteral("Nivel del reporte no puede ser menor de 1");
// The "Estado" pair is used by mesYNivelEstado; the "Fondos" pair is used by both the trial
// balance and the funds statement.
const QString kAnteriorEstado = QStringLiteral("No existen datos para períodos anteriores al inicio del sistema..!");
const QString kPosteriorEstado = QStringLiteral("Aún no existen datos para el período solicitado...!");
const QString kPeriodoIncorrecto = QStringLiteral("Debe ingresar un período correcto.");
const QString kAnteriorFondos = QStringLiteral("Fecha solicitada es anterior al inicio del sistema.");
const QString kPosteriorFondos = QStringLiteral("Fecha solicitada es posterior al mes en proceso.");
const QString kSinParametros = QStringLiteral("No existen parametros definidos, para esta compañia");
// This text is used only when the thrown object is none of the types btnAceptar_Click names.
const QString kErrorInesperado = QStringLiteral("Error: el reporte no pudo prepararse.");

// The global is read at each call, so a change made between runs takes effect on the next press;
// any non-zero value means Excel.
bool salidaExcel() { return ParametrosReporte.iSalidaExcel != 0; }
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

    // Captions are right-aligned in a column that is 1800 wide starting at x=120, so they end just
    // before the input boxes, which start at x=2040.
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
    // Only the two date fields get the mask; month, year, account and fund are plain text limited
    // by setMaxLength.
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
    // Each y matches one row of fields: 0 and 1 are the dates, 2 is month/year, 3 is the second
    // month/year, 4 is account or level, 5 is fund and 6 is the combo. For example, lblArrow[4]
    // sits at y=2200 beside txtCuenta.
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
    // The button is hidden and connected to nothing, so it never runs.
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
        // Because the max length is 2, the hop happens on the second digit and a third digit
        // cannot be typed into the month.
        if (t.size() == 2) txtAno->setFocus();
    });
    connect(txtAno, &QLineEdit::textChanged, this, [this](const QString& t) {
        // PreparaParametros enables txtMes2 for no kind, so with its settings a full year leaves
        // the focus in txtAno; emptying the year with backspace moves back to the month.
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
    // Every optional field starts disabled until a kind is prepared.
    designState();
}

// Restores every field to its designed state; the typed text is kept.
void frmReportes::designState()
{
    // Every field as designed; what the user typed stays.
    for (QWidget* w : {static_cast<QWidget*>(txtMes), static_cast<QWidget*>(txtAno), static_cast<QWidget*>(txtMes2),
                       static_cast<QWidget*>(txtAno2), static_cast<QWidget*>(txtCuenta), static_cast<QWidget*>(txtFondo)})
        w->setEnabled(false);
    // The date fields and DC are not in the disabling list above, so they keep whatever enabled
    // state they already had; only the arrows and labels change here.
    for (QLabel* a : lblArrow)
        a->setVisible(false);
    Label4->setText(QStringLiteral("Cuenta:"));
    Label7->setText(QStringLiteral("Tipo de Cuenta:"));
    // Only visibility is reset; the checked state stays and Campos still reads it.
    ChkTodos->setVisible(false);
}

void frmReportes::setIFlag(int kind)
{
    iFlag_ = kind;
    // A hidden window is prepared later by Form_Activate, so setting the kind before showing does
    // no field work twice.
    if (isVisible())
        PreparaParametros();
}

void frmReportes::PreparaParametros()
{
    // Everything is reset first so each case below only enables or shows things, and nothing left
    // over from a previous kind remains.
    designState();
    // Runs the list query and fills DC with the `shown` column as text and the `bound` column as
    // value. On a DbError the message is shown and DC keeps its previous list and enabled state.
    auto fillCombo = [this](const char* sql, const char* shown, const char* bound) {
        try {
            Recordset rs = deConta().ConConta.Execute(QLatin1String(sql));
            DC->setEnabled(true);
            // Filled afresh on every activation (after a preview, too): the
            // choice the user made stays while the list is the same one.
            const QVariant elegido = comboSql_ == QLatin1String(sql) ? boundValue(DC) : QVariant();
            comboSql_ = QLatin1String(sql);
            fillDataCombo(DC, rs, QLatin1String(shown), QLatin1String(bound));
            // An invalid or empty bound value is not restored, so the combo stays as fillDataCombo
            // left it.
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
    // Any kind not listed here leaves the window exactly as designState set it.
    switch (iFlag_) {
    case 1:
        dates();
        fillCombo("select * from Documento", "NombreDoc", "CodigoDoc");
        Label7->setText(QStringLiteral("Tipo de Documento"));
        lblArrow[6]->setVisible(true);
        ChkTodos->setVisible(true);
        break;
    case 2:
    // These kinds need only the date range.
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
        // Kinds 5 and 10 use no dates; the account-type list alone drives them.
        fillCombo("select * from TipoCuenta", "NombreTipoCuenta", "CodigoTipoCuenta");
        lblArrow[6]->setVisible(true);
        DC->setFocus();
        break;
    case 6:
        txtMes->setEnabled(true);
        txtAno->setEnabled(true);
        lblArrow[2]->setVisible(true);
        Label4->setText(QStringLiteral("Nivel: "));
        // The level is reset to 3 on every preparation, including reactivation after a preview, so
        // a level the user typed is overwritten. Kinds 7 and 8 below do the same.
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
    // When an account selection is waiting, it is pasted and the method returns without
    // re-preparing, so the fields keep their current state.
    if (!RetornoSeleccion.sCtaRetorno.isEmpty()) {
        Retorno::pasteWaitingAccount(this);
        return;
    }
    PreparaParametros();
}

// txtFondo, txtMes2 and txtAno2 are not copied here; the funds run reads txtFondo from the widget
// itself.
CamposReporte frmReportes::Campos() const
{
    CamposReporte c;
    // displayText keeps the mask's slashes and underscores, so a half-typed date yields an invalid
    // FechaDesde or FechaHasta.
    c.txtFechaDesde = txtFechaDesde->displayText();
    c.txtFechaHasta = txtFechaHasta->displayText();
    c.txtCuenta = txtCuenta->text();
    c.txtMes = txtMes->text();
    c.txtAno = txtAno->text();
    c.ChkTodos = ChkTodos->isChecked();
    c.DCTexto = DC->currentText();
    c.DCValor = boundValue(DC);
    return c;
}

// Reads campos_, so the result is meaningful only after btnAceptar_Click has copied the fields.
bool frmReportes::datesValid() const { return campos_.FechaDesde().isValid() && campos_.FechaHasta().isValid(); }

void frmReportes::btnAceptar_Click()
{
    // Whatever fails in the run or in what it opens is shown as it is
    // described; the window stays with its fields.
    QString error;
    try {
        // The snapshot must come first, because every Reporte* method reads campos_ rather than
        // the widgets.
        campos_ = Campos();
        ImprimeReporte();
    } catch (const DbCancelado&) {
        // The user stopped it while it waited for the server.
    } catch (const DbError& e) {
        error = e.description();
    } catch (const sheet::SheetError& e) {
        error = e.description();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = kErrorInesperado;
    }
    // A cancellation leaves the error empty and shows nothing; an exception whose description is
    // empty shows nothing as well.
    if (!error.isEmpty())
        MsgBox(error);
}

void frmReportes::ImprimeReporte()
{
    // The cases mirror those in PreparaParametros; a kind without a case does nothing when
    // pressed.
    switch (iFlag_) {
    case 1: ReportePartidas(); break;
    case 2: ReporteMovPendientes(); break;
    case 3: ReporteMovCuenta(); break;
    case 5: ReporteAuxiliares(); break;
    case 6: ReporteBalanceComprobacion(); break;
    case 7: ReporteBalanceGeneral(); break;
    case 8: ReporteEstadoResultado(); break;
    case 9: ReporteOrigenDestinoFondos(); break;
    case 10: ReporteCatalogo(); break;
    case 11: ReporteRazonesFinancieras(); break;
    case 40: ReporteLibroDiario(); break;
    case 41: ReporteLibroMayor(); break;
    default: break;
    }
}

std::optional<ChequeosReporte::Limites> frmReportes::dentroDelPeriodo(const QDate& primerDia, const QString& anterior,
                                                                      const QString& posterior)
{
    // The limits are read on every call; without them the company has no parameters and the run
    // stops.
    const std::optional<ChequeosReporte::Limites> limites = ChequeosReporte::LeeLimites(deConta().ConConta);
    if (!limites) {
        MsgBox(kSinParametros);
        return std::nullopt;
    }
    // Only Valida lets the limits through; each out-of-range case shows the text the caller chose.
    switch (ChequeosReporte::Ubica(*limites, primerDia)) {
    case ChequeosReporte::Ubicacion::AnteriorAlInicio:
        MsgBox(anterior);
        return std::nullopt;
    case ChequeosReporte::Ubicacion::PosteriorAlMesEnProceso:
        MsgBox(posterior);
        return std::nullopt;
    case ChequeosReporte::Ubicacion::Valida:
        break;
    }
    return limites;
}

void frmReportes::ReportePartidas()
{
    if (!datesValid()) {
        MsgBox(kFechaInvalida);
        return;
    }
    const QDate desde = campos_.FechaDesde();
    const QDate hasta = campos_.FechaHasta();
    const QString tipo = campos_.DCValor.toString().trimmed();
    DeConta& de = deConta();
    const bool todos = campos_.ChkTodos;
    // ChkTodos chooses both the recordset and the command; an open recordset from an earlier run
    // is closed before the command fills it again.
    Recordset& rs = todos ? de.rsVistaPartidas() : de.rsVistaPartida2();
    if (rs.State())
        rs.Close();
    if (todos)
        de.VistaPartidas({desde, hasta});
    else
        de.VistaPartida2({desde, hasta, tipo});
    if (rs.RecordCount() == 0) {
        MsgBox(kSinRegistros);
        return;
    }
    if (salidaExcel()) {
        SalidasReporte::PartidasExcel(campos_, desde, hasta, tipo);
        return;
    }
    const QString title = QStringLiteral("Período: ") + campos_.txtFechaDesde + QStringLiteral(" al ") + campos_.txtFechaHasta;
    // The report class follows the recordset: rptPartidas2 is used for a single document type.
    std::unique_ptr<rptPartidas> report = todos ? std::make_unique<rptPartidas>() : std::make_unique<rptPartidas2>();
    report->PrintTitles(title);
    report->setOrientation(PageOrientation::Portrait);
    report->Show();
}

void frmReportes::ReporteMovPendientes()
{
    if (!datesValid()) {
        MsgBox(kFechaInvalida207);
        return;
    }
    const QDate desde = campos_.FechaDesde();
    const QDate hasta = campos_.FechaHasta();
    // The list is read into memory for this request alone: no shared work
    // table that another workstation could rebuild meanwhile.
    const Recordset filas = MovPendientes::Consulta(deConta().ConConta, desde, hasta);
    // An empty list ends the run without any message, unlike the other runs.
    if (filas.RecordCount() == 0)
        return;
    // The period text goes through the global, so it must be set before the report is built.
    ParametrosReporte.sPeriodoReporte = MovPendientes::TextoPeriodo(desde, hasta);
    rptMovPend report;
    report.setRows(filas);
    report.setOrientation(PageOrientation::Portrait);
    report.Show();
}

void frmReportes::ReporteMovCuenta()
{
    // An empty account ends silently; blanks are not trimmed here, so they go on to the name
    // lookup.
    if (campos_.txtCuenta.isEmpty())
        return;
    if (!datesValid()) {
        MsgBox(kFechaInvalida207);
        return;
    }
    const QDate desde = campos_.FechaDesde();
    const QDate hasta = campos_.FechaHasta();
    Connection& c = deConta().ConConta;
    const std::optional<QString> nombre = MovCuentaImpreso::NombreCuenta(c, campos_.txtCuenta);
    if (!nombre) {
        MsgBox(kCuentaInexistente);
        return;
    }
    // The window's own computation: the printed balance is the one
    // "Movimientos por cuenta" shows for the same code and period.
    const MovimientosCuenta::Resultado cifras = MovimientosCuenta::Calcula(campos_.txtCuenta, desde, hasta);
    // The opening balance is stored in the global even when the run stops below for lack of lines.
    ParametrosReporte.cSaldoInicialCta = cifras.saldo();
    if (cifras.lineas.RecordCount() == 0) {
        // An empty report would show only its headings; the user is told why.
        MsgBox(MovCuentaImpreso::SinMovimientos(campos_.txtCuenta, campos_.txtFechaDesde, campos_.txtFechaHasta));
        return;
    }
    rptTransCuenta report;
    // A typed " 1101" prints as "1101 - " followed by the account name.
    report.sNombreCta = campos_.txtCuenta.trimmed() + QStringLiteral(" - ") + *nombre;
    ParametrosReporte.sPeriodoReporte =
        QStringLiteral("Período: ") + campos_.txtFechaDesde + QStringLiteral(" al ") + campos_.txtFechaHasta;
    report.setMovimientos(cifras);
    report.setOrientation(PageOrientation::Portrait);
    report.Show();
}

void frmReportes::ReporteAuxiliares()
{
    if (campos_.DCTexto.isEmpty())
        return;
    DeConta& de = deConta();
    Recordset& rs = de.rscmdAuxiliares();
    if (rs.State())
        rs.Close();
    // A bound value that is not numeric converts to 0 and is narrowed to qint16.
    de.cmdAuxiliares({qint16(campos_.DCValor.toString().trimmed().toInt())});
    SalidasReporte::AuxiliaresImpreso(campos_);
    // The selection is cleared after the run, so the next run needs a new choice.
    DC->setCurrentIndex(-1);
}

void frmReportes::ReporteBalanceComprobacion()
{
    // Month and year are trimmed here, unlike in mesYNivelEstado.
    const QDate primerDia = ChequeosReporte::PrimerDiaMes(campos_.txtMes.trimmed(), campos_.txtAno.trimmed());
    if (!primerDia.isValid()) {
        MsgBox(kPeriodoIncorrecto);
        return;
    }
    if (!dentroDelPeriodo(primerDia, kAnteriorFondos, kPosteriorFondos))
        return;
    // The level is not checked: "0" or letters list the accounts of level 0.
    const qint16 nivel = ChequeosReporte::NumeroInicial(campos_.txtCuenta).nivel();
    std::optional<BalanceImpreso::Resultado> r;
    {
        // The progress object is scoped so it closes before any output is shown; Calcula reports
        // each step through the callback and receives its result back.
        Estados::PasosLargos pasos(this, 3);
        r = BalanceImpreso::Calcula(deConta().ConConta, primerDia, nivel,
                                    [&pasos](int paso, const QString& texto) { return pasos.paso(paso, texto); });
        if (r) {
            // The rows are stored only after a complete calculation; step 3 then closes the
            // progress.
            BalanceImpreso::DejaEnBalanceComprob(nivel, r->filas);
            pasos.paso(3, QString());
        }
    }
    if (!r)
        return;   // cancelled: nothing shown, nothing handed over
    ParametrosReporte.dFechaReporte = primerDia;
    const BalanceImpreso::Totales& t = r->totales;
    if (salidaExcel()) {
        // An empty Excel export ends silently, while the printed path previews even with no rows.
        if (r->filas.isEmpty())
            return;
        // The Excel output reads the totals from the global, so they must be set before the call.
        TotalesBalanComp.cTotalSaldoAnterior = t.SaldoAnterior;
        TotalesBalanComp.cTotalDebitos = t.DebitoMensual;
        TotalesBalanComp.cTotalCreditos = t.CreditoMensual;
        TotalesBalanComp.cTotalSaldoActual = t.Saldo;
        SalidasReporte::BalanceComprobacionExcel(campos_);
        return;
    }
    rptBalComprob report;
    report.cSaldoAnterior = t.SaldoAnterior;
    report.cSldoDebitos = t.DebitoMensual;
    report.cSaldoCreditos = t.CreditoMensual;
    report.cSaldoActual = t.Saldo;
    report.setDataSource(deConta().rsBalanceComprob());
    report.setOrientation(PageOrientation::Portrait);
    report.Show();
}

std::optional<frmReportes::MesYNivel> frmReportes::mesYNivelEstado()
{
    // The checks run in a fixed order (month and year, then level, then the period bounds) and the
    // first failure stops with its own message.
    const QDate primerDia = ChequeosReporte::PrimerDiaMes(campos_.txtMes, campos_.txtAno);
    if (!primerDia.isValid()) {
        MsgBox(kMesAnioEstado);
        return std::nullopt;
    }
    const ChequeosReporte::NumeroInicial nivel(campos_.txtCuenta);
    // Unlike the trial balance, a level below one is refused here.
    if (nivel.menorQueUno()) {
        MsgBox(kNivelMenorDeUno);
        return std::nullopt;
    }
    if (!dentroDelPeriodo(primerDia, kAnteriorEstado, kPosteriorEstado))
        return std::nullopt;
    return MesYNivel{primerDia, nivel.nivel()};
}

void frmReportes::ReporteBalanceGeneral()
{
    const std::optional<MesYNivel> m = mesYNivelEstado();
    if (!m)
        return;
    if (salidaExcel())
        SalidasReporte::BalanceGeneralExcel(m->primerDia, m->nivel);
    else
        SalidasReporte::BalanceGeneralImpreso(m->primerDia, m->nivel);
}

void frmReportes::ReporteEstadoResultado()
{
    const std::optional<MesYNivel> m = mesYNivelEstado();
    if (!m)
        return;
    if (salidaExcel())
        SalidasReporte::EstadoResultadoExcel(m->primerDia, m->nivel);
    else
        SalidasReporte::EstadoResultadoImpreso(m->primerDia, m->nivel);
}

void frmReportes::ReporteOrigenDestinoFondos()
{
    const QDate primerDia = ChequeosReporte::PrimerDiaMes(campos_.txtMes.trimmed(), campos_.txtAno.trimmed());
    if (!primerDia.isValid()) {
        MsgBox(kPeriodoIncorrecto);
        return;
    }
    // Adding one month and subtracting one day gives the last day of the month, for example the
    // 30th for a 30-day month.
    const QDate ultimoDia = primerDia.addMonths(1).addDays(-1);
    const std::optional<ChequeosReporte::Limites> limites = dentroDelPeriodo(primerDia, kAnteriorFondos, kPosteriorFondos);
    if (!limites)
        return;
    // This is true only when the requested month is the month currently in process.
    const bool mesEnProceso = limites->mesActivoInicio == primerDia;
    const QString periodo = ChequeosReporte::TextoPeriodoFondos(ultimoDia, limites->mesActivoInicio);
    // The fund is read live from the widget, not from campos_. An empty field means all funds,
    // while blanks pass as a fund code.
    const QString fondo = txtFondo->text();
    SalidasReporte::OrigenDestinoFondosImpreso(periodo, fondo.isEmpty() ? std::nullopt : std::optional<QString>(fondo),
                                               primerDia, ultimoDia, mesEnProceso);
}

void frmReportes::ReporteCatalogo()
{
    if (campos_.DCTexto.isEmpty())
        return;
    Recordset& rs = deConta().rsVistaCatTipo();
    if (rs.State())
        rs.Close();
    // The account type is stored as a number in the chart.
    deConta().VistaCatTipo({campos_.DCValor.toString().trimmed().toInt()});
    rptCatalogo report;
    report.sTipoCuenta = campos_.DCTexto;
    report.setOrientation(PageOrientation::Portrait);
    report.Show();
    // The selection is cleared so the next catalogue run needs a new choice.
    DC->setCurrentIndex(-1);
}

void frmReportes::ReporteRazonesFinancieras()
{
    // Invalid dates end silently, without a message.
    if (!datesValid())
        return;
    SalidasReporte::RazonesFinancierasImpreso(
        campos_.FechaDesde(), campos_.FechaHasta(),
        QStringLiteral("Período del ") + campos_.txtFechaDesde + QStringLiteral(" al ") + campos_.txtFechaHasta);
}

void frmReportes::ReporteLibroDiario()
{
    if (!datesValid()) {
        MsgBox(kFechaInvalida);
        return;
    }
    const QDate desde = campos_.FechaDesde();
    const QDate hasta = campos_.FechaHasta();
    // The presence of lines is checked before either output, so an empty book shows the no-records
    // message.
    if (!RprLibroDiario23::HayLineas(deConta().ConConta, desde, hasta)) {
        MsgBox(kSinRegistros);
        return;
    }
    if (salidaExcel())
        SalidasReporte::LibroDiarioExcel(campos_, desde, hasta);
    else
        SalidasReporte::LibroDiarioImpreso(campos_);
}

void frmReportes::ReporteLibroMayor()
{
    // The account is the book's own business: it reads it from the fields.
    if (!datesValid()) {
        MsgBox(kFechaInvalida);
        return;
    }
    if (salidaExcel())
        SalidasReporte::LibroMayorExcel(campos_, campos_.FechaDesde(), campos_.FechaHasta());
    else
        SalidasReporte::LibroMayorImpreso(campos_);
}

// Closes through the shell's window handling rather than QWidget::close.
void frmReportes::btnSalir_Click() { closeChildWindow(this); }
