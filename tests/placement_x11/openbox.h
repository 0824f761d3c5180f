#pragma once

// The window manager of this folder's tests: Openbox on the private Xvfb of
// the x11 tests, started once for the whole program and stopped at its end.
// Placement, stacking and focus are the window manager's to decide, so these
// tests read them only with one running.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>

#include "support/fakes_core.h"

namespace placementtest {

class Openbox : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY") || QGuiApplication::platformName() != "xcb"
            || QStandardPaths::findExecutable(QStringLiteral("openbox")).isEmpty())
            return;
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.setStandardErrorFile(QProcess::nullDevice());
        process_.start(QStringLiteral("openbox"), { QStringLiteral("--sm-disable") });
        if (!process_.waitForStarted())
            return;
        // Running once it has set the root window's _NET_SUPPORTING_WM_CHECK.
        running_ = testenv::waitUntil(
            [] {
                QProcess xprop;
                xprop.start(QStringLiteral("xprop"), { "-root", "_NET_SUPPORTING_WM_CHECK" });
                xprop.waitForFinished(2000);
                return xprop.readAllStandardOutput().contains("window id");
            },
            10000);
    }
    void TearDown() override
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(3000)) {
            process_.kill();
            process_.waitForFinished();
        }
    }
    static bool running() { return running_; }

private:
    QProcess process_;
    static inline bool running_ = false;
};

// One for the whole test program, whichever of its files includes this.
inline ::testing::Environment* const kOpenbox = ::testing::AddGlobalTestEnvironment(new Openbox);

} // namespace placementtest
