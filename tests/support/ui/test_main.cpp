// Test main: Qt on the offscreen platform (or the private Xvfb of the x11
// tests), a fixed locale, and the fake platform seams installed, so that no
// test can block on a message box, a file dialog or a real timer.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLocale>

#include "support/ui/test_environment.h"

int main(int argc, char** argv)
{
    const bool x11 = qEnvironmentVariableIsSet("QUENDREL_TEST_X11");
    if (!x11)
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", "UTC");
    qputenv("LC_ALL", "C.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName("Quendrel");
    testenv::installTestPlatform(x11);
    return RUN_ALL_TESTS();
}
