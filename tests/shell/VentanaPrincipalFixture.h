#pragma once
// The demo municipality with the main window shown and a user's level
// applied, as a person sees it after logging in: windows opened from it live
// in its work area, and the test's keys and clicks reach them through it.
#include "DbFixture.h"

#include "catalog/RetornoSeleccion.h"
#include "platform/forms/WindowRegistry.h"
#include "shell/Inicio.h"
#include "shell/Ventanas.h"
#include "shell/frmMDI.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

class VentanaPrincipalFixture : public DbTest {
public:
    // What the keys and clicks set off, windows closed meanwhile gone.
    static void eventos()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    static QString foco()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(ninguno)");
    }

protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
        SesionUsuario.sUsuario = QStringLiteral("CONTA");
        registerWindows();
        mdi = new frmMDI;
        mdi->show();
        mdi->resize(1600, 1000);
        QApplication::setActiveWindow(mdi);
        mdi->applyLevel(1);
    }
    void TearDown() override
    {
        delete mdi.data();
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::instance().clearRequested();
        RetornoSeleccion = {};
        DbTest::TearDown();
    }
    // Gone once the module has closed.
    QPointer<frmMDI> mdi;
};
