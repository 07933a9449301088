#pragma once
// The catalogue windows with a second workstation on the demo book: the
// windows registered, and every window closed and the pick target cleared
// before the book goes.
#include "OtraEstacion.h"
#include "platform/forms/Tecleo.h"

#include "catalog/RetornoSeleccion.h"
#include "catalog/frmCuentas.h"
#include "catalog/frmMoneda.h"
#include "catalog/frmTasaCambio.h"
#include "platform/forms/Forms.h"
#include "platform/forms/Grids.h"
#include "shell/Ventanas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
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
    // A new account typed, up to "Aceptar": "Nuevo", its code, name and
    // parent, the type of that code and the operable box.
    static void nuevaCuenta(frmCuentas* v, const QString& codigo, const QString& nombre, const QString& mayor,
                            const QString& tipo, bool operable)
    {
        v->btnNuevo->click();
        teclea(v->txtCtaContable, codigo);
        teclea(v->txtNombreCta, nombre);
        teclea(v->txtCtaMayor, mayor);
        v->dcTipoCuenta->setFocus();
        for (int i = 0; i < v->dcTipoCuenta->count(); ++i)
            if (v->dcTipoCuenta->itemData(i).toString().trimmed() == tipo)
                v->dcTipoCuenta->setCurrentIndex(i);
        ASSERT_EQ(boundValue(v->dcTipoCuenta).toString().trimmed(), tipo);
        v->chkOperable->setChecked(operable);
        v->chkOperable->setFocus();
    }
    // A new rate of the currency on 20/03/2026 typed into the grid, 25.125
    // selling and 24.875 buying, up to "Aceptar".
    static void nuevaTasa(frmTasaCambio* v, const QString& moneda)
    {
        v->CmdNuevo->click();
        const int fila = v->filaEnEdicion();
        ASSERT_GE(fila, 0);
        tecleaEnCelda(v->DG_TasaCambio, fila, frmTasaCambio::ColMoneda, moneda);
        tecleaEnCelda(v->DG_TasaCambio, fila, frmTasaCambio::ColFecha, QStringLiteral("20/03/2026"));
        tecleaEnCelda(v->DG_TasaCambio, fila, frmTasaCambio::ColVenta, QStringLiteral("25.125"));
        tecleaEnCelda(v->DG_TasaCambio, fila, frmTasaCambio::ColCompra, QStringLiteral("24.875"));
    }
    // A new currency "Z", "Zeta" typed, up to "Aceptar"; and whether the
    // window still holds it typed, in edit mode.
    static void nuevaMoneda(frmMoneda* v)
    {
        v->CmdNuevo->click();
        teclea(v->txtCodigoMoneda, QStringLiteral("Z"));
        teclea(v->txtNombreMoneda, QStringLiteral("Zeta"));
    }
    static bool monedaTecleada(const frmMoneda* v)
    {
        return v->cmdOk->isEnabled() && v->txtCodigoMoneda->text() == QLatin1String("Z") &&
               v->txtNombreMoneda->text() == QLatin1String("Zeta");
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
