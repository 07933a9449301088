#include "platform/forms/Keyboard.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of the person running the tests must not leak in.
    qputenv("XDG_CONFIG_HOME", "/nonexistent-velko-test-config");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VELKO-test"));
    Keyboard::installHabits();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
