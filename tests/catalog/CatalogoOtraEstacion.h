#pragma once
// The catalogue windows with a second workstation on the demo book: the
// windows registered, and every window closed and the pick target cleared
// before the book goes.
#include "OtraEstacion.h"

#include "catalog/RetornoSeleccion.h"
#include "platform/forms/Grids.h"
#include "shell/Ventanas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTableWidget>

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
    // A double-click on a cell, as the desktop sends one.
    static void dobleClic(QTableWidget* g, int fila, int col)
    {
        const QPoint p = g->visualRect(g->model()->index(fila, col)).center();
        auto envia = [&](QEvent::Type t, Qt::MouseButtons b) {
            QMouseEvent e(t, p, g->viewport()->mapToGlobal(p), Qt::LeftButton, b, Qt::NoModifier);
            QApplication::sendEvent(g->viewport(), &e);
        };
        envia(QEvent::MouseButtonPress, Qt::LeftButton);
        envia(QEvent::MouseButtonRelease, Qt::NoButton);
        envia(QEvent::MouseButtonDblClick, Qt::LeftButton);
        envia(QEvent::MouseButtonRelease, Qt::NoButton);
    }
};
