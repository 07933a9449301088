#pragma once
// What the register windows' tests share: driving lists and grids with the
// mouse, typing into fields and cells key by key, leaving a field as Tab
// does, reading a grid and opening a window on the demo's rows.
#include "DbFixture.h"

#include "platform/forms/Grids.h"
#include "platform/forms/Tecleo.h"
#include "registers/FrmCTrlDG.h"
#include "registers/FrmInventario.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QTreeWidget>

#include <memory>

class RegistrosFixture : public DbTest {
protected:
    void TearDown() override
    {
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }

    // Shows the window as the active one, so fields can take the focus.
    static void activa(QWidget* w)
    {
        w->show();
        QApplication::setActiveWindow(w);
        w->activateWindow();
    }

    static void clic(QWidget* destino, const QPoint& p, QEvent::Type tipo = QEvent::MouseButtonPress)
    {
        auto envia = [&](QEvent::Type t, Qt::MouseButtons sostenidos) {
            QMouseEvent e(t, p, destino->mapToGlobal(p), Qt::LeftButton, sostenidos, Qt::NoModifier);
            QApplication::sendEvent(destino, &e);
        };
        envia(QEvent::MouseButtonPress, Qt::LeftButton);
        envia(QEvent::MouseButtonRelease, Qt::NoButton);
        if (tipo == QEvent::MouseButtonDblClick) {
            envia(QEvent::MouseButtonDblClick, Qt::LeftButton);
            envia(QEvent::MouseButtonRelease, Qt::NoButton);
        }
    }

    // A click on the list entry that shows this text in its first column.
    static bool clicEnLista(QTreeWidget* lista, const QString& texto)
    {
        for (int i = 0; i < lista->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = lista->topLevelItem(i);
            if (item->text(0) == texto) {
                lista->scrollToItem(item);
                // On the entry's number: the whole row may be wider than the list.
                const QRect r = lista->visualItemRect(item);
                clic(lista->viewport(), QPoint(r.left() + 4, r.center().y()));
                return true;
            }
        }
        return false;
    }

    static QStringList columnaLista(const QTreeWidget* lista, int col = 0)
    {
        QStringList out;
        for (int i = 0; i < lista->topLevelItemCount(); ++i)
            out << lista->topLevelItem(i)->text(col);
        return out;
    }

    static void dobleClic(QTableWidget* grid, int fila, int col)
    {
        grid->scrollTo(grid->model()->index(fila, col));
        clic(grid->viewport(), grid->visualRect(grid->model()->index(fila, col)).center(), QEvent::MouseButtonDblClick);
    }

    // The data rows of a grid up to the first row whose key column and
    // first data column are both empty: each row's cells joined by "|".
    static QStringList filas(const QTableWidget* grid, int desde = 0)
    {
        QStringList out;
        for (int r = 0; r < grid->rowCount(); ++r) {
            if (cellText(grid, r, 0).isEmpty() && cellText(grid, r, 1).isEmpty())
                break;
            QStringList celdas;
            for (int c = desde; c < grid->columnCount(); ++c)
                celdas << cellText(grid, r, c);
            out << celdas.join('|');
        }
        return out;
    }

    // The first row whose cell in that column shows the text; -1 when none.
    static int filaCon(const QTableWidget* g, int col, const QString& texto)
    {
        for (int r = 0; r < g->rowCount(); ++r)
            if (cellText(g, r, col) == texto)
                return r;
        return -1;
    }

    // A cell's text replaced key by key, and Enter.
    static void tecleaEnCelda(QTableWidget* g, int fila, int col, const QString& texto)
    {
        clicYTeclea(g, fila, col, texto, 0);
        enter();
    }

    // A field's text replaced key by key.
    static void tecleaEnCampo(QWidget* campo, const QString& texto)
    {
        campo->setFocus();
        if (auto* l = qobject_cast<QLineEdit*>(campo))
            l->selectAll();
        else if (auto* t = qobject_cast<QPlainTextEdit*>(campo))
            t->selectAll();
        tecleaAlPaso(texto, 0);
    }

    // A new window of that kind, open as the active one, held by w.
    template <class Ventana>
    static Ventana* abreEn(std::unique_ptr<QWidget>& w)
    {
        auto* v = new Ventana;
        w.reset(v);
        activa(v);
        return v;
    }

    // The inventory window with the office equipment of 2026 listed (the
    // demo's INV-0101 and INV-0102), the type chosen with the mouse.
    static FrmInventario* abreOficina2026(std::unique_ptr<QWidget>& w)
    {
        FrmInventario* v = abreEn<FrmInventario>(w);
        QTest::mouseClick(v->OptOficina, Qt::LeftButton);
        EXPECT_TRUE(clicEnLista(v->Listadescri, "2026"));
        return v;
    }

    // The loan window with the demo loan PR-001 loaded from its list.
    static FrmCTrlDG* abrePrestamoDemo(std::unique_ptr<QWidget>& w)
    {
        FrmCTrlDG* v = abreEn<FrmCTrlDG>(w);
        EXPECT_TRUE(clicEnLista(v->Listadescri, "PR-001"));
        return v;
    }

    // What typing into a cell leaves in it.
    static void escribe(QTableWidget* grid, int fila, int col, const QString& texto)
    {
        grid->setItem(fila, col, new QTableWidgetItem(texto));
    }

    // Types into a field and leaves it for the next control, as Tab does.
    static void deja(QLineEdit* campo, const QString& texto, QWidget* siguiente)
    {
        campo->setFocus(Qt::TabFocusReason);
        campo->setText(texto);
        siguiente->setFocus(Qt::TabFocusReason);
    }

    int cuenta(const QString& sql, const QVariantList& params = {})
    {
        return con().scalar(sql, params).toInt();
    }
};

// A register window's suite: abre() opens a fresh window as the active one,
// deleting the one before; the last goes with the test.
template <class Ventana>
class VentanaRegistroFixture : public RegistrosFixture {
protected:
    void TearDown() override
    {
        delete w;
        RegistrosFixture::TearDown();
    }
    void abre()
    {
        delete w;
        w = new Ventana;
        activa(w);
    }
    Ventana* w = nullptr;
};
