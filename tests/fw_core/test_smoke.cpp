#include <gtest/gtest.h>

#include <QApplication>

TEST(Smoke, OffscreenApplicationRuns)
{
    EXPECT_NE(qApp, nullptr);
}
