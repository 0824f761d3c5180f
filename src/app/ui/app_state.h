#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

#include "framework/files/folder_item.h"
#include "framework/files/streams.h"
#include "framework/loop/timer.h"

// Module state of the application shell: the quit timer and its flag, what
// the launch sets up for the rest of the run, and the idle-lock countdown.
// State that other parts of the program own (the store's settings, the
// central-server settings, the activity log) lives with its owner.
namespace app {

// The one timer through which the program ends itself. Code that decides to
// quit switches it on (mode 1) and returns; 100 ms later, back in the event
// loop, its Action marks the quit as under way and asks the framework to
// quit, which closes every window (each Close event runs) and ends the loop.
class QuitTimerClass : public fw::Timer {
public:
    explicit QuitTimerClass(QObject* parent = nullptr);

protected:
    // Event_Action: QuitRequested, then the framework's quit.
    void action() override;
};

struct ShellState {
    // Created by the launch (period 100 ms, off) before its single-instance
    // test; quitTimer() makes one when code runs without a launch.
    QPointer<QuitTimerClass> QuitTimer;
    // A quit is under way: set by the quit timer and the File > Quit
    // handlers. While it is set, a window's Close starts no second quit.
    bool QuitRequested = false;
    // The data was saved before this quit, or the user gave its changes up
    // (app::keepRunningForUnsavedData): the main window's Close saves
    // nothing more.
    bool QuitDataSettled = false;
    // The question about unsaved changes is open.
    bool AskingAboutUnsavedData = false;
    // Another copy holds the single-instance lock or the data folder's
    // lock: this one quits and never leaves a lock it did not enter.
    bool SecondInstanceQuitting = false;

    // The launch finished its set-up; document events that come earlier
    // only mark themselves pending.
    bool OpenEventFinished = false;
    // The data folder was there before this launch touched it (or a copy of
    // older data filled it); the central-server client sets it after it has
    // restored a data file.
    bool DataFolderExisted = false;
    // What the launch did about a data folder others could read; written to
    // the activity log once it is open.
    QString DataFolderRightsNotice;

    QString ProgramVersion;
    // Text constants besides the store's CR, LF, CR+LF and TAB.
    QString CharNUL;
    QString CharBackspace;  // 8
    QString CharDelete;     // 127
    QString CharLeftArrow;  // 28
    QString CharRightArrow; // 29

    QColor HelpTextColor;
    QColor HelpTextAlertColor;
    bool FloaterAvailable = false;
    int32_t MainWindowFullHeight = 0;
    int32_t MainWindowCompactHeight = 0;
    // The system's version text; exactly "Mac OS X" when it begins so.
    QString OSVersionText;
    QString ApplicationTitle;

    // Beside the program.
    fw::FolderItem ProgramDataFolder;
    fw::FolderItem SkinsFolder;
    fw::FolderItem ButtonSetsFolder;
    fw::FolderItem UserManualFile;
    bool UserManualPresent = false;

    // The first-generation data folder (none on this system).
    fw::FolderItem LegacyDataFolder;
    // In the data folder.
    fw::FolderItem BackupFolder;
    fw::FolderItem DataLogFile;
    // Never opened in this configuration.
    std::unique_ptr<fw::BinaryStream> DataLogStream;

    // Made by the launch, never switched on.
    QPointer<fw::Timer> AutoLockTimer;

    // Ticks right after the splash window was shown.
    int32_t SplashShownTicks = 0;

    // The idle lock: due at this moment (date seconds; 0 = never armed),
    // held off while suspended. Only resetAutoLockTimer writes the deadline
    // and clears the suspension.
    double AutoLockDeadline = 0;
    bool AutoLockSuspended = false;
};

ShellState& state();
// Back to the start values (tests call it between cases); deletes the timers.
void resetState();

// The quit timer, made (period 100 ms, off) when none exists yet.
QuitTimerClass& quitTimer();
// Switches the quit timer on: the program quits about 100 ms later.
void armQuitTimer();

// The program's version text.
inline constexpr const char* kProgramVersion = "8.2.5";

} // namespace app
