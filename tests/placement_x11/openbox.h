#pragma once

// The window manager of this folder's tests: Openbox on the private Xvfb of
// the x11 tests, started once for the whole program and stopped at its end.
// Placement, stacking and focus are the window manager's to decide, so these
// tests read them only with one running.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include "support/fakes_core.h"
#include "support/ui/x11_windows.h"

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
        // Openbox names itself on the root window early in its start, and
        // manages windows and answers requests for the focus only when the
        // start is over; a window mapped in between may never be framed.
        // On a loaded machine that takes seconds, so it runs once a window
        // of ours, mapped again until Openbox frames it, has the focus.
        if (!testenv::waitUntil([] { return testenv::x11::windowManagerNamed(); }, 60000)) {
            ADD_FAILURE() << "Openbox started but did not name itself on the root window within a minute";
            return;
        }
        QWidget probe;
        probe.setWindowTitle(QStringLiteral("Window manager probe"));
        probe.resize(120, 80);
        QElapsedTimer mapped;
        running_ = testenv::waitUntil(
            [&] {
                if (testenv::x11::isPlaced(probe))
                    return testenv::x11::activate(probe, 100);
                if (!mapped.isValid() || mapped.elapsed() > 1000) {
                    probe.hide();
                    probe.show();
                    mapped.start();
                }
                return false;
            },
            60000);
        if (!running_)
            ADD_FAILURE() << "Openbox started but framed and focused no window within a minute";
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
