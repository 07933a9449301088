/*
 * Starts the desktop program: the guarded application object and names, then keyboard habits and
 * translations, then start-up, whose failure exits with 1.
 */
#include "platform/forms/GuardedApplication.h"
#include "platform/forms/Keyboard.h"
#include "shell/Inicio.h"

int main(int argc, char** argv)
{
    GuardedApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VELKO"));
    QApplication::setApplicationName(QStringLiteral("velko"));
    Keyboard::installHabits();
    Inicio::CargaTraducciones();
    if (!Inicio::Main())
        return 1;
    return app.exec();
}
