#pragma once

// In-memory stand-ins for every link of the subsystems without windows (the
// store, the central-server client and the job state), installed afresh
// before every test (installFakeLinks). They keep positions and pop-up rows
// in memory, report every window as hidden, and otherwise do nothing or
// record what they are told. Window tests put the program's own links in
// place of some of them (support/ui/fake_window_links.h).

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

#include "server/links.h"
#include "store/links.h"
#include "transfer/links.h"

namespace testenv {

// Pop-up rows held in memory. A separator row reads as "-". onChange runs
// whenever the selected row changes (deleteAllRows on a selection included).
class MemoryPopupRows : public store::PopupRows {
public:
    void deleteAllRows() override;
    void addRow(const QString& text) override;
    void addSeparator() override;
    long listCount() const override { return long(rows_.size()); }
    QString list(long row) const override;
    long listIndex() const override { return index_; }
    void setListIndex(long row) override;
    QString text() const override;

    const QStringList& rows() const { return rows_; }
    std::function<void()> onChange;

private:
    QStringList rows_;
    long index_ = -1;
};

// A placed window kept in memory: its position as set, hidden until a test
// says otherwise.
template <class Base>
class FakePlaced : public Base {
public:
    int32_t left() const override { return left_; }
    int32_t top() const override { return top_; }
    void setLeft(int32_t v) override { left_ = v; }
    void setTop(int32_t v) override { top_ = v; }
    bool isVisible() const override { return visible_; }
    void setVisibleForTest(bool v) { visible_ = v; }

private:
    int32_t left_ = 0;
    int32_t top_ = 0;
    bool visible_ = false;
};

// --- The store's windows ---

class FakeMainWindowControls : public FakePlaced<store::MainWindowControls> {
public:
    store::PopupRows& categoryPopupMenu() override { return category_; }
    store::PopupRows& serviceMenu() override { return service_; }
    void setClickOnCategoryPopupMenu(bool v) override { clickOnCategory_ = v; }
    bool isClickOnCategoryPopupMenu() const override { return clickOnCategory_; }
    void rebuildServiceMenu() override {}
    void changeServiceLabels() override {}
    void copyPopupsToFloater() override {}

    MemoryPopupRows category_;
    MemoryPopupRows service_;

private:
    bool clickOnCategory_ = false;
};

class FakeFloaterControls : public FakePlaced<store::FloaterControls> {
public:
    store::PopupRows& categoryPopupMenu() override { return category_; }
    store::PopupRows& serviceMenu() override { return service_; }
    void setClickOnCategoryPopupMenu(bool v) override { clickOnCategory_ = v; }
    bool isClickOnCategoryPopupMenu() const override { return clickOnCategory_; }

    MemoryPopupRows category_;
    MemoryPopupRows service_;

private:
    bool clickOnCategory_ = false;
};

class FakeServiceEditorControls : public FakePlaced<store::ServiceEditorControls> {
public:
    store::PopupRows& serviceCategoryComboBox() override { return combo_; }
    store::PopupRows& serviceCategoryPopupMenu() override { return popup_; }

    MemoryPopupRows combo_;
    MemoryPopupRows popup_;
};

class FakeUnlockWindowControls : public FakePlaced<store::UnlockWindowControls> {
public:
    void setStatusText(const QString&) override {}
    int progressMaximum() const override { return 100; }
    void setProgressValue(int) override {}
    void setProgressVisible(bool) override {}
    void setRecoveryButtonVisible(bool) override {}
    bool movedByUser() const override { return false; }
    void startSlide(const store::UnlockWindowSlide&) override {}
};

class FakeRecoveryWindowControls : public FakePlaced<store::RecoveryWindowControls> {
public:
    void setStatusText(const QString&) override {}
};

class FakeRecoveryEditorControls : public store::RecoveryEditorControls {
public:
    void setQuestionAnswerList(const store::TextArray&, const store::TextArray&) override {}
    void clearQuestionAnswerList() override {}
    void clearQuestionAndAnswerFields() override {}
};

class FakePreferencesControls : public store::PreferencesControls {
public:
    void selectGeneratorRadioButton(const QString&) override {}
    void setPasswordSizeField(const QString&) override {}
    void selectTransferRadioButton(const QString&) override {}
    void setTimedPasteField(const QString&) override {}
    void setAutoEnterKeyPressCheckBox(bool) override {}
    void selectButtonStyle(const QString&) override {}
    void selectSkinRow(long) override {}
    void setTransparencySlider(int32_t) override {}
};

class FakeOnlineSyncControls : public store::OnlineSyncControls {
public:
    void setUsernameField(const QString&) override {}
    void setPasswordField(const QString&) override {}
    void setEncryptPasswordField(const QString&) override {}
    void setSyncEveryDayCheckBox(bool) override {}
    void selectSyncTime(const QString&) override {}
};

class FakeAutoDistributionControls : public store::AutoDistributionControls {
public:
    void setEnableAutoDistributionCheckBox(bool) override {}
};

class FakeQuickStartControls : public store::QuickStartControls {
public:
    void setGetNewsOnLaunchCheckBox(bool) override {}
};

class FakeSplashControls : public FakePlaced<store::SplashControls> {
public:
    void setStatusText(const QString&) override {}
    int progressMaximum() const override { return 100; }
    void setProgressValue(int) override {}
};

// The shell as a system without custom button sets sees it; the
// installation identifier is made from the fake clock and random source.
class FakeStoreShell : public store::ShellServices {
public:
    QString getInstallationID() override;
    bool isMacOSX() const override { return false; }
    QString osVersionText() const override { return QStringLiteral("Linux"); }
    bool isVistaDetected() const override { return false; }
    bool hasCustomButtonSet(const QString&) const override { return false; }
    void writeMonitorMessage(bool, const QString&) override {}
};

// --- The central-server client's neighbours ---

// No application object: no quit, no data folder; monitor lines go to the
// store's shell.
class FakeServerShell : public server::ShellLink {
public:
    void setCustomQuitImmediately() override { quitRequested = true; }
    fw::FolderItem prefFolder() const override { return {}; }
    bool dataFolderExisted() const override { return true; }
    void setDataFolderExisted() override {}
    void writeMonitorMessage(const QString& text) override;

    bool quitRequested = false;
};

// No job engine: nothing queued, no import running (events are handled at
// once).
class FakeServerJobs : public server::JobsLink {
public:
    void releaseQueueEntry(const QString&) override {}
    void logAutoImportError(const QString&, const QString&) override {}
    void reportFailedJob(const QString&, const QString&, const QString&) override {}
    QString distributionJobLogPrefix(const QString&) const override { return {}; }
    QString timeDateStamp() const override { return {}; }
    QString autoImportFolderItem(const QString&, const QString&, const server::RequestJob&) override { return {}; }
    int32_t autoImportErrorCode(const QString&) const override { return 0; }
    void appendJobQueueEntry(const QString&) override {}
    void handleWhenNoImportRuns(std::function<void()> handle) override { handle(); }
};

class FakeOtherWindows : public server::OtherWindowsLink {
public:
    void setAutoDistributionStatus(const QString&) override {}
    void setOnlineSyncStatus(const QString&) override {}
    QString convertEntNews(const QString& text) override { return text; }
    void processNewsFile(const QString&) override {}
};

// The settings window's fields as a test sets them; the status lines it was
// given, in order.
class FakeSettingsWindow : public server::SettingsWindowLink {
public:
    QString addressField() const override { return address; }
    QString userNameField() const override { return userName; }
    QString departmentField() const override { return department; }
    QString emailAddressField() const override { return emailAddress; }
    void showStoredSettings(const server::ServerState&) override {}
    void showServerDetails(const server::ServerState&) override {}
    void setRegisterEnabled(bool) override {}
    void setStatusLabel(const QString& status) override { statusLines.append(status); }
    void setDoneCaption(const QString&) override {}
    void startInitialDataTimer() override {}
    void hideProgressWheels() override {}

    QString address;
    QString userName;
    QString department;
    QString emailAddress;
    QStringList statusLines;
};

class FakeTrafficMonitor : public server::TrafficMonitorLink {
public:
    void writeTrafficLine(const QString& text) override { lines.append(text); }
    QStringList lines;
};

// --- The job state's neighbour ---

class FakeTransferShell : public transfer::ShellLink {
public:
    void writeMonitorMessage(bool show, const QString& text) override
    {
        lines.append(text);
        if (show)
            shownLines.append(text);
    }
    void setAutoLockSuspended(bool on) override { autoLockSuspended = on; }
    void resetAutoLockTimer() override
    {
        autoLockSuspended = false;
        ++autoLockResets;
    }
    QStringList lines;
    // The lines written with display on.
    QStringList shownLines;
    bool autoLockSuspended = false;
    int autoLockResets = 0;
};

// The import's windows: what they were told, in order.
class FakeImportWindows : public transfer::ImportWindowsLink {
public:
    void showChangeReport(const QStringList& lines) override { reports.append(lines); }
    void hideImportExportWindow() override { ++importExportHidden; }
    QList<QStringList> reports;
    int importExportHidden = 0;
};

// The windows a job reports to: the status lines and indicators they were
// given, in order; the working copy of the job list a test sets.
class FakeJobWindows : public transfer::JobWindowsLink {
public:
    void setAutoDistributionStatus(const QString& text) override { autoDistributionStatus.append(text); }
    void setOnlineSyncStatus(const QString& text) override { onlineSyncStatus.append(text); }
    void endOnlineSync() override { ++onlineSyncEnds; }
    bool onlineSyncStopRequested() const override { return stopRequested; }
    void showSyncDecryptionError() override { ++decryptionErrors; }
    void showExportIndicator() override { indicators.append(QStringLiteral("export")); }
    void showImportIndicator() override { indicators.append(QStringLiteral("import")); }
    void showWarningIndicator() override { indicators.append(QStringLiteral("warning")); }
    std::optional<distribution::DistributionJob> workingJob(int32_t index) const override
    {
        if (index < 0 || index >= workingJobs.size())
            return std::nullopt;
        return workingJobs.at(index);
    }

    QStringList autoDistributionStatus;
    QStringList onlineSyncStatus;
    int onlineSyncEnds = 0;
    bool stopRequested = false;
    int decryptionErrors = 0;
    QStringList indicators;
    QList<distribution::DistributionJob> workingJobs;
};

// The central-server client: records the commands it is asked to send (and
// for a job's command, the queue entry it was handed, "-" for none, and the
// whole command) and answers with `accept`; no request is ever out unless a
// test says so.
class FakeTransferServer : public transfer::ServerLink {
public:
    bool sendCommand(int32_t code, bool) override
    {
        commands.append(code);
        return accept;
    }
    bool sendJobCommand(const transfer::JobCommand& command) override
    {
        commands.append(command.code);
        jobEntries.append(command.queueEntry.value_or(QStringLiteral("-")));
        jobCommands.append(command);
        return accept;
    }
    bool isRequestInFlight() const override { return inFlight; }
    bool isBusy() const override { return inFlight; }
    void endRequest() override
    {
        inFlight = false;
        ++requestsEnded;
    }
    void writeTrafficLine(const QString& text) override { trafficLines.append(text); }

    QList<int32_t> commands;
    int requestsEnded = 0;
    QStringList jobEntries;
    QList<transfer::JobCommand> jobCommands;
    bool accept = true;
    bool inFlight = false;
    QStringList trafficLines;
};

// Installs a fresh fake in every link of the store, the central-server
// client and the job state (done before every test).
void installFakeLinks();

// The store's window fakes installed now (null where a test put another
// implementation in place).
FakeMainWindowControls* fakeStoreMainWindow();
FakeFloaterControls* fakeStoreFloater();
// The job state's fakes installed now (null where a test put another in place).
FakeTransferShell* fakeTransferShell();
FakeImportWindows* fakeImportWindows();

} // namespace testenv
