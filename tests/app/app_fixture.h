#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QPoint>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

#include "app/ui/app.h"
#include "framework/files/folder_item.h"
#include "framework/ui/picture.h"
#include "support/fakes_core.h"

namespace apptest {

// A program about to launch: every module back at its start values, the
// shell's services plugged in, a fresh application object, and a temporary
// home for the data folder (QUENDREL_DATA_DIR, not created yet) and the
// single-instance lock (XDG_RUNTIME_DIR).
class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    app::App& application() { return *app_; }
    fw::FolderItem root() const { return fw::FolderItem(dir_.path()); }
    fw::FolderItem dataFolder() const { return root().child(QStringLiteral("data")); }
    fw::FolderItem prefsFile() const { return dataFolder().child(QStringLiteral("Prefs.txt")); }
    QString runtimeFolder() const { return dir_.path() + QStringLiteral("/runtime"); }

    // "QNServer.txt" with a valid server address, written by the settings
    // saver into a data folder made for it.
    void writeServerSettings();
    // A version-2.0 data file of the account "Default" with a master
    // password and one service.
    void writeDataFile(const QString& password = QStringLiteral("correct horse"));
    // Names of the files and folders in the data folder, but for the lock
    // file that the launch takes before anything else.
    QStringList dataFolderEntries() const;
    // The Open event followed by the document event the framework posts.
    void launch();

    // The scripted answers of the modal windows of a launch.
    void quitAtServerSettings();
    void closeMasterPasswordEditor();
    void closeUnlockWindow();

private:
    QTemporaryDir dir_;
    std::unique_ptr<testenv::ScopedEnv> dataEnv_;
    std::unique_ptr<testenv::ScopedEnv> runtimeEnv_;
    std::unique_ptr<app::App> app_;
};

// Resets every module the shell touches (between cases and for tests
// without the fixture).
void resetProgramState();

// How a control that shows the picture with its top left at `at` differs
// from a see-through picture, rendered as its window draws it: where the
// picture is pure white the window behind it must show, elsewhere the
// picture's colour. Empty when it draws as it should; the control is hidden
// for a moment to see what is behind it.
QString seeThroughFaults(QWidget& control, const fw::Picture& picture, QPoint at = QPoint());

} // namespace apptest
