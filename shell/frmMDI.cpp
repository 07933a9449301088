/*
 * Builds the main window: an MDI area for the child windows, plus menus, toolbar and status panels
 * built from constant tables. Every menu item and toolbar button either shows a registered window
 * or sets up and shows the shared report window. The login calls showAndLoad, which runs
 * Form_Load's start-up checks for pending transfers and unbalanced entries before the window is
 * maximized. applyLevel then enables the parts the user's level allows. Closes of child windows
 * pass through eventFilter, which asks before work is lost, and closing this window closes every
 * child and ends the program.
 */
#include "frmMDI.h"

#include "DeConta.h"
#include "Inicio.h"
#include "ModConta.h"
#include "Ventanas.h"
#include "catalog/RetornoSeleccion.h"
#include "frmSplashVELKO.h"
#include "platform/forms/Forms.h"
#include "platform/forms/MessageBox.h"
#include "platform/forms/UnsavedWork.h"
#include "platform/forms/WindowRegistry.h"
#include "statements/rptNotasEstados.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHostInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QNetworkInterface>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <functional>

// The letterPaper flag of a menu or toolbar row picks which of these two captions the report
// window's lblPaper shows.
const QString frmMDI::kPaperPortrait = QStringLiteral("Papel tamaño carta, Posición Vertical");
const QString frmMDI::kPaperLetter = QStringLiteral("Papel Tamaño Carta, Posicion Vertical");

namespace {
// The one main window reached through instance(). As a QPointer it becomes null if the window is
// deleted before the destructor clears it.
QPointer<frmMDI> current;

// One row of the menu tree as designed. A row with an empty caption opens a
// top-level menu; "-" is a separator; a submenu row is followed by its
// items (depth 2). What the item does is given by `window` (shows that
// child window) or by the report fields.
struct MenuRow {
    int depth;               // 0 top-level menu, 1 item, 2 item of a submenu
    const char* name;
    const char* caption;
    bool visible = true;
    bool enabled = true;
    const char* window = nullptr;
    int kind = 0;            // report kind of the report window
    const char* title = nullptr;
    bool letterPaper = false;
    int salida = -1;         // 0/1 written to the output mode first; -1 leaves it
};

// The rows are read in order. A depth-1 row opens a submenu when it names no window, has no report
// kind and is neither "-" nor one of ImporPar, mnuCloseModule and mnuMayores. Each depth-2 row
// that follows goes into that submenu. Rows that start hidden or disabled are turned on by
// applyLevel.
const MenuRow kMenus[] = {
    {0, "mnuProcesos", "&Procesos", true, false},
    {1, "mnuPartida", "Ingreso de Partidas Contables", true, true, "frmPartida"},
    {1, "mnuSep3", "-"},
    {1, "mnuMayorizar", "Mayorizar Movimientos Pendientes", false, false, "frmMayorizar"},
    {1, "mnuDesmayoriza", "Reversar Mayorización", false, false, "frmDesmayoriza"},
    {1, "mnuOtrosModulos", "Generacion de Asientos desde Otros Modulos", false, true},
    {2, "mnuTranFromTes", "Transferir Movimiento Diario de Tesoreria", false, true, "frmImpFromTes22"},
    {2, "mnuTranFromPres", "Transferir Movimientos desde Presupuesto", true, true, "frmImpFromPres"},
    {1, "mnuSep4", "-", false},
    {1, "mnuCierreMensual", "Proceso de Cierre Mensual", false, true, "frmCierreMes"},
    {1, "mnuCierreAnual", "Proceso de Cierre Anual", false, true, "frmCierreAnual"},
    {1, "mnuReversion", "Reversión de Cierres", false, true, "frmReversion"},
    {1, "Cs", "-"},
    {1, "CmdCH", "Arqueo de Caja Chica", true, true, "FrmCajaChica"},
    {1, "Cfv", "-"},
    {1, "CdF", "Control de Financiamiento", true, true, "FrmCTrlDG"},
    {1, "CmdInv", "Control de Bienes", true, true, "FrmInventario"},
    {1, "Div", "-"},
    {1, "ImporPar", "Importar Partidas"},
    {1, "l1", "-"},

    {0, "mnuConsultas", "&Consultas", true, false},
    {1, "mnuMovPendientes", "Movimientos Pendientes de Mayorizar", false, false, "frmTransPend"},
    {1, "mnuTransacRealizadas", "Movimientos por Cuenta", true, true, "frmTransCuenta"},
    {1, "mnuSaldoxCuenta", "Consulta de Saldos", true, true, "frmConsultaSaldo"},
    {1, "mnuBalazaComprobacion", "Balance de Comprobacion", true, true, "frmBalComprob"},
    {1, "mnuEstResAcum", "Estado de Resultado", true, true, "frmEstResAcum"},
    {1, "mnuBalanceGen", "Balance General", true, true, "frmBalGerAcum"},

    {0, "mnuReportes", "&Reportes", true, true},
    {1, "mnuRepPartida", "Partidas Registradas"},
    {2, "mnuRepPartidas", "A Impresora", true, true, nullptr, 1, "Partidas Registradas", false, 0},
    {2, "mnuRepPartidasEX", "A Excel", true, true, nullptr, 1, "Partidas Registradas", false, 1},
    {1, "mnuRepMovPend", "Movimientos Pendientes de Mayorizar", false, false, nullptr, 2,
     "Movimientos Pendientes de Mayorizar"},
    {1, "mnuRepTransRealizadas", "Movimiento por Cuenta", true, true, nullptr, 3, "Movimiento por Cuenta"},
    {1, "mnuMayores", "Notas a Estados Financieros", true, true},
    {1, "mnurptAuxiliares", "Auxiliares", true, true, nullptr, 5, "Auxiliares"},
    {1, "mnuIngGasto", "Origen y Destino de Fondos", true, true, nullptr, 9, "Origen y Destino de Fondos", true},
    {1, "mnuSep5", "-"},
    {1, "CmdDiari", "Libro Diario"},
    {2, "CmdDiario", "A Impresora", true, true, nullptr, 40, "Libro Diario", false, 0},
    {2, "CmdDiarioEx", "A Excel", true, true, nullptr, 40, "Libro Diario", false, 1},
    {1, "CmdMayo", "Libro Mayor"},
    {2, "CmdMayor", "A Impresora", true, true, nullptr, 41, "Libro Mayor", false, 0},
    {2, "CmdMayorEx", "A Excel", true, true, nullptr, 41, "Libro Mayor", false, 1},
    {1, "sep", "-"},
    {1, "mnuRepBalaceCom", "Balance de Comprobacion"},
    {2, "mnuRepBalaceComp", "A Impresora", true, true, nullptr, 6, "Balance de Comprobación", false, 0},
    {2, "mnuRepBalaceCompEX", "A Excel", true, true, nullptr, 6, "Balance de Comprobación", false, 1},
    {1, "mnuBalanceGenera", "Balance General"},
    {2, "mnuBalanceGeneral", "A Impresora", true, true, nullptr, 7, "Balance General", true, 0},
    {2, "mnuBalanceGeneralEx", "A Excel", true, true, nullptr, 7, "Balance General", true, 1},
    {1, "mnuEstadoResAcu", "Estado de Resultado"},
    {2, "mnuEstadoResAcum", "A Impresora", true, true, nullptr, 8, "Estado de Resultado", true, 0},
    {2, "mnuEstadoResAcumEx", "A Excel", true, true, nullptr, 8, "Estado de Resultado", true, 1},
    {1, "mnuRazFin", "Razones Financieras", true, true, nullptr, 11, "Razones Financieras"},
    {1, "mnuSep2", "-"},
    {1, "mnuRepCat", "Catalogo de Cuentas", true, true, nullptr, 10, "Catalogo de Cuentas"},

    {0, "mnuMantenimiento", "&Mantenimiento", true, false},
    {1, "mnuCatalogo", "Catalogo de Cuentas Contables", true, true, "frmCuentas"},
    {1, "mnuDocumentos", "Tipos de Documentos", true, true, "frmTipoDoc"},
    {1, "mnuTiposCuenta", "Tipos de Cuenta", true, true, "frmTiposCuenta"},
    {1, "mnuNivCta", "Ordenamiento de Niveles de Cuenta", true, true, "frmCalculeNivelCta"},
    {1, "mnuMoneda", "Monedas", false, true, "frmMoneda"},
    {1, "mnuTasaCambio", "Tasas de Cambio de Monedas", false, true, "frmTasaCambio"},
    {1, "mnuSep6", "-"},
    {1, "mnuParametro", "Parametros", true, false, "frmParametros"},
    {1, "MnuInt", "Interes Control de Financiamiento", true, true, "FrmInteres"},
    {1, "CBanco", "Cuentas Banco y Caja", true, true, "FrmCajaBanco"},
    {1, "CdAnio", "Cuentas Contables por año", true, true, "FrmIng"},

    {0, "mnuSalir", "&Salir", true, true},
    {1, "mnuCloseModule", "Cerrar Modulo"},
};

// One toolbar button. A row with no tip is a separator. A button with a window shows that window;
// otherwise it asks for report `kind` with `title`.
struct ToolRow {
    const char* tip;
    const char* window;
    int kind;
    const char* title;
    bool letterPaper;
    QStyle::StandardPixmap icon;
};

// Indexes are 1-based when handled: button 3 is the separator, and applyLevel refers to the others
// by number.
const ToolRow kTools[8] = {
    {"Catalogo de Cuentas", "frmListaCat", 0, nullptr, false, QStyle::SP_FileDialogListView},
    {"Ingreso de partidas", "frmPartida", 0, nullptr, false, QStyle::SP_FileDialogNewFolder},
    {nullptr, nullptr, 0, nullptr, false, QStyle::SP_CustomBase},
    {"Reporte de partidas", nullptr, 1, "Partidas", false, QStyle::SP_FileDialogDetailedView},
    {"Transacciones por cuenta", nullptr, 3, "Transacciones por Cuenta", false, QStyle::SP_FileDialogContentsView},
    {"Balance de comprobacion", nullptr, 6, "Balance de Comprobación", false, QStyle::SP_DialogApplyButton},
    {"Estado de resultado", nullptr, 8, "Estado de Resultados", true, QStyle::SP_ArrowUp},
    // An icon drawn in full colour: a greyish one reads as a disabled button.
    {"Balance General", nullptr, 7, "Balance General", true, QStyle::SP_FileDialogInfoView},
};

// Status panel widths in twips; the fourth panel later shows the database name.
const int kPanelWidths[5] = {5292, 2540, 2540, 2540, 3881};
} // namespace

frmMDI::frmMDI(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMDI"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("VELKO - Contabilidad General"));
    setWindowIcon(programIcon());
    area_ = new QMdiArea(this);
    area_->setObjectName(QStringLiteral("mdiArea"));
    // The MDI area's background colour matches the credits window's.
    area_->setBackground(bgrColor(0x00FFE7E3));
    // Closing a child activates the one that was active before it (the window
    // that opened the account list then takes the picked code).
    area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(area_);
    // Each child that becomes active is told so through notifyActivated; a null sub-window, when
    // the area loses its active child, is ignored.
    connect(area_, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* sub) {
        if (sub)
            notifyActivated(sub->widget());
    });
    buildMenus();
    buildToolbar();
    buildStatusBar();
    // current is set before the windows are registered and the host is installed, so the host
    // lambda finds this window.
    current = this;
    registerWindows();
    // The host looks up the main window on every call: while one exists, shown windows become its
    // children, and otherwise they open as top-level windows.
    WindowRegistry::instance().setHost([](QWidget* w) {
        if (frmMDI* mdi = frmMDI::instance())
            mdi->addChild(w);
        else
            w->show();
    });
}

frmMDI::~frmMDI()
{
    // The pointer is cleared only if it still points here, so an older window's destructor cannot
    // clear a newer one.
    if (current == this)
        current = nullptr;
}

frmMDI* frmMDI::instance() { return current; }

// Each child is put in a fixed-size sub-window with a title bar and, by default, no close or
// minimise button. For example, a child with closeBox true and minButton false gets a close button
// and keeps its system menu, and is still centred by placeWindow. The sub-window is deleted on
// close, and its closes pass through eventFilter.
QMdiSubWindow* frmMDI::addChild(QWidget* child)
{
    // Child windows keep the size they were designed with and close only
    // through their own buttons.
    // A window may ask for a close box with its property "closeBox".
    Qt::WindowFlags flags = Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint;
    if (child->property("closeBox").toBool())
        flags |= Qt::WindowCloseButtonHint;
    // ... and for a minimise button with its property "minButton".
    if (child->property("minButton").toBool())
        flags |= Qt::WindowMinimizeButtonHint;
    QMdiSubWindow* sub = area_->addSubWindow(child, flags);
    // A fixed-size frame gets a system menu, and with it a close button,
    // that a window without a control box must not have.
    if (!child->property("closeBox").toBool())
        sub->overrideWindowFlags(sub->windowFlags() & ~Qt::WindowSystemMenuHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(this);
    sub->setWindowIcon(programIcon());
    // The child is shown before adjustSize, so the frame takes the child's designed size.
    child->show();
    sub->adjustSize();
    // ... and may keep the place the area gives it with "uncentred".
    if (!child->property("uncentred").toBool())
        placeWindow(child);
    sub->show();
    // Activation triggers subWindowActivated, so notifyActivated reaches the new child.
    area_->setActiveSubWindow(sub);
    return sub;
}

void frmMDI::buildMenus()
{
    QMenu* top = nullptr;
    QMenu* sub = nullptr;
    // `top` and `sub` carry the menu being filled from row to row; a new top-level row resets
    // `sub`.
    for (const MenuRow& r : kMenus) {
        const QString name = QString::fromLatin1(r.name);
        const QString caption = QString::fromUtf8(r.caption);
        if (r.depth == 0) {
            top = menuBar()->addMenu(caption);
            top->setObjectName(name);
            // The menu action gets the same name, so applyLevel can reach a top-level menu either
            // by its QMenu or through its action.
            top->menuAction()->setObjectName(name);
            top->menuAction()->setEnabled(r.enabled);
            top->menuAction()->setVisible(r.visible);
            sub = nullptr;
            continue;
        }
        QMenu* into = r.depth == 2 ? sub : top;
        QAction* a = nullptr;
        const bool hasSubmenu = !r.window && r.kind == 0 && r.depth == 1 && caption != QLatin1String("-")
                                && name != QLatin1String("ImporPar") && name != QLatin1String("mnuCloseModule")
                                && name != QLatin1String("mnuMayores");
        if (caption == QLatin1String("-")) {
            a = into->addSeparator();
        } else if (hasSubmenu) {
            sub = into->addMenu(caption);
            sub->setObjectName(name);
            a = sub->menuAction();
        } else {
            a = into->addAction(caption);
        }
        a->setObjectName(name);
        a->setVisible(r.visible);
        a->setEnabled(r.enabled);
        // The three named items are tied to their own handlers, "Cerrar Modulo" to closing this
        // window. A row with both a window and a report kind would only show the window.
        if (name == QLatin1String("ImporPar")) {
            connect(a, &QAction::triggered, this, &frmMDI::ImporPar_Click);
        } else if (name == QLatin1String("mnuMayores")) {
            connect(a, &QAction::triggered, this, &frmMDI::mnuMayores_Click);
        } else if (name == QLatin1String("mnuCloseModule")) {
            connect(a, &QAction::triggered, this, &QWidget::close);
        } else if (r.window) {
            const QString window = QString::fromLatin1(r.window);
            connect(a, &QAction::triggered, this, [this, window] { showWindow(window); });
        } else if (r.kind) {
            // The row is copied into the lambda. For example, mnuRepPartidasEX asks for kind 1,
            // "Partidas Registradas", kPaperPortrait and output mode 1.
            const MenuRow row = r;
            connect(a, &QAction::triggered, this, [this, row] {
                reportRequest(row.kind, QString::fromUtf8(row.title), row.letterPaper ? kPaperLetter : kPaperPortrait,
                              row.salida);
            });
        }
    }
}

void frmMDI::buildToolbar()
{
    Toolbar1 = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setMovable(false);
    // Buttons start disabled until applyLevel enables them. The separator's action is also
    // connected, and Toolbar1_ButtonClick ignores index 3.
    for (int i = 0; i < 8; ++i) {
        const ToolRow& t = kTools[i];
        QAction* a = nullptr;
        if (!t.tip) {
            a = Toolbar1->addSeparator();
        } else {
            a = Toolbar1->addAction(style()->standardIcon(t.icon), QString::fromUtf8(t.tip));
            a->setToolTip(QString::fromUtf8(t.tip));
            a->setEnabled(false);
        }
        a->setObjectName(QStringLiteral("Toolbar1_%1").arg(i + 1));
        const int index = i + 1;
        // The 1-based index is captured, the same numbering toolButton and applyLevel use.
        connect(a, &QAction::triggered, this, [this, index] { Toolbar1_ButtonClick(index); });
        buttons_ << a;
    }
}

void frmMDI::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const QStringList design = {QString(), QString(), QString(), QStringLiteral("Base Datos:"),
                                QStringLiteral("Mod. 07-ENE-2020")};
    // Panels are 1-based in panelText and setPanelText, so panel 4 is design[3].
    for (int i = 0; i < 5; ++i) {
        auto* l = new QLabel(design[i], bar);
        l->setObjectName(QStringLiteral("Panel%1").arg(i + 1));
        l->setFixedWidth(twipsToPixels(kPanelWidths[i]));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        bar->addWidget(l);
        panels_ << l;
    }
}

QAction* frmMDI::item(const QString& name) const { return findChild<QAction*>(name); }
QMenu* frmMDI::menu(const QString& name) const { return findChild<QMenu*>(name); }
// QList::value returns nullptr outside the list, so any index other than 1 to 8 gives nullptr.
QAction* frmMDI::toolButton(int index) const { return buttons_.value(index - 1); }
QString frmMDI::panelText(int panel) const { return panels_.value(panel - 1) ? panels_[panel - 1]->text() : QString(); }

void frmMDI::setPanelText(int panel, const QString& text)
{
    if (QLabel* l = panels_.value(panel - 1))
        l->setText(text);
}

void frmMDI::Toolbar1_ButtonClick(int index)
{
    // Indexes outside 1 to 8, and the separator at 3, do nothing.
    if (index < 1 || index > 8 || index == 3)
        return;
    const ToolRow& t = kTools[index - 1];
    // The account list hands its pick to the box that had the focus.
    if (index == 1)
        Retorno::recuerdaControl(QApplication::focusWidget());
    if (t.window)
        showWindow(QString::fromLatin1(t.window));
    else
        reportRequest(t.kind, QString::fromUtf8(t.title), t.letterPaper ? kPaperLetter : kPaperPortrait);
}

void frmMDI::showWindow(const QString& name)
{
    // A database error raised while the window opens is shown as a message and goes no further.
    try {
        WindowRegistry::instance().show(name);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmMDI::reportRequest(int kind, const QString& title, const QString& paper, int salidaExcel)
{
    // A negative value leaves the output mode as it was, so toolbar reports keep whichever mode
    // was chosen last.
    if (salidaExcel >= 0)
        ParametrosReporte.iSalidaExcel = qint16(salidaExcel);
    // The last request is kept in lastRequest_ before the report window is loaded.
    lastRequest_ = {kind, title, paper};
    WindowRegistry& reg = WindowRegistry::instance();
    try {
        // The report window is set up before it is shown; an open one is
        // re-targeted and keeps what the user typed in its other fields.
        if (QWidget* w = reg.load(QStringLiteral("frmReportes"))) {
            w->setProperty("iFlag", kind);
            if (auto* l = w->findChild<QLabel*>(QStringLiteral("lblReportTitle")))
                l->setText(title);
            if (auto* l = w->findChild<QLabel*>(QStringLiteral("lblPaper")))
                l->setText(paper);
        }
        reg.show(QStringLiteral("frmReportes"));
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmMDI::applyLevel(int level)
{
    level_ = level;
    auto enableMenu = [this](const char* name) {
        if (QMenu* m = menu(QLatin1String(name)))
            m->menuAction()->setEnabled(true);
    };
    auto showItem = [this](const char* name) {
        if (QAction* a = item(QLatin1String(name)))
            a->setVisible(true);
    };
    auto enableButtons = [this](std::initializer_list<int> indexes) {
        for (int i : indexes)
            buttons_[i - 1]->setEnabled(true);
    };
    // Levels 0 and 1 enable everything, parameters and both closings included, and only level 1
    // also shows "Reversión de Cierres". Level 2 enables the four menus and every button, but not
    // those items. Level 3 enables only queries, reports and the report buttons 4 to 8. Any other
    // level changes nothing and leaves only level_ set.
    switch (level) {
    case 0:
    case 1:
        for (const char* m : {"mnuProcesos", "mnuConsultas", "mnuReportes", "mnuMantenimiento"})
            enableMenu(m);
        item(QStringLiteral("mnuParametro"))->setEnabled(true);
        showItem("mnuCierreAnual");
        showItem("mnuCierreMensual");
        if (level == 1)
            showItem("mnuReversion");
        enableButtons({1, 2, 4, 5, 6, 7, 8});
        break;
    case 2:
        for (const char* m : {"mnuProcesos", "mnuConsultas", "mnuReportes", "mnuMantenimiento"})
            enableMenu(m);
        enableButtons({1, 2, 4, 5, 6, 7, 8});
        break;
    case 3:
        enableMenu("mnuConsultas");
        enableMenu("mnuReportes");
        enableButtons({4, 5, 6, 7, 8});
        break;
    default:
        break;
    }
}

namespace {
// Opens a window that deals with pending work, when this program has it.
bool openIfBuilt(const QString& name)
{
    // When no window is registered under the name, the request is only noted and the caller counts
    // nothing as opened.
    WindowRegistry& reg = WindowRegistry::instance();
    if (!reg.has(name)) {
        reg.noteRequest(name);
        return false;
    }
    // Once a transfer window is opening, an error of its own load is shown
    // and the main window's load goes on.
    try {
        reg.show(name);
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
    // true even when showing failed, since the window was one the program has.
    return true;
}

// Closes the shared parameter recordset if it is open and reads ParametroCont again, so callers
// see current values.
Recordset& reopenParameters()
{
    Recordset& par = deConta().rsTablaParametroCont();
    if (par.State())
        par.Close();
    par.Open(QStringLiteral("SELECT * FROM ParametroCont"));
    return par;
}

// Every check reuses the shared rsBalanceComprob recordset, so each call replaces the rows of the
// one before.
Recordset& reopenScratch(const QString& sql, const QVariantList& params)
{
    Recordset& rs = deConta().rsBalanceComprob();
    if (rs.State())
        rs.Close();
    rs.Open(sql, params);
    return rs;
}
} // namespace

namespace {
// Whether a check's query finds pending work. A query that fails is shown
// (or handed back in `fallo`) and counts as nothing found: a failure must
// never open a window.
bool hayPendientes(const std::function<Recordset&()>& consulta, QString* fallo = nullptr)
{
    try {
        // Pending work means the query returned at least one row.
        return !consulta().isEOF();
    } catch (const DbError& e) {
        if (fallo)
            *fallo = e.description().isEmpty() ? QStringLiteral("Error") : e.description();
        else
            MsgBox(e.description());
        return false;
    }
}
} // namespace

// Both of these checks read the month from the parameter record's MesActivoInicio and
// MesActivoFin, and open their transfer window only when rows are found. They return true only
// when a window was opened.
bool frmMDI::RevisaRecibosPendientes(Recordset& par, QString* fallo)
{
    // Valid receipts of the month not yet sent, whose income code maps to an
    // account of the chart and has its surcharge type.
    const bool pendientes = hayPendientes([&]() -> Recordset& {
        return reopenScratch(QStringLiteral(
            "SELECT Recibo.NumRecibo, Recibo.FechaRecibo, ReciboDet.CtaIngreso, Catalogo.NombreCta, CuentaIngreso_A.Tipo, "
            "CuentaIngreso.CtaContable, Recibo.DescRecibo, ReciboDet.ValorUnitReciboDet AS Credito, "
            "ReciboDet.ValorUnitReciboDet AS Debito, ReciboDet.Recargo, ReciboDet.Interes "
            "FROM Recibo INNER JOIN ReciboDet ON Recibo.NumRecibo = ReciboDet.NumRecibo "
            "INNER JOIN CuentaIngreso ON ReciboDet.CtaIngreso = CuentaIngreso.CtaIngreso "
            "INNER JOIN Catalogo ON CuentaIngreso.CtaContable = Catalogo.CtaContable "
            "INNER JOIN CuentaIngreso_A ON CuentaIngreso.CtaIngreso = CuentaIngreso_A.CtaIngreso "
            "WHERE Recibo.ReciboAnulado = 0 AND Recibo.SentToCont = 0 AND Recibo.FechaRecibo BETWEEN ? AND ? "
            "ORDER BY ReciboDet.NumRecibo"),
            {par.date(QStringLiteral("MesActivoInicio")), par.date(QStringLiteral("MesActivoFin"))});
    }, fallo);
    // openIfBuilt runs only when rows were found; a failed query returns false before any window
    // is looked for.
    return pendientes && openIfBuilt(QStringLiteral("frmImpFromTes"));
}

bool frmMDI::RevisaChequesPendientes(Recordset& par, QString* fallo)
{
    // Cheque payments of the month not yet sent that have at least one line.
    const bool pendientes = hayPendientes([&]() -> Recordset& {
        return reopenScratch(QStringLiteral(
            "Select *, CtaEgreso, AmpliaPresEg, CtaEgreso as CtaContable, AmpliaPresEg as Debito, "
            "AmpliaPresEg as Credito, AmpliaPresEg as Seq from MovPresEgEnc A, MovPresEgDet B "
            "where FechaMovPresEg between ? and ? and TipoMovPresEg = 'CK' and B.SeqMovPresEg = A.SeqMovPresEg "
            "and SentToCont = 0 order by FechaMovPresEg"),
            {par.date(QStringLiteral("MesActivoInicio")), par.date(QStringLiteral("MesActivoFin"))});
    }, fallo);
    return pendientes && openIfBuilt(QStringLiteral("frmImpFromPres22"));
}

bool frmMDI::RevisaPartidasDescuadradas(QString* fallo)
{
    // Entries of the year in process whose lines do not balance, each entry
    // on its own so that two unbalanced entries can never offset each other.
    // Debits and credits are summed apart and compared exactly: an amount
    // stored as text is refused by the exact sum, naming its line, never
    // read by SQLite's arithmetic as its first digits.
    Recordset result;
    const bool pendientes = hayPendientes([&]() -> Recordset& {
        // The year comes from PeriodoActivo, which Form_Load and ImporPar_Click set from
        // MesActivoInicio before they check.
        const int year = PeriodoActivo.iAnioActivo;
        result = deConta().ConConta.Execute(QStringLiteral(
            "SELECT Partida.PartSequencial, Partida.FechaPartida, Partida.NumPartida, Partida.NumDocumento "
            "FROM Partida INNER JOIN Transaccion ON Partida.PartSequencial = Transaccion.PartSequencial "
            "WHERE Partida.FechaPartida BETWEEN ? AND ? "
            "GROUP BY Partida.PartSequencial, Partida.FechaPartida, Partida.NumPartida, Partida.NumDocumento "
            "HAVING SUM(Transaccion.Debito) <> SUM(Transaccion.Credito) ORDER BY Partida.NumPartida"),
            {QDate(year, 1, 1), QDate(year, 12, 31)});
        return result;
    }, fallo);
    return pendientes && openIfBuilt(QStringLiteral("FrmDescua"));
}

void frmMDI::Form_Load()
{
    DeConta& de = deConta();
    ModConta::MuestraMesEnProceso();
    // The banner is shown only when byModuloEnUso is 0.
    if (DatosEmpresa.byModuloEnUso == 0) {
        auto* banner = new frmSplashVELKO(this);
        banner->show();
    }
    Recordset& tarvo = de.rsParamTarvo();
    if (tarvo.State())
        tarvo.Close();
    tarvo.Open(QStringLiteral("select * from ParamTarvo"));
    // Status panel 4 shows the name of the default database.
    setPanelText(4, de.ContaCon.DefaultDatabase());
    Recordset* par = &reopenParameters();
    PeriodoActivo.iAnioActivo = qint16(par->date(QStringLiteral("MesActivoInicio")).year());

    // Once a transfer has run, a later failure must not undo the load: it is
    // skipped and the load goes on.
    bool skipErrors = RevisaRecibosPendientes(*par);
    auto step = [&](const std::function<void()>& f) {
        try {
            f();
        } catch (const DbError&) {
            if (!skipErrors)
                throw;
        }
    };
    step([&] { par = &reopenParameters(); });
    // skipErrors stays true once set, and also becomes true when the cheques window opens.
    step([&] { skipErrors = RevisaChequesPendientes(*par) || skipErrors; });
    step([&] { RevisaPartidasDescuadradas(); });
    step([&] {
        // The workstation's address and name for the audit rows.
        QString ip = QStringLiteral("127.0.0.1");
        // The first non-loopback IPv4 address is used; with none, the loopback address stays.
        for (const QHostAddress& a : QNetworkInterface::allAddresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback()) {
                ip = a.toString();
                break;
            }
        }
        SesionUsuario.vDirIp = ip;
        SesionUsuario.vComputadora = QHostInfo::localHostName();
    });
    step([&] {
        Recordset& bit = de.rsBitacora();
        if (bit.State())
            bit.Close();
        // The audit table is opened with at most one row.
        bit.Open(QStringLiteral("Select * from Bitacora limit 1"));
    });
}

void frmMDI::showAndLoad()
{
    // Maximized; sized to the screen as well for desktops that do not
    // maximize windows themselves.
    auto show = [this] {
        if (const QScreen* s = screen())
            setGeometry(s->availableGeometry());
        showMaximized();
    };
    // The window is shown even when the load throws, and the error is then passed on to the
    // caller.
    try {
        Form_Load();
    } catch (...) {
        show();
        throw;
    }
    show();
}

void frmMDI::ImporPar_Click()
{
    try {
        // Runs the same two transfer checks as Form_Load. A database error after the receipts
        // window opened is dropped; any other one is shown.
        Recordset* par = &reopenParameters();
        PeriodoActivo.iAnioActivo = qint16(par->date(QStringLiteral("MesActivoInicio")).year());
        const bool opened = RevisaRecibosPendientes(*par);
        try {
            par = &reopenParameters();
            RevisaChequesPendientes(*par);
        } catch (const DbError&) {
            if (!opened)
                throw;
        }
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

QStringList frmMDI::windowsWithUnsavedWork() const
{
    QStringList names;
    // Names are taken in the area's order; a window counts only if it implements UnsavedWork and
    // reports unsaved work.
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        // A window closed a moment ago lingers hidden until it is deleted.
        if (sub->isHidden())
            continue;
        const auto* work = dynamic_cast<const UnsavedWork*>(sub->widget());
        if (work && work->hasUnsavedWork())
            names << unsavedWorkName(sub->widget());
    }
    return names;
}

bool frmMDI::eventFilter(QObject* watched, QEvent* e)
{
    // While the module closes, sub-windows close without a question, since closeEvent has already
    // asked for all of them at once.
    if (e->type() == QEvent::Close && !closingModule_) {
        // A close is stopped only when the sub-window holds a widget, the close did not come
        // through closeChildWindow, and the user refuses confirmCloseWindow.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(watched); sub && sub->widget() &&
                                                              !closingChildWindow(sub->widget()) &&
                                                              !confirmCloseWindow(sub->widget())) {
            e->ignore();
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmMDI::closeEvent(QCloseEvent* e)
{
    // Closing the module closes every window: an entry being typed or
    // modified, or values typed and not saved, would be lost without a word.
    const QStringList conTrabajo = windowsWithUnsavedWork();
    // One question lists every window with unsaved work; a refusal keeps the module and all its
    // windows open.
    if (!conTrabajo.isEmpty() &&
        !confirmDiscard(conTrabajo, QStringLiteral("cierra el módulo"), QStringLiteral("cerrar el módulo"))) {
        e->ignore();
        return;
    }
    // The flag is set only around closeAllSubWindows, so eventFilter lets each child close without
    // asking again.
    closingModule_ = true;
    area_->closeAllSubWindows();
    closingModule_ = false;
    e->accept();
    // With the main window gone the program ends.
    Inicio::TerminaPrograma();
}

void frmMDI::mnuMayores_Click()
{
    try {
        // The notes report is shown through rptNotasEstados, and any database error it raises is
        // shown as a message.
        rptNotasEstados::Muestra();
    } catch (const DbError& e) {
        MsgBox(e.description());
    }
}

void frmMDI::MuestraEstResMes() { showWindow(QStringLiteral("frmEstResMes")); }
