// "Arqueo de Caja Chica" of the main window's menu.
#include "DbFixture.h"

#include "pettycash/FrmCajaChica.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/frmMDI.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

// Opens the petty-cash window from the main window's "CmdCH" menu item on a demo database. The
// test checks that a second trigger reuses the one registered window. It also checks that the
// frame has minimise and close hints but no maximise, sits six twips down and is centred in the
// MDI area, and that "&Salir" unregisters it with no box shown.
class MenuCajaChicaDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
        mdi = new frmMDI;
        mdi->showAndLoad();
        mdi->resize(1280, 800);
        mdi->applyLevel(0);
        // Boxes shown during setup must not count against the test.
        boxes.clear();
    }
    void TearDown() override
    {
        mdi->close();
        QApplication::processEvents();
        // Runs deferred deletes so that closed windows are destroyed before the registry's
        // requests are cleared for the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::instance().clearRequested();
        DbTest::TearDown();
    }
    frmMDI* mdi = nullptr;
};

TEST_F(MenuCajaChicaDb, TheMenuItemOpensOneWindowAtTheTopWithMinimiseAndCloseButtons)
{
    mdi->item("CmdCH")->trigger();
    auto* w = WindowRegistry::instance().find<FrmCajaChica>("FrmCajaChica");
    ASSERT_TRUE(w);
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(w->Lbltotal->text(), "1");
    mdi->item("CmdCH")->trigger();
    EXPECT_EQ(WindowRegistry::instance().find<FrmCajaChica>("FrmCajaChica"), w);
    ASSERT_EQ(mdi->mdiArea()->subWindowList().size(), 1);

    QMdiSubWindow* marco = mdi->mdiArea()->subWindowList().first();
    EXPECT_TRUE(marco->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(marco->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(marco->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_EQ(marco->y(), twipsToPixels(6));
    const int area = mdi->mdiArea()->viewport()->width();
    // With an area of 1000 and a frame of 600, x is 200, give or take one pixel; max keeps a wider
    // frame at 0.
    EXPECT_LE(std::abs(marco->x() - std::max(0, (area - marco->width()) / 2)), 1);

    // "&Salir" closes it without a question; the next opening starts anew.
    w->CmdSalir->click();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WindowRegistry::instance().find("FrmCajaChica"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}
