#pragma once
// The catalogue windows with a second workstation on the demo book: the
// windows registered, and every window closed and the pick target cleared
// before the book goes.
#include "OtraEstacion.h"
#include "platform/forms/Tecleo.h"

#include "catalog/RetornoSeleccion.h"
#include "catalog/frmCuentas.h"
#include "platform/forms/Grids.h"
#include "shell/Ventanas.h"

#include <QApplication>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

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
    // The box's text replaced key by key.
    static void teclea(QLineEdit* caja, const QString& texto)
    {
        caja->setFocus();
        caja->selectAll();
        tecleaAlPaso(texto, 0);
    }
    // The cell's text replaced key by key, and Enter.
    static void tecleaEnCelda(QTableWidget* g, int fila, int col, const QString& texto)
    {
        clicYTeclea(g, fila, col, texto, 0);
        enter();
    }
    static int filaCon(const QTableWidget* g, int col, const QString& texto)
    {
        for (int r = 0; r < g->rowCount(); ++r)
            if (g->item(r, col) && g->item(r, col)->text() == texto)
                return r;
        return -1;
    }
    static void recorre(QPushButton* primero, QPushButton* siguiente, QLineEdit* codigo, const QString& buscado)
    {
        primero->click();
        for (int i = 0; i < 20 && codigo->text().trimmed() != buscado; ++i)
            siguiente->click();
        ASSERT_EQ(codigo->text().trimmed(), buscado);
    }
    // The account chosen with a click in the list its parent's code shows.
    static void eligeCuenta(frmCuentas* v, const QString& mayor, const QString& cuenta)
    {
        v->TxtBCuenta->setText(mayor);
        const auto items = v->Listadescri->findItems(cuenta, Qt::MatchExactly, 0);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(v->Listadescri->viewport(), Qt::LeftButton, Qt::NoModifier,
                          v->Listadescri->visualItemRect(items[0]).center());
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
