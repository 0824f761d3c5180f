// Test main of the logic tests: no window system at all (QCoreApplication),
// a fixed locale and time zone, the production seams without windows and
// the fakes of support/fakes_core.h in place, with fresh fakes and fake
// links before every test.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

#include "framework/platform.h"
#include "support/fakes_core.h"

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", "UTC");
    qputenv("LC_ALL", "C.UTF-8");
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));

    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName("Quendrel");
    fw::installProductionCoreSeams(fw::platform());
    testenv::installCoreFakes();
    return RUN_ALL_TESTS();
}
