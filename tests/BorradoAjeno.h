#pragma once
// The user's delete of a row another workstation deletes too: before the
// user's click, or while the question is on screen and the user then answers
// Yes. What the user reads is checked: that the row is gone, after the
// question when it was asked.
#include "platform/db/DbError.h"
#include "platform/forms/MessageBox.h"

#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

inline void borraConOtraEstacion(ScriptedMessageBoxes& boxes, bool durante, const QString& pregunta,
                                 const std::function<void()>& borraAjeno, const std::function<void()>& borra)
{
    boxes.clear();
    if (durante) {
        boxes.answer(MsgResult::Yes);
        boxes.onShow = [&](const ShownMessage& m) {
            if (m.text == pregunta)
                borraAjeno();
        };
    } else {
        borraAjeno();
    }
    borra();
    boxes.onShow = nullptr;
    const QStringList esperado = durante ? QStringList{pregunta, kRegistroYaNoExiste} : QStringList{kRegistroYaNoExiste};
    EXPECT_EQ(boxes.texts(), esperado);
    EXPECT_EQ(boxes.unexpected(), 0);
}
