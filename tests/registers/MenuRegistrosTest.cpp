// The register windows open from the main window's menus, once each.
#include "RegistrosFixture.h"

#include "platform/forms/WindowRegistry.h"
#include "registers/FrmCTrlDG.h"
#include "registers/FrmInteres.h"
#include <QPushButton>
#include "registers/FrmInventario.h"
#include "shell/frmMDI.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

// Drives the main window's menu items for the loan, inventory and interest register windows: each
// first trigger must register one window, a second trigger must return that same window from
// WindowRegistry, and its MDI frame must have a close box but no maximize box. It then checks
// where the loan window's frame is placed, and that "Salir" removes the interest window from the
// registry while the menu opens a new one.
class MenuRegistrosDb : public RegistrosFixture {};

TEST_F(MenuRegistrosDb, EachItemOpensItsWindowOnceWithACloseBox)
{
    seedDemo(QDate(2026, 3, 15));
    auto* mdi = new frmMDI;
    mdi->showAndLoad();
    mdi->applyLevel(0);
    // Messages shown while loading are dropped, so the empty check after the loop covers only the
    // menu triggers.
    boxes.clear();
    const struct {
        const char* item;
        const char* ventana;
    } casos[] = {{"CdF", "FrmCTrlDG"}, {"CmdInv", "FrmInventario"}, {"MnuInt", "FrmInteres"}};
    for (const auto& k : casos) {
        mdi->item(QLatin1String(k.item))->trigger();
        QWidget* primera = WindowRegistry::instance().find(QLatin1String(k.ventana));
        ASSERT_TRUE(primera) << k.ventana;
        mdi->item(QLatin1String(k.item))->trigger();
        EXPECT_EQ(WindowRegistry::instance().find(QLatin1String(k.ventana)), primera);
        // The registered widget sits inside a QMdiSubWindow frame, its parent, which carries the
        // title-bar flags.
        auto* marco = qobject_cast<QMdiSubWindow*>(primera->parentWidget());
        ASSERT_TRUE(marco);
        EXPECT_TRUE(marco->windowFlags() & Qt::WindowCloseButtonHint) << k.ventana;
        EXPECT_FALSE(marco->windowFlags() & Qt::WindowMaximizeButtonHint) << k.ventana;
    }
    // Three frames, one per item, because the second trigger of each item adds none.
    EXPECT_EQ(mdi->mdiArea()->subWindowList().size(), 3);
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join('/').toStdString();
    // The loan window stands at the top of the main window's client area,
    // centred across.
    QApplication::processEvents();
    QWidget* prestamos = WindowRegistry::instance().find("FrmCTrlDG");
    EXPECT_EQ(prestamos->parentWidget()->y(), 0);
    // Example: viewport 1000 wide, frame 600, so libre is 400 and x must be 200 within 3 pixels; a
    // frame wider than the viewport gives negative libre, clamped to 0.
    const int libre = mdi->mdiArea()->viewport()->width() - prestamos->parentWidget()->width();
    EXPECT_NEAR(prestamos->parentWidget()->x(), std::max(0, libre / 2), 3);

    // "Salir" closes a window; the menu opens a new one.
    qobject_cast<FrmInteres*>(WindowRegistry::instance().find("FrmInteres"))->CmdSalir->click();
    // Deferred deletions are delivered here, so the closed window has left the registry before it
    // is looked up.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(WindowRegistry::instance().find("FrmInteres"));
    mdi->item("MnuInt")->trigger();
    EXPECT_TRUE(WindowRegistry::instance().find("FrmInteres"));

    mdi->close();
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    WindowRegistry::instance().clearRequested();
}
