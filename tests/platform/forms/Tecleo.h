#pragma once
// Typing the way a person types: a click with the mouse, then the keys one
// after another at the person's pace, each delivered where the focus is at
// that moment, with the program's timers running in between.
#include <QAbstractItemView>
#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

// Keys typed at one key every msPorTecla milliseconds (press and release
// each take half of it). A character beyond Latin-1 (another script's
// digits) comes as the text of a key the keyboard has no code for.
// A capital letter comes as a keyboard sends it: Shift pressed on its own
// first, the letter with Shift held, Shift released.
inline void tecleaAlPaso(const QString& texto, int msPorTecla)
{
    for (QChar c : texto) {
        if (c.unicode() < 0x80 && c.isUpper()) {
            QTest::keyPress(static_cast<QWidget*>(nullptr), Qt::Key_Shift, Qt::NoModifier, msPorTecla / 4);
            QTest::keyClick(static_cast<QWidget*>(nullptr), c.toLatin1(), Qt::ShiftModifier, msPorTecla / 4);
            QTest::keyRelease(static_cast<QWidget*>(nullptr), Qt::Key_Shift, Qt::ShiftModifier);
        } else if (c.unicode() < 0x80)
            QTest::keyClick(static_cast<QWidget*>(nullptr), c.toLatin1(), Qt::NoModifier, msPorTecla / 2);
        else
            QTest::sendKeyEvent(QTest::Click, static_cast<QWidget*>(nullptr), Qt::Key_unknown, QString(c),
                                Qt::NoModifier, msPorTecla / 2);
    }
}

// How the desktop hands over a letter composed from a dead accent and the
// key after it: as the text of that key's event (a keyboard or input method
// that composes before Qt sees the key), or as an input method's commit with
// no key event for the letter (the compose support of the X11 desktop).
enum class Composicion { EnLaTecla, PorMetodoDeEntrada };

// The dead acute accent, then Shift and the letter, as a Spanish keyboard
// sends them: the dead key as a key of its own (no text), Shift pressed on
// its own, the letter's key with Shift held and the composed capital
// ("´" then Shift+U: "Ú"), Shift released.
inline void tecleaConAcento(Qt::Key letra, const QString& compuesta, Composicion como, int msPorTecla = 0)
{
    QTest::sendKeyEvent(QTest::Press, static_cast<QWidget*>(nullptr), Qt::Key_Dead_Acute, QString(), Qt::NoModifier,
                        msPorTecla / 4);
    QTest::sendKeyEvent(QTest::Release, static_cast<QWidget*>(nullptr), Qt::Key_Dead_Acute, QString(), Qt::NoModifier);
    const bool mayuscula = compuesta.at(0).isUpper();
    if (mayuscula)
        QTest::keyPress(static_cast<QWidget*>(nullptr), Qt::Key_Shift, Qt::NoModifier, msPorTecla / 4);
    const Qt::KeyboardModifiers mods = mayuscula ? Qt::ShiftModifier : Qt::NoModifier;
    if (como == Composicion::EnLaTecla) {
        QTest::sendKeyEvent(QTest::Press, static_cast<QWidget*>(nullptr), letra, compuesta, mods, msPorTecla / 4);
    } else {
        QTest::qWait(msPorTecla / 4);
        QInputMethodEvent texto;
        texto.setCommitString(compuesta);
        QApplication::sendEvent(QApplication::focusObject(), &texto);
    }
    QTest::sendKeyEvent(QTest::Release, static_cast<QWidget*>(nullptr), letra, compuesta, mods);
    if (mayuscula)
        QTest::keyRelease(static_cast<QWidget*>(nullptr), Qt::Key_Shift, Qt::ShiftModifier);
}

// A click on a cell of a view.
inline void clicEnCelda(QAbstractItemView* vista, int fila, int col)
{
    const QModelIndex celda = vista->model()->index(fila, col);
    vista->scrollTo(celda);
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, Qt::NoModifier, vista->visualRect(celda).center());
}

// A click on a cell of a view, and the text typed right after it.
inline void clicYTeclea(QAbstractItemView* vista, int fila, int col, const QString& texto, int msPorTecla)
{
    clicEnCelda(vista, fila, col);
    tecleaAlPaso(texto, msPorTecla);
}

// Enter where the focus is: a cell editor hands its text to its cell (the
// view does it once the key has been handled).
inline void enter()
{
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);
    QCoreApplication::processEvents();
}

// How a grid cell is reached before the typing starts: a click that makes
// it current, or a click on the cell already current.
enum class Apertura { CeldaElegida, ClicEnLaActual };

// Every way a letter composed from a dead accent can reach a cell opened by
// typing.
struct ManeraDeComponer {
    Composicion como;
    Apertura apertura;
    const char* nombre;
};
inline const ManeraDeComponer kManerasDeComponer[] = {
    {Composicion::EnLaTecla, Apertura::CeldaElegida, "composed key, cell chosen"},
    {Composicion::PorMetodoDeEntrada, Apertura::CeldaElegida, "input method, cell chosen"},
    {Composicion::EnLaTecla, Apertura::ClicEnLaActual, "composed key, click on the current cell"},
    {Composicion::PorMetodoDeEntrada, Apertura::ClicEnLaActual, "input method, click on the current cell"},
};

// "Útiles de oficina" typed into a cell as a Spanish keyboard types it: the
// dead accent and Shift+U first, the rest at a person's pace, then Enter.
inline const QString kUtiles = QStringLiteral("Útiles de oficina");
inline void tecleaUtiles(QAbstractItemView* vista, int fila, int col, const ManeraDeComponer& manera)
{
    if (manera.apertura == Apertura::ClicEnLaActual)
        clicEnCelda(vista, fila, col);
    clicEnCelda(vista, fila, col);
    tecleaConAcento(Qt::Key_U, QStringLiteral("Ú"), manera.como, 40);
    tecleaAlPaso(QStringLiteral("tiles de oficina"), 40);
    enter();
}

// Tab key by key from where the focus is on to `boton`, Shift+Tab (as a
// keyboard sends it: Shift pressed on its own first) back to `antesDeLista`,
// and Tab on to `boton` again, at most 40 keys each way: the focus goes
// through `lista` every time. After every key `sigueIgual` says whether the
// window still shows what it showed (and reports what changed); the walk
// stops at the first change. Then Space presses the button.
inline void pulsaTrasPasarPorLista(QWidget* lista, QWidget* antesDeLista, QWidget* boton,
                                   const std::function<bool()>& sigueIgual)
{
    for (QWidget* destino : {boton, antesDeLista, boton}) {
        const bool atras = destino == antesDeLista;
        QList<QWidget*> camino;
        for (int i = 0; i < 40 && QApplication::focusWidget() != destino; ++i) {
            QTest::keyClick(static_cast<QWidget*>(nullptr), atras ? Qt::Key_Backtab : Qt::Key_Tab,
                            atras ? Qt::ShiftModifier : Qt::NoModifier);
            QApplication::processEvents();
            camino << QApplication::focusWidget();
            if (!sigueIgual())
                break;
        }
        ASSERT_EQ(QApplication::focusWidget(), destino) << destino->objectName().toStdString();
        EXPECT_TRUE(camino.contains(lista)) << "the focus went through the list on its way to "
                                            << destino->objectName().toStdString();
    }
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Space);
    QApplication::processEvents();
}
