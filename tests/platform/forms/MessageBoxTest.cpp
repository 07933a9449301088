// The real message box: the button a stray key presses is the one the
// question names, so Enter or Space on a question that opens on "No" never
// answers "Sí".
#include "platform/forms/MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Shows the question in a real box and presses `tecla` on whatever has the
// focus once the box is up.
MsgResult respondeConTecla(MsgDefault def, Qt::Key tecla, QString* enfocado)
{
    QtMessageBoxes real;
    // Once the box is up and has given the focus to one of its buttons.
    QTimer espera;
    espera.setInterval(10);
    QObject::connect(&espera, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        auto* boton = box ? qobject_cast<QPushButton*>(QApplication::focusWidget()) : nullptr;
        if (!boton || boton->window() != box)
            return;
        espera.stop();
        *enfocado = boton->text();
        QTest::keyClick(boton, tecla);
    });
    espera.start();
    return real.show(QStringLiteral("Realmente desea borrar este registro...?"), MsgButtons::YesNo,
                     MsgIcon::Question, QStringLiteral("Cuidado..!"), def);
}

} // namespace

TEST(MessageBoxes, AQuestionThatOpensOnNoIsAnsweredNoByEnterOrSpace)
{
    for (Qt::Key tecla : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        SCOPED_TRACE(int(tecla));
        QString enfocado;
        EXPECT_EQ(respondeConTecla(MsgDefault::Second, tecla, &enfocado), MsgResult::No);
        EXPECT_EQ(enfocado, QStringLiteral("No"));
        // A question left on its first button is answered "Sí" by the same key.
        EXPECT_EQ(respondeConTecla(MsgDefault::First, tecla, &enfocado), MsgResult::Yes);
        EXPECT_EQ(enfocado, QStringLiteral("Sí"));
    }
}

TEST(MessageBoxes, TheScriptTellsTheDefaultOfEachQuestionAndAnswersEnterWithIt)
{
    ScriptedMessageBoxes boxes;
    boxes.answerWithEnter();
    boxes.answerWithEnter();
    boxes.answer(MsgResult::Yes);
    setMessageBoxes(&boxes);
    EXPECT_FALSE(ConfirmaConNo(QStringLiteral("¿Borrar?")));
    EXPECT_EQ(MsgBox(QStringLiteral("¿Seguir?"), MsgButtons::YesNoCancel), MsgResult::Yes);
    EXPECT_TRUE(ConfirmaConNo(QStringLiteral("¿Borrar de verdad?")));
    setMessageBoxes(nullptr);
    ASSERT_EQ(boxes.shown().size(), 3);
    EXPECT_EQ(boxes.shown()[0].defaultAnswer, MsgResult::No);
    EXPECT_EQ(boxes.shown()[0].title, QStringLiteral("Cuidado..!"));
    EXPECT_EQ(boxes.shown()[1].defaultAnswer, MsgResult::Yes);
    EXPECT_EQ(boxes.unexpected(), 0);
    EXPECT_EQ(defaultAnswerOf(MsgButtons::YesNoCancel, MsgDefault::Third), MsgResult::Cancel);
    EXPECT_EQ(defaultAnswerOf(MsgButtons::OK, MsgDefault::Second), MsgResult::OK);
}

// A box the program closes while it is on screen, its question no longer
// mattering, answers as a box closed without a button: with its last
// button, never with the one that has the focus.
TEST(MessageBoxes, ABoxTheProgramClosesAnswersWithItsLastButton)
{
    struct Caso {
        MsgButtons botones;
        MsgResult respuesta;
    };
    for (const Caso& k : {Caso{MsgButtons::YesNo, MsgResult::No}, Caso{MsgButtons::YesNoCancel, MsgResult::Cancel},
                          Caso{MsgButtons::OK, MsgResult::OK}}) {
        SCOPED_TRACE(int(k.botones));
        QtMessageBoxes real;
        int vistas = 0;   // looks at the box on screen
        QTimer espera;
        espera.setInterval(10);
        QObject::connect(&espera, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (++vistas == 1)
                real.closeOpen();
            else if (vistas > 200)   // still open: answered as a user would, so the test ends
                box->buttons().first()->click();
        });
        espera.start();
        EXPECT_EQ(real.show(QStringLiteral("¿Detener la actualización?"), k.botones, MsgIcon::Question,
                            QStringLiteral("VELKO"), MsgDefault::First),
                  k.respuesta);
        EXPECT_LE(vistas, 200);
    }
}
