// The chart of accounts inside the main window, typed with keys and picked
// with F5 the way an accountant does it.
#include "platform/forms/Tecleo.h"
#include "shell/VentanaPrincipalFixture.h"

#include "catalog/frmCuentas.h"
#include "catalog/frmListaCat.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

class CuentasTecladoDb : public VentanaPrincipalFixture {
protected:
    void SetUp() override
    {
        VentanaPrincipalFixture::SetUp();
        w = qobject_cast<frmCuentas*>(WindowRegistry::instance().show(QStringLiteral("frmCuentas")));
        ASSERT_TRUE(w);
        eventos();
    }
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(static_cast<QWidget*>(nullptr), k, m);
        eventos();
    }
    frmCuentas* w = nullptr;
};

// A parent picked from the list with F5 comes back to the parent box, with
// the focus, whether the pick is Enter or a double-click; the account being
// typed stays as typed, and no Tab through the search list replaces it.
TEST_F(CuentasTecladoDb, AParentPickedWithF5ComesBackToItsBoxAndNoTabReplacesTheNewAccount)
{
    enum class Eleccion { Enter, DobleClic };
    for (const Eleccion eleccion : {Eleccion::Enter, Eleccion::DobleClic}) {
        SCOPED_TRACE(eleccion == Eleccion::Enter ? "Enter" : "double-click");
        QTest::mouseClick(w->btnNuevo, Qt::LeftButton);
        eventos();
        ASSERT_EQ(foco(), "txtCtaContable");
        tecleaAlPaso("51200199", 0);
        tecla(Qt::Key_Tab);
        tecleaAlPaso("LUZ Y AGUA", 0);
        tecla(Qt::Key_Tab);
        ASSERT_EQ(foco(), "txtCtaMayor");
        tecla(Qt::Key_F5);
        auto* lista = WindowRegistry::instance().find<frmListaCat>("frmListaCat");
        ASSERT_TRUE(lista);
        // The second account of the list, chosen with the mouse.
        ASSERT_GT(lista->FlexCont->rowCount(), 1);
        const QString elegida = lista->FlexCont->item(1, 1)->text();
        const QRect celda = lista->FlexCont->visualItemRect(lista->FlexCont->item(1, 1));
        if (eleccion == Eleccion::Enter) {
            QTest::mouseClick(lista->FlexCont->viewport(), Qt::LeftButton, Qt::NoModifier, celda.center());
            tecla(Qt::Key_Return);
        } else {
            // As the desktop sends a double-click: a click, then the second press as the double-click.
            QTest::mouseClick(lista->FlexCont->viewport(), Qt::LeftButton, Qt::NoModifier, celda.center());
            QTest::mouseDClick(lista->FlexCont->viewport(), Qt::LeftButton, Qt::NoModifier, celda.center());
            eventos();
        }
        ASSERT_FALSE(WindowRegistry::instance().find("frmListaCat")) << "the pick closes the list";
        EXPECT_EQ(w->txtCtaMayor->text(), elegida);
        EXPECT_EQ(foco(), "txtCtaMayor") << "the pick comes back to the box that asked for it";
        EXPECT_EQ(w->txtCtaContable->text(), "51200199");
        EXPECT_EQ(w->txtNombreCta->text(), "LUZ Y AGUA");

        // From the search box, Tab and Tab again through the list, and back
        // with Shift+Tab: nothing is loaded over the account being typed.
        QTest::mouseClick(w->TxtBCuenta, Qt::LeftButton);
        eventos();
        ASSERT_EQ(foco(), "TxtBCuenta");
        tecla(Qt::Key_Tab);
        tecla(Qt::Key_Tab);
        ASSERT_EQ(foco(), "Listadescri");
        tecla(Qt::Key_Tab);
        EXPECT_NE(foco(), "Listadescri");
        QTest::mouseClick(w->TxtBNombre, Qt::LeftButton);
        tecla(Qt::Key_Tab);
        ASSERT_EQ(foco(), "Listadescri");
        QTest::keyPress(static_cast<QWidget*>(nullptr), Qt::Key_Shift);
        QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Backtab, Qt::ShiftModifier);
        QTest::keyRelease(static_cast<QWidget*>(nullptr), Qt::Key_Shift, Qt::ShiftModifier);
        eventos();
        EXPECT_EQ(foco(), "TxtBNombre");
        EXPECT_EQ(w->txtCtaContable->text(), "51200199");
        EXPECT_EQ(w->txtNombreCta->text(), "LUZ Y AGUA");
        EXPECT_EQ(w->txtCtaMayor->text(), elegida);
        EXPECT_EQ(w->mode(), 1);
        EXPECT_TRUE(w->btnOk->isEnabled()) << "still typing a new account";
        w->btnCancelar->click();
        eventos();
    }
}
