#include <gtest/gtest.h>

#include <QCoreApplication>

TEST(Smoke, ApplicationObjectRuns)
{
    EXPECT_NE(QCoreApplication::instance(), nullptr);
}
