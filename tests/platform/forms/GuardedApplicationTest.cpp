// The application's last guard: a failure that an event handler let
// through is shown in Spanish, counted, and the program goes on taking
// events.
#include "platform/db/DbError.h"
#include "platform/forms/GuardedApplication.h"
#include "platform/forms/MessageBox.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <stdexcept>

TEST(GuardedApplication, AFailureAHandlerLetThroughIsShownCountedAndTheProgramGoesOn)
{
    ScriptedMessageBoxes boxes;
    setMessageBoxes(&boxes);
    struct Caso {
        const char* nombre;
        std::function<void()> lanza;
        QString mostrado;
    };
    const QString ocupada = QStringLiteral("La base de datos está ocupada por otra estación de trabajo; intente de nuevo.");
    const Caso casos[] = {
        {"database busy", [&] { throw DbBusy(ocupada); }, ocupada},
        {"any other exception", [] { throw std::runtime_error("vector::_M_range_check"); },
         QStringLiteral("Ocurrió un error inesperado y la acción no se completó. El programa sigue abierto: revise lo "
                        "que estaba haciendo antes de continuar.")},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        QPushButton boton(QStringLiteral("Acepta"));
        int clics = 0;
        bool falla = true;
        QObject::connect(&boton, &QPushButton::clicked, [&] {
            ++clics;
            if (falla)
                caso.lanza();
        });
        boton.show();
        const int antes = GuardedApplication::caught();
        boxes.clear();
        QTest::mouseClick(&boton, Qt::LeftButton);
        EXPECT_EQ(clics, 1);
        EXPECT_EQ(boxes.texts(), QStringList{caso.mostrado});
        EXPECT_EQ(GuardedApplication::caught(), antes + 1);
        EXPECT_EQ(GuardedApplication::caughtMessages().last(), caso.mostrado);

        // The next event is handled as usual.
        falla = false;
        boxes.clear();
        QTest::mouseClick(&boton, Qt::LeftButton);
        EXPECT_EQ(clics, 2);
        EXPECT_TRUE(boxes.texts().isEmpty());
        EXPECT_EQ(GuardedApplication::caught(), antes + 1);
    }
    // Made to reach the guard on purpose: no fault of any window.
    GuardedApplication::resetCaught();
    setMessageBoxes(nullptr);
}
