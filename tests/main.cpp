#include "platform/forms/GuardedApplication.h"
#include "platform/forms/Keyboard.h"

#include <gtest/gtest.h>

namespace {
// A failure that no window caught reached the application's guard: the
// user was shown its message and the program went on, but the window that
// let it through is at fault. Every test fails on it.
class FallaSinAtender : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { antes_ = GuardedApplication::caught(); }
    void OnTestEnd(const ::testing::TestInfo&) override
    {
        const int despues = GuardedApplication::caught();
        if (despues > antes_)
            ADD_FAILURE() << "a failure reached the application's guard instead of being caught where it rose: "
                          << GuardedApplication::caughtMessages().mid(antes_).join(QStringLiteral(" | ")).toStdString();
    }
    int antes_ = 0;
};
} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Settings of the person running the tests must not leak in.
    qputenv("XDG_CONFIG_HOME", "/nonexistent-velko-test-config");
    GuardedApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VELKO-test"));
    Keyboard::installHabits();
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new FallaSinAtender);
    return RUN_ALL_TESTS();
}
