// The journal-entry window inside the main window, left by a click, a
// stray key or the module's close while an entry is half typed: what was
// typed stays where the user put it.
#include "platform/forms/EntradaEnEspera.h"
#include "platform/forms/Tecleo.h"
#include "shell/VentanaPrincipalFixture.h"

#include "journal/frmPartida.h"
#include "platform/forms/Forms.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

class PartidaSalidaDb : public VentanaPrincipalFixture {
protected:
    void SetUp() override
    {
        VentanaPrincipalFixture::SetUp();
        w = frmPartida::Instancia();
        ASSERT_TRUE(w);
        eventos();
    }
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(static_cast<QWidget*>(nullptr), k, m);
        eventos();
    }
    static QWidget* conFoco() { return QApplication::focusWidget(); }
    std::pair<int, int> editor() const
    {
        EXPECT_EQ(conFoco(), w->txtFlex);
        return {w->Flex->currentRow(), w->Flex->currentColumn()};
    }
    QString celda(int fila, int col) const
    {
        return w->Flex->item(fila, col) ? w->Flex->item(fila, col)->text() : QString();
    }
    int partidas() { return con().scalar("select count(*) from Partida").toInt(); }
    // "Nuevo" clicked, the header typed key by key up to the grid.
    void cabecera(const char* numero)
    {
        QTest::mouseClick(w->cmdNuevo, Qt::LeftButton);
        eventos();
        ASSERT_EQ(conFoco(), w->txtFecha);
        w->txtFecha->selectAll();
        tecleaAlPaso("16/03/2026", 0);
        tecla(Qt::Key_Tab);
        ASSERT_EQ(conFoco(), w->DC);
        tecleaAlPaso("Partida de D", 0);
        ASSERT_EQ(boundValue(w->DC).toString(), "PD");
        tecla(Qt::Key_Tab);
        tecleaAlPaso(QString::fromLatin1(numero), 0);
        tecla(Qt::Key_Tab);
        tecleaAlPaso("Pago de luz", 0);
        tecla(Qt::Key_Tab);
        ASSERT_EQ(editor(), std::make_pair(0, 0));
    }
    // Two lines typed with keys, balanced, and the editor on the next line's
    // empty account cell.
    void dosLineas()
    {
        tecleaAlPaso("51200101", 0);
        tecla(Qt::Key_Tab);
        tecleaAlPaso("2500.75", 0);
        tecla(Qt::Key_Tab);
        ASSERT_EQ(editor(), std::make_pair(1, 0));
        tecleaAlPaso("11100201", 0);
        tecla(Qt::Key_Tab);
        tecla(Qt::Key_Tab);
        tecleaAlPaso("2500.75", 0);
        tecla(Qt::Key_Tab);
        ASSERT_EQ(editor(), std::make_pair(2, 0));
    }
    frmPartida* w = nullptr;
};

// The lines ended with Tab leave the editor on the next line's empty
// account cell; a click into a header field from there puts the focus in
// that field, and what is typed next lands in it. Only a key that leaves the
// empty account cell hands the focus to "Acepta".
TEST_F(PartidaSalidaDb, AClickOutOfTheEmptyAccountCellLeavesTheFocusWhereItWasClicked)
{
    struct Caso {
        const char* nombre;
        QWidget* (*campo)(frmPartida*);
        QString (*texto)(frmPartida*);
        const char* esperado;
    };
    const Caso casos[] = {
        {"description", [](frmPartida* p) -> QWidget* { return p->txtDescrip->viewport(); },
         [](frmPartida* p) { return p->txtDescrip->toPlainText(); }, "Pago de luz de marzo"},
        {"document number", [](frmPartida* p) -> QWidget* { return p->txtNumDoc; },
         [](frmPartida* p) { return p->txtNumDoc->text(); }, "PD-900 de marzo"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        boxes.clear();
        cabecera("PD-900");
        dosLineas();
        const int antes = partidas();

        // A click at the right end of the field's first line, then the keys.
        QWidget* campo = c.campo(w);
        QTest::mouseClick(campo, Qt::LeftButton, Qt::NoModifier, QPoint(campo->width() - 4, campo->fontMetrics().height() / 2 + 3));
        eventos();
        EXPECT_TRUE(conFoco() == campo || conFoco() == campo->parentWidget()) << "the focus went to "
            << (conFoco() ? conFoco()->objectName().toStdString() : "nothing");
        tecleaAlPaso(" de marzo", 0);
        EXPECT_EQ(c.texto(w), QString::fromLatin1(c.esperado));
        EXPECT_EQ(w->modo(), frmPartida::Nuevo) << "nothing was saved by the blank";
        EXPECT_EQ(partidas(), antes);
        EXPECT_EQ(w->TxtBFecha->text(), "") << "no key went to the list's date box";

        // Back on the empty account cell, Tab goes on to "Acepta", and Space
        // saves the entry as it now reads.
        clicEnCelda(w->Flex, 2, 0);
        ASSERT_EQ(editor(), std::make_pair(2, 0));
        tecla(Qt::Key_Tab);
        ASSERT_EQ(conFoco(), w->cmdOk);
        tecla(Qt::Key_Space);
        EXPECT_EQ(w->modo(), frmPartida::Consulta) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(partidas(), antes + 1);
        EXPECT_EQ(con().scalar("select count(*) from Partida where DescripcionPartida = ? and NumDocumento = ?",
                               {w->txtDescrip->toPlainText(), w->txtNumDoc->text()}).toInt(), 1);
        con().ExecuteAction("delete from Transaccion where PartSequencial = (select max(PartSequencial) from Partida)");
        con().ExecuteAction("delete from Partida where PartSequencial = (select max(PartSequencial) from Partida)");
    }
}

// Alt+S and Enter choose "Cerrar Modulo" over an entry whose line is half
// typed: the module asks first, and "No" leaves everything as it was; the
// close box asks the same. "Yes" closes.
TEST_F(PartidaSalidaDb, ClosingTheModuleOverAnEntryBeingTypedAsksFirst)
{
    cabecera("PD-901");
    tecleaAlPaso("51200101", 0);
    tecla(Qt::Key_Tab);
    tecleaAlPaso("100", 0);
    ASSERT_EQ(editor(), std::make_pair(0, 2));

    enum class Como { AltSEnter, CajaDeCierre };
    for (const Como como : {Como::AltSEnter, Como::CajaDeCierre}) {
        SCOPED_TRACE(como == Como::AltSEnter ? "Alt+S, Enter" : "close box");
        boxes.clear();
        boxes.answer(MsgResult::No);
        if (como == Como::AltSEnter) {
            tecla(Qt::Key_S, Qt::AltModifier);
            auto* salir = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_TRUE(salir) << "Alt+S opens the menu";
            ASSERT_EQ(salir->activeAction(), mdi->item("mnuCloseModule"));
            tecla(Qt::Key_Return);
        } else {
            cierreEnColaDelSistema(mdi);
            eventos();
        }
        ASSERT_EQ(boxes.shown().size(), 1);
        const ShownMessage& pregunta = boxes.shown().first();
        EXPECT_EQ(pregunta.title, "Cuidado..!");
        EXPECT_EQ(pregunta.icon, MsgIcon::Question);
        EXPECT_EQ(pregunta.buttons, MsgButtons::YesNo);
        EXPECT_EQ(pregunta.text, "Hay datos sin guardar en: Ingreso de Partidas Contables.\n\nSi cierra el módulo se "
                                 "perderán. ¿Desea cerrar el módulo de todos modos?");
        ASSERT_TRUE(mdi);
        EXPECT_TRUE(mdi->isVisible());
        ASSERT_EQ(WindowRegistry::instance().find("frmPartida"), w);
        EXPECT_EQ(w->modo(), frmPartida::Nuevo);
        EXPECT_EQ(celda(0, 0), "51200101");
        EXPECT_EQ(w->txtFlex->text(), "100");
        EXPECT_EQ(w->txtDescrip->toPlainText(), "Pago de luz");
    }

    boxes.clear();
    boxes.answer(MsgResult::Yes);
    tecla(Qt::Key_S, Qt::AltModifier);
    tecla(Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_FALSE(mdi) << "the module closed";
}

// A date that is no date stays as typed and is named as such, when the field
// is left and when "Acepta" is pressed; the short forms are still completed.
TEST_F(PartidaSalidaDb, ADateThatIsNoDateIsKeptAsTypedAndNamed)
{
    const QString invalida = QStringLiteral("Debe ingresar una fecha valida.");
    struct Caso {
        const char* tecleado;
        const char* queda;
        bool valida;
    };
    const Caso casos[] = {
        {"31/02/2026", "31/02/2026", false},
        {"dic-15", "dic-15", false},
        {"123", "123", false},
        {"150326", "15/03/2026", true},
        {"16032026", "16/03/2026", true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        cabecera("PD-902");
        dosLineas();
        boxes.clear();
        QTest::mouseClick(w->txtFecha, Qt::LeftButton);
        w->txtFecha->selectAll();
        tecleaAlPaso(QString::fromLatin1(c.tecleado), 0);
        tecla(Qt::Key_Tab);
        EXPECT_EQ(w->txtFecha->text(), QString::fromLatin1(c.queda));
        EXPECT_EQ(boxes.texts(), c.valida ? QStringList{} : QStringList{invalida});
        EXPECT_EQ(conFoco(), w->DC) << "the focus moves on";

        boxes.clear();
        QTest::mouseClick(w->cmdOk, Qt::LeftButton);
        eventos();
        if (c.valida) {
            EXPECT_EQ(w->modo(), frmPartida::Consulta) << boxes.texts().join(" | ").toStdString();
            con().ExecuteAction("delete from Transaccion where PartSequencial = (select max(PartSequencial) from Partida)");
            con().ExecuteAction("delete from Partida where PartSequencial = (select max(PartSequencial) from Partida)");
            continue;
        }
        EXPECT_EQ(boxes.texts(), QStringList{invalida});
        EXPECT_EQ(w->modo(), frmPartida::Nuevo);
        EXPECT_EQ(w->txtFecha->text(), QString::fromLatin1(c.queda));
        EXPECT_EQ(conFoco(), w->txtFecha) << "the date is to be put right";
        w->cmdCancelar->click();
    }
}

// An amount cell left with what is no amount (a third decimal, letters) is
// marked at once, its reason in view, not only at the end of the line; the
// mark goes once the cell holds an amount.
TEST_F(PartidaSalidaDb, AnAmountThatIsNoAmountIsMarkedWhenItsCellIsLeft)
{
    const QString decimales =
        QStringLiteral("El valor de la transacción no puede tener más de dos decimales (1,234.56).");
    const QString malformado = QStringLiteral(
        "El valor de la transacción no es válido: use el punto para los decimales y la coma sólo para separar los "
        "miles (1,234.56).");
    struct Caso {
        const char* tecleado;
        const QString* motivo;
    };
    const Caso casos[] = {{"10.127", &decimales}, {"12a", &malformado}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tecleado);
        cabecera("PD-903");
        tecleaAlPaso("51200101", 0);
        tecla(Qt::Key_Tab);
        ASSERT_EQ(editor(), std::make_pair(0, 2));
        tecleaAlPaso(QString::fromLatin1(c.tecleado), 0);
        tecla(Qt::Key_Tab);
        ASSERT_EQ(editor(), std::make_pair(0, 3)) << "the walk goes on";
        QTableWidgetItem* debito = w->Flex->item(0, 2);
        ASSERT_TRUE(debito);
        EXPECT_EQ(debito->text(), QString::fromLatin1(c.tecleado)) << "kept as typed";
        EXPECT_EQ(w->StatusBar->currentMessage(), *c.motivo) << "said as the cell is left";
        EXPECT_EQ(debito->toolTip(), *c.motivo);
        EXPECT_TRUE(debito->data(Qt::BackgroundRole).isValid()) << "the cell is marked";

        // Typed again as an amount, the mark goes and the line ends.
        clicEnCelda(w->Flex, 0, 2);
        ASSERT_EQ(editor(), std::make_pair(0, 2));
        w->txtFlex->selectAll();
        tecleaAlPaso("10.12", 0);
        tecla(Qt::Key_Tab);
        EXPECT_EQ(editor(), std::make_pair(1, 0));
        EXPECT_EQ(w->Flex->item(0, 2)->text(), "10.12");
        EXPECT_FALSE(w->Flex->item(0, 2)->data(Qt::BackgroundRole).isValid());
        EXPECT_EQ(w->Flex->item(0, 2)->toolTip(), "");
        w->cmdCancelar->click();
    }
}

// An empty document number is no document number: an entry without one is
// never a duplicate of another without one, when the fields are left or when
// it is saved. A typed number is still tested.
TEST_F(PartidaSalidaDb, AnEmptyDocumentNumberIsNeverADuplicate)
{
    for (int vez = 1; vez <= 2; ++vez) {
        SCOPED_TRACE(vez);
        boxes.clear();
        cabecera("");
        // Back to the type and out again, over the empty number.
        QTest::mouseClick(w->DC, Qt::LeftButton);
        eventos();
        if (QWidget* lista = QApplication::activePopupWidget())
            lista->close();
        w->DC->setFocus(Qt::MouseFocusReason);
        tecla(Qt::Key_Tab);
        tecla(Qt::Key_Tab);
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        QTest::mouseClick(w->txtDescrip->viewport(), Qt::LeftButton);
        clicEnCelda(w->Flex, 0, 0);
        dosLineas();
        QTest::mouseClick(w->cmdOk, Qt::LeftButton);
        eventos();
        EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(" | ").toStdString();
        EXPECT_EQ(w->modo(), frmPartida::Consulta);
        EXPECT_EQ(con().scalar("select count(*) from Partida where TipoDocumento = 'PD' and "
                               "(NumDocumento = '' or NumDocumento is null)").toInt(), vez);
    }
    // A number typed that another entry carries is refused as before.
    boxes.clear();
    cabecera("PD-001");
    EXPECT_EQ(boxes.texts(), QStringList{" Partida de Diario PD-001 ya existe. No puede haber duplicados."});
}
