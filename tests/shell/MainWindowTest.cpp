/*
 * Exercises the main window directly: the status bar after the load, how a user level enables
 * menus, items and toolbar buttons, which report each menu item or toolbar button requests, how
 * child windows open and are reactivated, and which import windows the load asks for when work is
 * pending. MainWindowDb seeds the demo with March 2026 in process and shows and loads one main
 * window per test. Its teardown closes that window, flushes deferred deletes and clears the
 * registry's list of requested windows, so each test reads only its own requests. PendingWorkDb
 * instead seeds a database per case and builds its window inside the test.
 */
#include "DbFixture.h"

#include "platform/forms/Forms.h"

#include "platform/forms/WindowRegistry.h"
#include "shell/Inicio.h"
#include "shell/frmLogon.h"
#include "shell/frmMDI.h"
#include "shell/ModConta.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <functional>

class MainWindowDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
        mdi = new frmMDI;
        // showAndLoad both shows the window and runs its load, so each test starts with the panels
        // written and the period read.
        mdi->showAndLoad();
    }
    void TearDown() override
    {
        mdi->close();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The registry keeps every requested window name; clearing it keeps one test's requests
        // out of the next.
        WindowRegistry::instance().clearRequested();
        DbTest::TearDown();
    }
    // A menu's enabled state is read from its menuAction, the entry the menu bar shows.
    bool menuOn(const char* name) { return mdi->menu(QLatin1String(name))->menuAction()->isEnabled(); }
    bool itemShown(const char* name) { return mdi->item(QLatin1String(name))->isVisible(); }
    frmMDI* mdi = nullptr;
};

TEST_F(MainWindowDb, LoadWritesTheStatusBarAndTheYearInProcess)
{
    EXPECT_EQ(mdi->panelText(1), QStringLiteral("Mes en Proceso: Marzo del 2026"));
    // Panel 4 must match the accounting connection's default database and is checked non-empty, so
    // two empty names cannot pass.
    EXPECT_EQ(mdi->panelText(4), deConta().ContaCon.DefaultDatabase());
    EXPECT_FALSE(mdi->panelText(4).isEmpty());
    EXPECT_EQ(mdi->panelText(5), QStringLiteral("Mod. 07-ENE-2020"));
    EXPECT_EQ(PeriodoActivo.iAnioActivo, 2026);
    // The load records the workstation's address and name in the session.
    EXPECT_FALSE(SesionUsuario.vDirIp.toString().isEmpty());
    EXPECT_FALSE(SesionUsuario.vComputadora.toString().isEmpty());
    EXPECT_TRUE(mdi->findChild<QWidget*>("frmSplashVELKO"));

    // The panel follows the parameter row each time it is written, one
    // blank between each word and the next.
    for (const auto& [mes, texto] : {std::pair{QDate(2013, 1, 1), "Mes en Proceso: Enero del 2013"},
                                     std::pair{QDate(2026, 12, 1), "Mes en Proceso: Diciembre del 2026"}}) {
        con().ExecuteAction("UPDATE ParametroCont SET MesActivoInicio = ?", {mes});
        // Called on its own, it rewrites panel 1 of the open main window from the updated row, so
        // each new MesActivoInicio shows at once.
        ModConta::MuestraMesEnProceso();
        EXPECT_EQ(mdi->panelText(1), QString::fromLatin1(texto));
    }
}

TEST_F(MainWindowDb, LevelsEnableMenusItemsAndButtons)
{
    // One row per level: the enabled top menus, whether Parameters is enabled, which closing items
    // are visible and which toolbar buttons are enabled.
    struct Case {
        int level;
        QStringList menus;      // enabled top-level menus besides Salir
        bool parametros;
        QStringList shown;      // closing items made visible
        QList<int> buttons;
    };
    const QStringList four = {"mnuProcesos", "mnuConsultas", "mnuReportes", "mnuMantenimiento"};
    // Button 3 is absent because the loop below skips it.
    const QList<int> all = {1, 2, 4, 5, 6, 7, 8};
    // Levels 0 and 1 differ only in mnuReversion; level 2 loses Parameters and the closings; level
    // 3 keeps queries, reports and buttons 4 to 8; levels 4 and -1 leave reports alone, so the
    // unlisted level -1 gets the smallest set in the table.
    const Case cases[] = {
        {0, four, true, {"mnuCierreMensual", "mnuCierreAnual"}, all},
        {1, four, true, {"mnuCierreMensual", "mnuCierreAnual", "mnuReversion"}, all},
        {2, four, false, {}, all},
        {3, {"mnuConsultas", "mnuReportes"}, false, {}, {4, 5, 6, 7, 8}},
        {4, {"mnuReportes"}, false, {}, {}},
        {-1, {"mnuReportes"}, false, {}, {}},
    };
    for (const Case& k : cases) {
        // A fresh, unloaded window per level shows that applyLevel alone produces the state,
        // starting from the design.
        auto* w = new frmMDI;
        w->applyLevel(k.level);
        for (const QString& m : four)
            EXPECT_EQ(w->menu(m)->menuAction()->isEnabled(), k.menus.contains(m)) << k.level << " " << m.toStdString();
        // Salir stays enabled at every level.
        EXPECT_TRUE(w->menu("mnuSalir")->menuAction()->isEnabled());
        EXPECT_EQ(w->item("mnuParametro")->isEnabled(), k.parametros) << k.level;
        for (const char* i : {"mnuCierreMensual", "mnuCierreAnual", "mnuReversion"})
            EXPECT_EQ(w->item(i)->isVisible(), k.shown.contains(QLatin1String(i))) << k.level << " " << i;
        for (int b = 1; b <= 8; ++b) {
            if (b != 3) {
                EXPECT_EQ(w->toolButton(b)->isEnabled(), k.buttons.contains(b)) << k.level << " button " << b;
            }
        }
        // Items hidden in the design stay hidden whatever the level.
        for (const char* i : {"mnuMayorizar", "mnuDesmayoriza", "mnuSep4", "mnuMovPendientes", "mnuMoneda"})
            EXPECT_FALSE(w->item(i)->isVisible()) << i;
        delete w;
    }
}

TEST_F(MainWindowDb, ReportRequestsHandKindTitleAndPaperAndOnlyPairedItemsSetTheOutput)
{
    // The output flag is still 0 after the fixture's load.
    EXPECT_EQ(ParametrosReporte.iSalidaExcel, 0);
    // action names a menu item to trigger, or is null to press toolbar button number button; kind,
    // title and paper are what lastReportRequest must hold, salida the iSalidaExcel that must
    // follow.
    struct Step { const char* action; int button; int kind; const char* title; bool letter; int salida; };
    // Order matters: toolbar presses leave iSalidaExcel as the last paired item set it, so the
    // second and third steps still see 1 from mnuBalanceGeneralEx, and mnuEstadoResAcum sets it to
    // 0 for the next two.
    const Step steps[] = {
        {"mnuBalanceGeneralEx", 0, 7, "Balance General", true, 1},
        {nullptr, 8, 7, "Balance General", true, 1},         // the toolbar keeps the last output
        {nullptr, 7, 8, "Estado de Resultados", true, 1},
        {"mnuEstadoResAcum", 0, 8, "Estado de Resultado", true, 0},
        {nullptr, 4, 1, "Partidas", false, 0},
        {"mnurptAuxiliares", 0, 5, "Auxiliares", false, 0},
        {"CmdDiarioEx", 0, 40, "Libro Diario", false, 1},
        {"mnuIngGasto", 0, 9, "Origen y Destino de Fondos", true, 1},
        {"mnuRepCat", 0, 10, "Catalogo de Cuentas", false, 1},
    };
    for (const Step& s : steps) {
        boxes.clear();
        if (s.action)
            mdi->item(QLatin1String(s.action))->trigger();
        else
            mdi->Toolbar1_ButtonClick(s.button);
        EXPECT_EQ(mdi->lastReportRequest().kind, s.kind) << s.title;
        EXPECT_EQ(mdi->lastReportRequest().title, QString::fromUtf8(s.title));
        EXPECT_EQ(mdi->lastReportRequest().paper, s.letter ? frmMDI::kPaperLetter : frmMDI::kPaperPortrait);
        EXPECT_EQ(ParametrosReporte.iSalidaExcel, s.salida) << s.title;
        EXPECT_EQ(WindowRegistry::instance().requested().last(), QStringLiteral("frmReportes"));
    }
    // The two paper strings differ only in case and accents, so each step above compares against
    // the named constant.
    EXPECT_EQ(frmMDI::kPaperLetter, QStringLiteral("Papel Tamaño Carta, Posicion Vertical"));
    EXPECT_EQ(frmMDI::kPaperPortrait, QStringLiteral("Papel tamaño carta, Posición Vertical"));
    // The separator button does nothing.
    const int before = WindowRegistry::instance().requested().size();
    mdi->Toolbar1_ButtonClick(3);
    mdi->Toolbar1_ButtonClick(9);
    EXPECT_EQ(WindowRegistry::instance().requested().size(), before);
}

TEST_F(MainWindowDb, WindowsNotBuiltYetSayWhyAndWindowsOpenOnce)
{
    // Level 0 is applied first so every item used below is enabled.
    mdi->applyLevel(0);
    boxes.clear();
    mdi->item("CmdInv")->trigger();
    EXPECT_EQ(WindowRegistry::instance().requested().last(), QStringLiteral("FrmInventario"));
    // The message is expected only while FrmInventario has no registered window, so the test holds
    // whether or not that window exists.
    if (!WindowRegistry::instance().has("FrmInventario")) {
        EXPECT_EQ(boxes.texts(), QStringList{"Opción no disponible todavía."});
    }

    // A built window opens once; asking again brings the same one forward.
    mdi->item("CBanco")->trigger();
    QWidget* first = WindowRegistry::instance().find("FrmCajaBanco");
    ASSERT_TRUE(first);
    // A second trigger must find the same widget in the registry instead of building another.
    mdi->item("CBanco")->trigger();
    EXPECT_EQ(WindowRegistry::instance().find("FrmCajaBanco"), first);
    // One frame holds it (the item above may have opened its own window).
    int frames = 0;
    for (QMdiSubWindow* sub : mdi->mdiArea()->subWindowList())
        frames += sub->widget() == first;
    EXPECT_EQ(frames, 1);
    // It carries the program's icon, as the main window does, not the toolkit's.
    const QImage programa = programIcon().pixmap(16).toImage();
    for (QMdiSubWindow* sub : mdi->mdiArea()->subWindowList()) {
        if (sub->widget() == first) {
            EXPECT_EQ(sub->windowIcon().pixmap(16).toImage(), programa);
        }
    }
    EXPECT_EQ(mdi->windowIcon().pixmap(16).toImage(), programa);
}

TEST_F(MainWindowDb, LoginAppliesTheLevelOnlyAfterTheLoadAndAFailedLoadLeavesTheDesign)
{
    // A load that fails (no parameter row) is reported by the login; the
    // level is then not applied.
    mdi->close();
    QApplication::processEvents();
    // Without a ParametroCont row the load's read runs past the end, and the login shows that as
    // its one box.
    con().ExecuteAction("DELETE FROM ParametroCont");
    auto* login = new frmLogon;
    login->show();
    login->txtUserName->setText("DEMO");
    login->txtPassword->setText("demo");
    boxes.clear();
    login->Command1->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, QStringLiteral("BOF o EOF es True, o el registro actual se eliminó."));
    mdi = frmMDI::instance();
    ASSERT_TRUE(mdi);
    EXPECT_TRUE(mdi->isVisible());
    // Processes off and reports on is the design state, the same as level 4 in the table above.
    EXPECT_FALSE(menuOn("mnuProcesos"));
    EXPECT_TRUE(menuOn("mnuReportes"));
}

namespace {
// A change to the demo data and which windows the load then asks for.
struct PendingCase {
    // why names the case in test output; setup changes the seeded data; tes, pres and descua say
    // whether the load must request frmImpFromTes, frmImpFromPres22 and FrmDescua.
    const char* why;
    void (*setup)(Connection&);
    bool tes, pres, descua;
};

// Found by gtest through argument-dependent lookup, so a failing case prints its why text instead
// of raw bytes.
void PrintTo(const PendingCase& k, std::ostream* os) { *os << k.why; }

// Parses the amount text and takes the parsed value; the literals passed here are plain decimals.
QVariant pendingMoney(const char* t) { return QVariant::fromValue(*Money::parse(t)); }

// The first row keeps the demo as seeded; each other row changes one thing, and only the rows
// whose flags differ from the first show which check it reaches.
const PendingCase kPendingCases[] = {
    {"demo data: receipts and cheques of the month wait", [](Connection&) {}, true, true, false},
    {"only a receipt of the previous month waits", [](Connection& c) {
         // With every receipt marked sent, only a February receipt waits, a month before the
         // period, and frmImpFromTes is not requested.
         c.ExecuteAction("UPDATE Recibo SET SentToCont = 1");
         c.ExecuteAction("INSERT INTO Recibo (NumRecibo, FechaRecibo, CtaBanco, ReciboAnulado, SentToCont) "
                         "VALUES (6001, ?, '', 0, 0)", {QDate(2026, 2, 20)});
         c.ExecuteAction("INSERT INTO ReciboDet (NumRecibo, CtaIngreso, ValorUnitReciboDet) VALUES (6001, '11101', ?)",
                         {pendingMoney("10")});
     }, false, true, false},
    {"the income code has no surcharge type", [](Connection& c) { c.ExecuteAction("DELETE FROM CuentaIngreso_A"); },
     false, true, false},
    {"cheques without lines", [](Connection& c) { c.ExecuteAction("DELETE FROM MovPresEgDet"); }, true, false, false},
    {"payments that are not cheques", [](Connection& c) { c.ExecuteAction("UPDATE MovPresEgEnc SET TipoMovPresEg = 'TR'"); },
     true, false, false},
    {"an unbalanced entry of last year", [](Connection& c) {
         // A one-sided debit of 100 dated June 2025, before the year in process, does not ask for
         // FrmDescua.
         c.ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida) "
                         "VALUES (90, 'PD', 'X-1', ?)", {QDate(2025, 6, 1)});
         c.ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (90, '11100101', ?, 0)",
                         {pendingMoney("100")});
     }, true, true, false},
    {"two offsetting unbalanced entries of the year", [](Connection& c) {
         // Two March 2026 entries, each unbalanced, cancel each other in total yet FrmDescua is
         // still requested, so the check is per entry, not on the sum.
         for (int key : {91, 92})
             c.ExecuteAction("INSERT INTO Partida (PartSequencial, TipoDocumento, NumDocumento, FechaPartida) "
                             "VALUES (?, 'PD', 'X-2', ?)", {key, QDate(2026, 3, 20)});
         c.ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (91, '11100101', ?, 0)",
                         {pendingMoney("10")});
         c.ExecuteAction("INSERT INTO Transaccion (PartSequencial, CtaContable, Debito, Credito) VALUES (92, '11100101', 0, ?)",
                         {pendingMoney("10")});
     }, true, true, true},
};
} // namespace

// Each case on its own freshly seeded database: the load runs the budget
// transfer, which writes, so no case can be rolled back around it.
class PendingWorkDb : public DbTest, public ::testing::WithParamInterface<PendingCase> {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
    }
    void TearDown() override
    {
        // The window each test builds is gone by now; posted deletes are flushed and requests
        // cleared before the database goes.
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::instance().clearRequested();
        DbTest::TearDown();
    }
};

TEST_P(PendingWorkDb, PendingWorkChecksAskForTheWindowsThatDealWithIt)
{
    const PendingCase& k = GetParam();
    // setup runs before the window exists, then requests are cleared so only the load's requests
    // are counted.
    k.setup(con());
    WindowRegistry::instance().clearRequested();
    boxes.clear();
    {
        // Loaded on the stack without being shown, the window is destroyed at the closing brace,
        // before the requests are read.
        frmMDI w;
        w.Form_Load();
    }
    const QStringList asked = WindowRegistry::instance().requested();
    EXPECT_EQ(asked.contains("frmImpFromTes"), k.tes) << k.why;
    EXPECT_EQ(asked.contains("frmImpFromPres22"), k.pres) << k.why;
    EXPECT_EQ(asked.contains("FrmDescua"), k.descua) << k.why;
    // No case may show a message box.
    EXPECT_TRUE(boxes.shown().isEmpty()) << k.why << ": " << boxes.texts().join("|").toStdString();
}

// Each kPendingCases entry becomes one test instance.
INSTANTIATE_TEST_SUITE_P(MainWindow, PendingWorkDb, ::testing::ValuesIn(kPendingCases));

TEST_F(MainWindowDb, AFailingCheckShowsItsErrorAndOpensNothing)
{
    // Dropping CuentaIngreso_A makes the receipt check fail: one box shows and frmImpFromTes is
    // not requested, while the cheque check still runs and asks for frmImpFromPres22.
    con().ExecuteAction("DROP TABLE CuentaIngreso_A");
    // The load of the fixture has handed the cheques over; they wait again.
    con().ExecuteAction("UPDATE MovPresEgEnc SET SentToCont = 0");
    WindowRegistry::instance().clearRequested();
    boxes.clear();
    frmMDI w;
    w.Form_Load();
    EXPECT_FALSE(WindowRegistry::instance().requested().contains("frmImpFromTes"));
    EXPECT_TRUE(WindowRegistry::instance().requested().contains("frmImpFromPres22"));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(boxes.shown()[0].text.isEmpty());

    // "Importar Partidas" repeats the first two checks only.
    con().ExecuteAction("UPDATE MovPresEgEnc SET SentToCont = 0");
    WindowRegistry::instance().clearRequested();
    boxes.clear();
    // With the table still missing, only the cheque window is requested.
    w.ImporPar_Click();
    EXPECT_EQ(WindowRegistry::instance().requested(), QStringList{"frmImpFromPres22"});
}

TEST_F(MainWindowDb, ClosingTheAccountListReturnsToTheWindowThatOpenedIt)
{
    WindowRegistry& reg = WindowRegistry::instance();
    // The main window is made active first so the windows opened below belong to its area.
    QApplication::setActiveWindow(mdi);
    reg.show("frmReportes");
    QWidget* journal = reg.show("frmPartida");
    ASSERT_TRUE(journal);
    QWidget* list = reg.show("frmListaCat");
    ASSERT_TRUE(list);
    // Closing the list must return activation to the journal, the window opened just before it,
    // not to the reports window opened first.
    closeChildWindow(list);
    // Activation changes arrive as events, so they are processed before the active subwindow is
    // read.
    QApplication::processEvents();
    ASSERT_TRUE(mdi->mdiArea()->activeSubWindow());
    EXPECT_EQ(mdi->mdiArea()->activeSubWindow()->widget(), journal);
}
