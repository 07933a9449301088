// The chart of accounts inside the main window, typed with keys and picked
// with F5 the way an accountant does it.
#include "platform/forms/Tecleo.h"
#include "shell/VentanaPrincipalFixture.h"

#include "catalog/frmCuentas.h"
#include "catalog/frmListaCat.h"
#include "journal/frmPartida.h"
#include "platform/forms/Forms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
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
    // "Nuevo", then the code and the name typed, and Tab on to the parent box.
    void empiezaCuentaNueva(const char* codigo)
    {
        QTest::mouseClick(w->btnNuevo, Qt::LeftButton);
        eventos();
        ASSERT_EQ(foco(), "txtCtaContable");
        tecleaAlPaso(QString::fromLatin1(codigo), 0);
        tecla(Qt::Key_Tab);
        tecleaAlPaso("LUZ Y AGUA", 0);
        tecla(Qt::Key_Tab);
        ASSERT_EQ(foco(), "txtCtaMayor");
    }
    // The rest of a new account typed: its parent, type "Gastos", operable.
    void acabaCuentaNueva()
    {
        tecleaAlPaso("512001", 0);
        tecla(Qt::Key_Tab);
        ASSERT_EQ(foco(), "dcTipoCuenta");
        const int tipo = w->dcTipoCuenta->findText(QStringLiteral("Gastos"), Qt::MatchStartsWith);
        ASSERT_GE(tipo, 0);
        w->dcTipoCuenta->setCurrentIndex(tipo);
        tecla(Qt::Key_Tab);
        tecla(Qt::Key_Space);   // operable
    }
    // The account on screen, the same after every key that takes the focus
    // through the list.
    std::function<bool()> mismaCuenta()
    {
        return [this, codigo = w->txtCtaContable->text(), nombre = w->txtNombreCta->text()] {
            EXPECT_EQ(w->txtCtaContable->text(), codigo) << "focus in " << foco().toStdString();
            EXPECT_EQ(w->txtNombreCta->text(), nombre);
            return w->txtCtaContable->text() == codigo && w->txtNombreCta->text() == nombre;
        };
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
        ASSERT_NO_FATAL_FAILURE(empiezaCuentaNueva("51200199"));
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

// After "Aceptar" on a new account, Tab and Shift+Tab take the focus
// through the search list and on to "Modificar" or "Borrar": the account
// saved stays on screen, and the button acts on it, never on the list's
// first account.
TEST_F(CuentasTecladoDb, TabThroughTheListLeavesTheSavedAccountForModificarAndBorrar)
{
    for (const bool borrar : {false, true}) {
        SCOPED_TRACE(borrar ? "Borrar" : "Modificar");
        const char* codigo = borrar ? "51200198" : "51200199";
        ASSERT_NO_FATAL_FAILURE(empiezaCuentaNueva(codigo));
        ASSERT_NO_FATAL_FAILURE(acabaCuentaNueva());
        boxes.clear();
        QTest::mouseClick(w->btnOk, Qt::LeftButton);
        eventos();
        ASSERT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        ASSERT_EQ(con().scalar("select count(*) from Catalogo where CtaContable = ?", {codigo}).toInt(), 1);
        ASSERT_EQ(w->txtCtaContable->text(), codigo);

        QPushButton* boton = borrar ? w->btnBorrar : w->btnModificar;
        boxes.clear();
        if (borrar)
            boxes.answer(MsgResult::Yes);
        ASSERT_NO_FATAL_FAILURE(pulsaTrasPasarPorLista(w->Listadescri, w->TxtBNombre, boton, mismaCuenta()));
        if (borrar) {
            EXPECT_EQ(boxes.texts(), QStringList{"Realmente desea borrar este registro...?"});
            EXPECT_EQ(con().scalar("select count(*) from Catalogo where CtaContable = ?", {codigo}).toInt(), 0);
            EXPECT_EQ(con().scalar("select count(*) from Catalogo where CtaContable = '1'").toInt(), 1);
        } else {
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
            EXPECT_EQ(w->mode(), 2);
            EXPECT_EQ(w->txtCtaContable->text(), codigo);
            EXPECT_FALSE(w->txtCtaContable->isEnabled());
            EXPECT_EQ(foco(), "txtNombreCta");
            w->btnCancelar->click();
            eventos();
        }
    }
}

// Escape in the list opened with F5 closes it, wherever its focus is, and
// gives the focus back to the box that asked; nothing is picked and the
// account being typed stays as typed.
TEST_F(CuentasTecladoDb, EscapeClosesTheF5ListAndTheFocusGoesBackToTheBoxThatAsked)
{
    enum class Donde { Rejilla, Busqueda };
    for (const Donde donde : {Donde::Rejilla, Donde::Busqueda}) {
        SCOPED_TRACE(donde == Donde::Rejilla ? "focus in the grid" : "focus in the search box");
        ASSERT_NO_FATAL_FAILURE(empiezaCuentaNueva("51200199"));
        tecleaAlPaso("5120", 0);
        tecla(Qt::Key_F5);
        auto* lista = WindowRegistry::instance().find<frmListaCat>("frmListaCat");
        ASSERT_TRUE(lista);
        if (donde == Donde::Rejilla) {
            QTest::mouseClick(lista->FlexCont->viewport(), Qt::LeftButton, Qt::NoModifier,
                              lista->FlexCont->visualItemRect(lista->FlexCont->item(1, 1)).center());
            eventos();
            ASSERT_EQ(foco(), "FlexCont");
            tecla(Qt::Key_Down);
        } else {
            QTest::mouseClick(lista->txtString, Qt::LeftButton);
            eventos();
            ASSERT_EQ(foco(), "txtString");
            tecleaAlPaso("BANCO", 0);
        }
        tecla(Qt::Key_Escape);
        EXPECT_FALSE(WindowRegistry::instance().find("frmListaCat")) << "Escape closes the list";
        EXPECT_EQ(foco(), "txtCtaMayor") << "the focus goes back to the box that asked";
        EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty()) << "nothing is picked";
        EXPECT_EQ(w->txtCtaContable->text(), "51200199");
        EXPECT_EQ(w->txtNombreCta->text(), "LUZ Y AGUA");
        EXPECT_EQ(w->txtCtaMayor->text(), "5120");
        EXPECT_EQ(w->mode(), 1);
        // The typing goes on where it was left.
        tecleaAlPaso("01", 0);
        EXPECT_EQ(w->txtCtaMayor->text(), "512001");
        w->btnCancelar->click();
        eventos();
    }
}

// "Aceptar" while another program holds the chart, or while another
// workstation holds the account (or its parent) in a change of its own:
// the database is said to be busy, and the account stays on screen as
// typed, in edit mode, to be saved once the other lets go.
TEST_F(CuentasTecladoDb, AceptarWhileTheChartIsHeldKeepsWhatWasTyped)
{
    enum class Modo { Nueva, Modificada };
    enum class Retencion { OtroPrograma, OtraEstacion };
    for (const Retencion retencion : {Retencion::OtroPrograma, Retencion::OtraEstacion})
    for (const Modo modo : {Modo::Nueva, Modo::Modificada}) {
        SCOPED_TRACE(std::string(modo == Modo::Nueva ? "new account" : "modified account") +
                     (retencion == Retencion::OtroPrograma ? ", chart held by another program"
                                                           : ", account held by another workstation"));
        const QString codigo = modo == Modo::Nueva ? "51200199" : "51200101";
        if (modo == Modo::Nueva) {
            ASSERT_NO_FATAL_FAILURE(empiezaCuentaNueva("51200199"));
            ASSERT_NO_FATAL_FAILURE(acabaCuentaNueva());
        } else {
            QTest::mouseClick(w->TxtBCuenta, Qt::LeftButton);
            w->TxtBCuenta->clear();
            tecleaAlPaso("512001", 0);
            eventos();
            const auto items = w->Listadescri->findItems(codigo, Qt::MatchExactly, 0);
            ASSERT_EQ(items.size(), 1);
            QTest::mouseClick(w->Listadescri->viewport(), Qt::LeftButton, Qt::NoModifier,
                              w->Listadescri->visualItemRect(items[0]).center());
            eventos();
            ASSERT_EQ(w->txtCtaContable->text(), codigo);
            QTest::mouseClick(w->btnModificar, Qt::LeftButton);
            eventos();
            ASSERT_EQ(foco(), "txtNombreCta");
            w->txtNombreCta->selectAll();
            tecleaAlPaso("LUZ Y AGUA", 0);
        }

        Connection otra(QStringLiteral("otra"));
        if (retencion == Retencion::OtroPrograma) {
            retienePorOtroPrograma(otra, {QStringLiteral("Catalogo")});
        } else {
            otra.setDataSource(con().dataSource());
            otra.BeginTrans();
            otra.ExecuteAction("update Catalogo set NombreCta = NombreCta where CtaContable in ('512001', '51200101')");
        }
        con().setCommandTimeout(1);
        boxes.clear();
        QTest::mouseClick(w->btnOk, Qt::LeftButton);
        eventos();
        ASSERT_FALSE(boxes.texts().isEmpty());
        for (const QString& t : boxes.texts())
            EXPECT_TRUE(t.startsWith("La base de datos está ocupada por otra estación de trabajo")) << t.toStdString();
        EXPECT_EQ(w->mode(), modo == Modo::Nueva ? 1 : 2);
        EXPECT_TRUE(w->btnOk->isEnabled()) << "still in edit mode";
        EXPECT_EQ(w->txtCtaContable->text(), codigo);
        EXPECT_EQ(w->txtNombreCta->text(), "LUZ Y AGUA");
        EXPECT_EQ(w->txtCtaMayor->text(), "512001");
        if (modo == Modo::Nueva) {
            EXPECT_TRUE(w->chkOperable->isChecked());
        }

        // The other lets go: nothing was written, and the same Aceptar saves
        // what was typed.
        otra.RollbackTrans();
        otra.Close();
        con().setCommandTimeout(30);
        EXPECT_NE(con().scalar("select NombreCta from Catalogo where CtaContable = ?", {codigo}).toString(),
                  "LUZ Y AGUA");
        boxes.clear();
        QTest::mouseClick(w->btnOk, Qt::LeftButton);
        eventos();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_FALSE(w->btnOk->isEnabled()) << "saved: browse mode";
        EXPECT_EQ(con().scalar("select NombreCta from Catalogo where CtaContable = ?", {codigo}).toString(), "LUZ Y AGUA");
        con().ExecuteAction("delete from Catalogo where CtaContable = '51200199'");
        con().ExecuteAction("update Catalogo set NombreCta = 'ENERGIA ELECTRICA' where CtaContable = '51200101'");
    }
}

// The same Escape in the list opened with F5 from an entry line's account
// cell: the cell editor has the focus again, with the code as typed.
TEST_F(CuentasTecladoDb, EscapeInTheListOpenedFromAnEntryLineGoesBackToItsCell)
{
    auto* p = frmPartida::Instancia();
    ASSERT_TRUE(p);
    eventos();
    p->cmdNuevo->click();
    p->txtFecha->setText("16/03/2026");
    setBoundValue(p->DC, "PD");
    p->txtNumDoc->setText("PD-778");
    p->Flex->setFocus(Qt::TabFocusReason);
    eventos();
    ASSERT_EQ(QApplication::focusWidget(), p->txtFlex);
    tecleaAlPaso("5120", 0);
    tecla(Qt::Key_F5);
    auto* lista = WindowRegistry::instance().find<frmListaCat>("frmListaCat");
    ASSERT_TRUE(lista);
    lista->FlexCont->setFocus();
    tecla(Qt::Key_Down);
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(WindowRegistry::instance().find("frmListaCat"));
    EXPECT_EQ(QApplication::focusWidget(), p->txtFlex) << foco().toStdString();
    EXPECT_EQ(p->Flex->currentRow(), 0);
    EXPECT_EQ(p->Flex->currentColumn(), 0);
    EXPECT_EQ(p->txtFlex->text(), "5120");
    EXPECT_TRUE(RetornoSeleccion.sCtaRetorno.isEmpty());
    tecleaAlPaso("0101", 0);
    EXPECT_EQ(p->txtFlex->text(), "51200101");
}
