// The keys and title bars the users' hands expect from their desktop, in
// the windows of the main window: Enter on a focused button, the
// document-type list typed into (a dead accent included) and opened with
// Alt+Down, Alt+letter for the focused window's own buttons, and no close
// button on a window without a control box.
#include "DbFixture.h"
#include "platform/forms/Tecleo.h"

#include "journal/frmPartida.h"
#include "platform/forms/Forms.h"
#include "platform/forms/WindowRegistry.h"
#include "registers/FrmInventario.h"
#include "shell/Ventanas.h"
#include "shell/frmMDI.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QToolButton>

class TecladoDb : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        seedDemo(QDate(2026, 3, 15));
        registerWindows();
        mdi = new frmMDI;
        mdi->show();
        mdi->resize(1280, 860);
        QApplication::setActiveWindow(mdi);
        mdi->applyLevel(1);
        boxes.clear();
    }
    void TearDown() override
    {
        delete mdi;
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WindowRegistry::instance().clearRequested();
        DbTest::TearDown();
    }
    static void eventos()
    {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static QString foco()
    {
        return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("(ninguno)");
    }
    frmMDI* mdi = nullptr;
};

TEST_F(TecladoDb, EnterOnAFocusedButtonPressesItInEveryWindow)
{
    // The way out of each window, pressed with Enter (the keypad's too).
    struct Caso { const char* ventana; const char* boton; bool teclado; };
    const Caso casos[] = {
        {"frmPartida", "cmdSalir", false},   {"frmCierreMes", nullptr, false},  {"frmMayorizar", nullptr, true},
        {"frmReportes", nullptr, false},     {"FrmCajaChica", "CmdSalir", true}, {"FrmCTrlDG", nullptr, false},
        {"frmTipoDoc", nullptr, false},      {"frmCuentas", nullptr, true},      {"frmImpFromTes22", nullptr, false},
        {"FrmCajaBanco", nullptr, false},
    };
    for (const Caso& c : casos) {
        const QString nombre = QString::fromLatin1(c.ventana);
        QWidget* w = WindowRegistry::instance().show(nombre);
        ASSERT_TRUE(w) << c.ventana;
        eventos();
        QAbstractButton* salir = nullptr;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
            if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b))
                continue;
            const QString texto = b->text().remove('&');
            const bool es = c.boton ? b->objectName() == QLatin1String(c.boton)
                                    : texto == QLatin1String("Salir") || texto == QLatin1String("Cancelar")
                                          || texto == QLatin1String("Cerrar");
            if (es && b->isVisibleTo(w) && b->isEnabled())
                salir = b;
        }
        ASSERT_TRUE(salir) << c.ventana << ": no way out found";
        int pulsado = 0;
        QObject::connect(salir, &QAbstractButton::clicked, [&pulsado] { ++pulsado; });
        salir->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(salir->hasFocus()) << c.ventana << " " << foco().toStdString();
        if (c.teclado)
            QTest::keyClick(salir, Qt::Key_Enter, Qt::KeypadModifier);
        else
            QTest::keyClick(salir, Qt::Key_Return);
        eventos();
        EXPECT_EQ(pulsado, 1) << c.ventana;
        EXPECT_FALSE(WindowRegistry::instance().find(nombre)) << c.ventana << " is still open";
        EXPECT_TRUE(boxes.shown().isEmpty()) << c.ventana << ": " << boxes.texts().join("|").toStdString();
        boxes.clear();
    }

    // Enter on "Nuevo" of the journal window starts an entry, as Space does.
    auto* partida = qobject_cast<frmPartida*>(WindowRegistry::instance().show(QStringLiteral("frmPartida")));
    ASSERT_TRUE(partida);
    partida->cmdNuevo->setFocus(Qt::TabFocusReason);
    QTest::keyClick(partida->cmdNuevo, Qt::Key_Return);
    EXPECT_EQ(partida->modo(), frmPartida::Nuevo);
}

TEST_F(TecladoDb, TheDocumentTypeListIsChosenByTypingAndOpensWithAltDown)
{
    auto* w = qobject_cast<frmPartida*>(WindowRegistry::instance().show(QStringLiteral("frmPartida")));
    ASSERT_TRUE(w);
    w->cmdNuevo->click();
    w->txtFecha->setFocus(Qt::TabFocusReason);
    w->txtFecha->selectAll();   // the date typed over today's
    QTest::keyClicks(w->txtFecha, "16/03/2026");
    QTest::keyClick(w->txtFecha, Qt::Key_Tab);
    ASSERT_EQ(foco(), "DC");
    ASSERT_EQ(w->DC->currentIndex(), -1);

    // Typed slowly, letter by letter: the choice never jumps to another
    // type ("r" alone would be "Recibo de Tesoreria"), the blank does not
    // open the list, and every key stays in the list.
    for (QChar letra : QStringLiteral("Partida")) {
        QTest::keyClick(w->DC, letra.toLatin1(), Qt::NoModifier, 450);
        EXPECT_EQ(w->DC->currentText(), "Partida de Apertura") << letra.toLatin1();
    }
    // A capital comes after Shift pressed on its own, as a keyboard sends it.
    QTest::keyClicks(w->DC, " de ");
    QTest::keyPress(w->DC, Qt::Key_Shift);
    QTest::keyClick(w->DC, 'D', Qt::ShiftModifier);
    QTest::keyRelease(w->DC, Qt::Key_Shift);
    EXPECT_EQ(w->DC->currentText(), "Partida de Diario");
    EXPECT_FALSE(w->DC->view()->isVisible());
    QTest::keyClicks(w->DC, "iarioxR");   // nothing continues "Partida de Diario"
    EXPECT_EQ(w->DC->currentText(), "Partida de Diario");
    EXPECT_EQ(foco(), "DC");
    EXPECT_EQ(w->txtNumDoc->text(), "");
    for (int i = 0; i < 6; ++i)
        QTest::keyClick(w->DC, Qt::Key_Backspace);
    QTest::keyClick(w->DC, 'a');
    EXPECT_EQ(w->DC->currentText(), "Partida de Apertura");
    // Back to the diary entry (an opening entry dated 16 March would be
    // refused as the type is left).
    QTest::keyClick(w->DC, Qt::Key_Backspace);
    QTest::keyClick(w->DC, 'D', Qt::ShiftModifier);
    EXPECT_EQ(w->DC->currentText(), "Partida de Diario");
    // Leaving with a type chosen checks it without a word.
    QTest::keyClick(w->DC, Qt::Key_Tab);
    EXPECT_EQ(foco(), "txtNumDoc");
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();

    // A new visit starts the typing afresh.
    QTest::keyClick(w->txtNumDoc, Qt::Key_Backtab);
    ASSERT_EQ(foco(), "DC");
    QTest::keyClicks(w->DC, "Ch");
    EXPECT_EQ(w->DC->currentText(), "Cheque");

    // Alt+Down opens the list, and says nothing.
    w->DC->setCurrentIndex(-1);
    QTest::keyClick(w->DC, Qt::Key_Down, Qt::AltModifier);
    EXPECT_TRUE(w->DC->view()->isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
    w->DC->hidePopup();
    eventos();
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join("|").toStdString();
}

TEST_F(TecladoDb, AWindowWithoutControlBoxHasNoCloseButton)
{
    // Where the close button of a title bar stands, whether it is drawn or not.
    auto dondeCerrar = [](QMdiSubWindow* marco) {
        QStyleOptionTitleBar opt;
        opt.initFrom(marco);
        opt.subControls = QStyle::SC_All;
        opt.titleBarFlags = marco->windowFlags() | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        opt.titleBarState = int(marco->windowState());
        opt.rect = QRect(0, 0, marco->width(), marco->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, marco));
        return marco->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, marco).center();
    };
    struct Caso { const char* ventana; bool caja; };
    const Caso casos[] = {
        {"frmCierreMes", false}, {"frmReversion", false}, {"frmMayorizar", false},
        {"frmImpFromTes22", false}, {"frmReportes", false},  {"frmPartida", false},
        {"FrmCajaBanco", true},   {"FrmCajaChica", true},   {"FrmDescua", true},
    };
    for (const Caso& c : casos) {
        const QString nombre = QString::fromLatin1(c.ventana);
        QWidget* w = WindowRegistry::instance().show(nombre);
        ASSERT_TRUE(w) << c.ventana;
        eventos();
        auto* marco = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_TRUE(marco) << c.ventana;
        EXPECT_EQ(bool(marco->windowFlags() & Qt::WindowSystemMenuHint), c.caja) << c.ventana;
        const QPoint punto = dondeCerrar(marco);
        QTest::mouseMove(marco, punto);
        QTest::mouseClick(marco, Qt::LeftButton, Qt::NoModifier, punto);
        eventos();
        EXPECT_EQ(!WindowRegistry::instance().find(nombre), c.caja) << c.ventana << " clicked at " << punto.x() << ","
                                                                   << punto.y();
        if (QWidget* sigue = WindowRegistry::instance().find(nombre)) {
            delete marco;
            eventos();
            EXPECT_FALSE(WindowRegistry::instance().find(nombre)) << c.ventana;
            Q_UNUSED(sigue);
        }
        boxes.clear();
    }
}

// "Nota de D", the dead accent and "e" find "Nota de Débito", not "Nota de
// Devolución", whether the desktop composes the letter or not.
TEST_F(TecladoDb, TheDocumentTypeListFindsTheAccentedLetterTyped)
{
    con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) VALUES (?, ?, ?)",
                        {"NV", QStringLiteral("Nota de Devolución"), "D"});
    con().ExecuteAction("INSERT INTO Documento (CodigoDoc, NombreDoc, TipoMovDoc) VALUES (?, ?, ?)",
                        {"ND", QStringLiteral("Nota de Débito"), "C"});
    auto* w = qobject_cast<frmPartida*>(WindowRegistry::instance().show(QStringLiteral("frmPartida")));
    eventos();
    ASSERT_TRUE(w);
    struct Caso {
        const char* nombre;
        Composicion como;
        const char* texto;   // what the letter's key carries
    };
    const Caso casos[] = {
        {"the letter arrives bare after the dead key", Composicion::EnLaTecla, "e"},
        {"the key carries the composed letter", Composicion::EnLaTecla, "é"},
        {"the input method commits the composed letter", Composicion::PorMetodoDeEntrada, "é"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        w->cmdNuevo->click();
        w->txtFecha->setFocus(Qt::TabFocusReason);
        w->txtFecha->selectAll();
        QTest::keyClicks(w->txtFecha, "16/03/2026");
        QTest::keyClick(w->txtFecha, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w->DC);
        tecleaAlPaso(QStringLiteral("Nota de D"), 40);
        EXPECT_EQ(w->DC->currentText(), QStringLiteral("Nota de Devolución"));
        tecleaConAcento(Qt::Key_E, QString::fromUtf8(c.texto), c.como, 40);
        EXPECT_EQ(w->DC->currentText(), QStringLiteral("Nota de Débito"));
        tecleaAlPaso(QStringLiteral("bito"), 40);
        EXPECT_EQ(w->DC->currentText(), QStringLiteral("Nota de Débito"));
        EXPECT_EQ(boundValue(w->DC).toString(), "ND");
        EXPECT_EQ(QApplication::focusWidget(), w->DC) << "every key stayed in the list";
        w->cmdCancelar->click();
    }
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.texts().join(" | ").toStdString();
}

// Alt+C on "&Cancelar" and Alt+S on "&Salir" press the focused window's own
// button; the main window's "Consultas" and "Salir" menus stay closed, and
// Enter afterwards ends nothing. The petty-cash windows ask before they drop
// what was typed ("Sí" here).
TEST_F(TecladoDb, AltAndTheUnderlinedLetterPressTheFocusedWindowsButton)
{
    struct Caso {
        const char* ventana;
        const char* caja;       // a box of the window typed into first
        Qt::Key tecla;
        bool cierra;            // "Salir": the window goes; "Cancelar": the box empties
        bool pregunta = false;  // the button asks before the typing goes ("Sí")
    };
    const Caso casos[] = {
        {"FrmCajaChica", "TxtResponsable", Qt::Key_C, false, true}, {"FrmCajaChica", "TxtResponsable", Qt::Key_S, true, true},
        {"FrmCTrlDG", "TxtNoActa", Qt::Key_C, false, true},         {"FrmCTrlDG", "TxtNoActa", Qt::Key_S, true, true},
        {"FrmInventario", "TxtAnio", Qt::Key_S, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ventana) + (c.tecla == Qt::Key_C ? " Alt+C" : " Alt+S"));
        QWidget* w = WindowRegistry::instance().show(QString::fromLatin1(c.ventana));
        ASSERT_TRUE(w);
        eventos();
        auto* caja = w->findChild<QLineEdit*>(QString::fromLatin1(c.caja));
        ASSERT_TRUE(caja);
        caja->setFocus(Qt::MouseFocusReason);
        caja->clear();
        QTest::keyClicks(caja, "2026");
        ASSERT_EQ(caja->text(), "2026");
        boxes.clear();
        if (c.pregunta)
            boxes.answer(MsgResult::Yes);
        QTest::keyClick(caja, c.tecla, Qt::AltModifier);
        eventos();
        EXPECT_EQ(boxes.shown().size(), c.pregunta ? 1 : 0) << boxes.texts().join(" | ").toStdString();
        for (const ShownMessage& m : boxes.shown())
            EXPECT_TRUE(m.text.startsWith(QStringLiteral("Hay datos sin guardar en: "))) << m.text.toStdString();
        boxes.clear();
        EXPECT_FALSE(QApplication::activePopupWidget() || mdi->menuBar()->activeAction()) << "no menu of the main window opened";
        if (c.cierra) {
            EXPECT_FALSE(WindowRegistry::instance().find(QString::fromLatin1(c.ventana))) << "the window closed";
            // Enter now reaches whatever has the focus; the program goes on.
            if (QWidget* foco = QApplication::focusWidget())
                QTest::keyClick(foco, Qt::Key_Return);
            eventos();
            EXPECT_TRUE(mdi->isVisible());
        } else {
            EXPECT_TRUE(WindowRegistry::instance().find(QString::fromLatin1(c.ventana)));
            EXPECT_EQ(caja->text(), "") << "the window was cleared";
            closeChildWindow(w);
            eventos();
        }
        if (QWidget* popup = QApplication::activePopupWidget())
            popup->close();
    }
    // A letter the focused window has no use for still opens the menu: the
    // inventory has no "&Cancelar", so Alt+C opens "Consultas".
    auto* inventario = qobject_cast<FrmInventario*>(WindowRegistry::instance().show(QStringLiteral("FrmInventario")));
    eventos();
    ASSERT_TRUE(inventario);
    inventario->TxtAnio->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(inventario->TxtAnio, Qt::Key_C, Qt::AltModifier);
    eventos();
    auto* consultas = mdi->menuBar()->findChild<QMenu*>(QStringLiteral("mnuConsultas"));
    ASSERT_TRUE(consultas);
    EXPECT_TRUE(consultas->isVisible());
    consultas->close();
}

TEST_F(TecladoDb, AClickIntoAnEmptyDateBoxTypesTheDateFromItsStart)
{
    // The masked date boxes of several windows, clicked near their right end.
    struct Caso { const char* ventana; const char* caja; };
    const Caso casos[] = {
        {"frmReportes", "txtFechaDesde"}, {"frmReportes", "txtFechaHasta"}, {"frmTransCuenta", "txtFecha1"},
        {"frmTransPend", "txtFecha2"},    {"frmImpFromTes22", "txtFecha"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.ventana) + " " + c.caja);
        QWidget* w = WindowRegistry::instance().show(QString::fromLatin1(c.ventana));
        ASSERT_TRUE(w);
        eventos();
        auto* caja = w->findChild<QLineEdit*>(QString::fromLatin1(c.caja));
        ASSERT_TRUE(caja);
        ASSERT_FALSE(caja->inputMask().isEmpty());
        ASSERT_TRUE(caja->isVisible() && caja->isEnabled());
        caja->clear();
        ASSERT_EQ(caja->text(), "//");
        // The click lands on the year's second place.
        const int x = caja->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0")) + 4;
        QTest::mouseClick(caja, Qt::LeftButton, Qt::NoModifier, QPoint(x, caja->height() / 2));
        eventos();
        ASSERT_TRUE(caja->hasFocus());
        tecleaAlPaso(QStringLiteral("01122026"), 0);
        EXPECT_EQ(caja->text(), "01/12/2026");
        // A box that holds a date keeps the cursor where the click put it.
        const QPoint fin(caja->width() - 3, caja->height() / 2);
        QTest::mouseClick(caja, Qt::LeftButton, Qt::NoModifier, fin);
        EXPECT_GT(caja->cursorPosition(), 0);
        caja->clear();
        closeChildWindow(w);
        eventos();
    }
    boxes.clear();
}
