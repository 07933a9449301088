#pragma once
// The catalogue windows with a second workstation on the demo book: the
// windows registered, and every window closed and the pick target cleared
// before the book goes.
#include "OtraEstacion.h"

#include "catalog/RetornoSeleccion.h"
#include "platform/forms/Grids.h"
#include "shell/Ventanas.h"

#include <QApplication>

class CatalogoOtraEstacion : public ConOtraEstacion<> {
protected:
    void SetUp() override
    {
        ConOtraEstacion::SetUp();
        registerWindows();
    }
    void TearDown() override
    {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RetornoSeleccion = {};
        ConOtraEstacion::TearDown();
    }
    static void activa(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        w->activateWindow();
    }
};
