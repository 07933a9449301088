// Closing the module ("Cerrar Modulo" or the main window's close box) over
// work typed and not saved: every window that can hold such work is asked,
// the user is asked, and "No" leaves everything as it was.
#include "VentanaPrincipalFixture.h"
#include "platform/forms/EntradaEnEspera.h"
#include "platform/forms/Tecleo.h"

#include "platform/forms/Grids.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <functional>

namespace {
void eventos() { VentanaPrincipalFixture::eventos(); }

template <class T>
T* hijo(QWidget* w, const char* nombre)
{
    T* c = w->findChild<T*>(QString::fromLatin1(nombre));
    EXPECT_TRUE(c) << nombre;
    return c;
}

// A click on the control, then the keys.
void clicYEscribe(QWidget* w, const char* nombre, const char* texto)
{
    auto* caja = hijo<QLineEdit>(w, nombre);
    if (!caja)
        return;
    QTest::mouseClick(caja, Qt::LeftButton);
    caja->selectAll();
    tecleaAlPaso(QString::fromUtf8(texto), 0);
}

void pulsa(QWidget* w, const char* nombre)
{
    if (auto* b = hijo<QAbstractButton>(w, nombre))
        QTest::mouseClick(b, Qt::LeftButton);
    eventos();
}

// A click on a grid cell and the keys typed into it, left in its editor
// (enter: handed to the cell with Enter).
void enCelda(QWidget* w, const char* rejilla, int fila, int col, const char* texto, bool enter)
{
    auto* grid = hijo<QTableWidget>(w, rejilla);
    if (!grid)
        return;
    grid->setFocus(Qt::MouseFocusReason);
    clicEnCelda(grid, fila, col);
    tecleaAlPaso(QString::fromUtf8(texto), 0);
    if (enter)
        ::enter();
}
} // namespace

class CierreModuloDb : public VentanaPrincipalFixture {};

TEST_F(CierreModuloDb, EveryWindowHoldingUnsavedWorkMakesTheCloseAskAndNoKeepsIt)
{
    struct Caso {
        const char* ventana;
        const char* nombre;                       // as the question names it
        std::function<void(QWidget*)> escribe;    // the work, typed with the mouse and keys
        std::function<void(QWidget*)> guarda;     // saved or given up the window's own way
    };
    const Caso casos[] = {
        {"frmCuentas", "Catalogo de Cuentas Contables", [](QWidget* w) { pulsa(w, "btnNuevo"); },
         [](QWidget* w) { pulsa(w, "btnCancelar"); }},
        {"frmTipoDoc", "Tipos de Documentos", [](QWidget* w) { pulsa(w, "btnNuevo"); },
         [](QWidget* w) { pulsa(w, "btnCancelar"); }},
        // "Cancelar" asks first too: "Sí" gives the count up.
        {"FrmCajaChica", "Arqueo de Caja Chica o Fondo Rotatorio",
         [](QWidget* w) { clicYEscribe(w, "TxtResponsable", "Juana Perez"); },
         [this](QWidget* w) { boxes.answer(MsgResult::Yes); pulsa(w, "cmdCancelar"); }},
        {"FrmCajaChica", "Arqueo de Caja Chica o Fondo Rotatorio",
         [](QWidget* w) { enCelda(w, "GridCheques", 0, 3, "Papel", false); },
         [this](QWidget* w) { boxes.answer(MsgResult::Yes); pulsa(w, "cmdCancelar"); }},
        {"FrmCTrlDG", "CONTROL DE FINANCIAMIENTO", [](QWidget* w) { clicYEscribe(w, "TxtNoActa", "ACTA-7"); },
         [this](QWidget* w) {
             // "Sí" to the window's own question before the typing goes.
             boxes.answer(MsgResult::Yes);
             pulsa(w, "CmdCancelar");
         }},
        {"FrmInventario", "Control de Bienes Muebles e Inmuebles",
         [](QWidget* w) { enCelda(w, "GridCatastro", 0, 1, "INV-9", false); },
         [](QWidget* w) {
             ::enter();
             for (const auto& [col, texto] : {std::pair{2, "Escritorio"}, {3, "1"}, {8, "2026"}})
                 enCelda(w, "GridCatastro", 0, col, texto, true);
             pulsa(w, "CmdGuardar");
         }},
        {"FrmInventario", "Control de Bienes Muebles e Inmuebles",
         [](QWidget* w) { enCelda(w, "GridCatastro", 0, 2, "Escritorio de roble", true); },
         [](QWidget* w) { closeChildWindow(w); }},
        {"FrmInteres", "Cuentas de interés para los financiamientos",
         [](QWidget* w) { enCelda(w, "GridCuentas", 3, 1, "54199", true); },
         [](QWidget* w) { pulsa(w, "CmdGuardar"); }},
        {"FrmIng", "Cuentas Contables Años anteriores",
         [](QWidget* w) { enCelda(w, "GridCatastro", 0, 2, "Nombre de antes", true); },
         [](QWidget* w) { closeChildWindow(w); }},
        {"frmParametros", "Parametros", [](QWidget* w) { clicYEscribe(w, "txtRtnEmpresa", "0801-1999"); },
         [](QWidget* w) { closeChildWindow(w); }},
        {"FrmCajaBanco", "Cuentas de Caja y Banco", [](QWidget* w) { clicYEscribe(w, "TxtCaja", "999"); },
         [](QWidget* w) { closeChildWindow(w); }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ventana);
        QWidget* w = WindowRegistry::instance().show(QString::fromLatin1(c.ventana));
        ASSERT_TRUE(w);
        eventos();
        EXPECT_TRUE(mdi->windowsWithUnsavedWork().isEmpty()) << "just opened, it holds nothing unsaved";

        c.escribe(w);
        eventos();
        boxes.clear();
        boxes.answer(MsgResult::No);
        cierreEnColaDelSistema(mdi);
        eventos();
        ASSERT_EQ(boxes.shown().size(), 1) << boxes.texts().join(" | ").toStdString();
        const ShownMessage& pregunta = boxes.shown().first();
        EXPECT_EQ(pregunta.title, "Cuidado..!");
        EXPECT_EQ(pregunta.icon, MsgIcon::Question);
        EXPECT_EQ(pregunta.buttons, MsgButtons::YesNo);
        EXPECT_TRUE(pregunta.text.startsWith(QStringLiteral("Hay datos sin guardar en: ") + QString::fromUtf8(c.nombre) + '.'))
            << pregunta.text.toStdString();
        ASSERT_TRUE(mdi) << "\"No\" keeps the module open";
        EXPECT_EQ(WindowRegistry::instance().find(QString::fromLatin1(c.ventana)), w) << "and the window";
        EXPECT_FALSE(mdi->windowsWithUnsavedWork().isEmpty()) << "with its work";

        boxes.clear();
        c.guarda(w);
        eventos();
        EXPECT_TRUE(mdi->windowsWithUnsavedWork().isEmpty()) << boxes.texts().join(" | ").toStdString();
        if (QWidget* sigue = WindowRegistry::instance().find(QString::fromLatin1(c.ventana)))
            closeChildWindow(sigue);
        eventos();
    }

    // Nothing unsaved left: the close box closes the module without a word.
    WindowRegistry::instance().show(QStringLiteral("frmCuentas"));
    eventos();
    boxes.clear();
    cierreEnColaDelSistema(mdi);
    eventos();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
    EXPECT_FALSE(mdi);
}
