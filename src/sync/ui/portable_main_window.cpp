// The main window's side of the portable-edition synchronisation: the merge
// of the desktop account's pairs with the portable edition's, its report,
// the four single-pair writers and the two whole-dictionary copies.
#include "mainwindow/ui/main_window.h"

#include <QStringList>

#include "app/ui/utilities.h"
#include "config/build_switches.h"
#include "framework/exceptions.h"
#include "info/ui/sync_info_dialog.h"
#include "store/error_reporter.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "store/ui/splash_dialog.h"
#include "sync/portable_merge.h"
#include "sync/portable_pairs.h"
#include "sync/portable_report.h"
#include "transfer/transfer_state.h"

namespace mainwindow {

namespace {

// The desktop side: the settings dictionary, written through the main
// window's writers.
class DesktopSide : public portable::PairSide {
public:
    explicit DesktopSide(MainWindow& main)
        : main_(main)
    {
    }
    QString value(const QString& key) override { return store::getPrefValue(key); }
    // The two writers differ on failure: setMasterPrefValue reports the error and returns, so the
    // merge goes on, while appendMasterPrefValue lets the exception through into the merge. The
    // portable side behaves the same way.
    void overwrite(const QString& key, const QString& value) override { main_.setMasterPrefValue(key, value); }
    void append(const QString& key, const QString& value) override { main_.appendMasterPrefValue(key, value); }
    long pairCount() const override { return store::settingsKeyCount(); }

private:
    // Not owned; the main window creates this side on the stack for one merge and outlives it.
    MainWindow& main_;
};

// The portable side: the main window's second dictionary.
class PortableSide : public portable::PairSide {
public:
    PortableSide(MainWindow& main, const std::shared_ptr<fw::Dictionary<QString>>& pairs)
        : main_(main)
        , pairs_(pairs)
    {
    }
    QString value(const QString& key) override { return main_.getPortablePrefValue(key); }
    void overwrite(const QString& key, const QString& value) override { main_.setPortablePrefValue(key, value); }
    void append(const QString& key, const QString& value) override { main_.appendPortablePrefValue(key, value); }
    // A portable dictionary that does not exist yet counts as 0 pairs.
    long pairCount() const override { return pairs_ ? pairs_->count() : 0; }

private:
    MainWindow& main_;
    // A reference to the main window's own pointer, not a copy, so pairCount follows along if
    // PortablePrefName is given a new dictionary. It must not be bound to a temporary.
    const std::shared_ptr<fw::Dictionary<QString>>& pairs_;
};

// The splash goes once the merge ends, however it ends.
void hideSplashAfterItsTime()
{
    store::SplashDialog& splash = store::splashDialogInstance();
    // Without a visible splash there is nothing to wait for, so a merge that runs later is not
    // delayed.
    if (splash.isVisible()) {
        app::waitForSplashTime();
        splash.hide();
    }
}

} // namespace

// Wraps the two dictionaries as PairSide objects, so that one merge routine can read and write
// both of them in either direction. The routine also receives ServiceChangeArray, from which
// showNewAndUpdatedServices takes the lines of its report.
void MainWindow::syncMasterAndPortableServices()
{
    try {
        DesktopSide desktop(*this);
        PortableSide portable(*this, PortablePrefName);
        const portable::PortableMergeCounters c =
            portable::mergePortableServices(desktop, portable, transfer::state().ServiceChangeArray);
        // Hidden before the report opens, so the two are not on the screen together.
        hideSplashAfterItsTime();
        // A total of 0 ends the merge without a report.
        if (c.total() > 0)
            showNewAndUpdatedServices(c.portableAdded, c.portableUpdated, c.portableDeleted, c.desktopAdded,
                                      c.desktopUpdated, c.desktopDeleted);
    } catch (...) {
        // An exception from the merge skips the call above. If the splash is already hidden, this
        // call does not wait again.
        hideSplashAfterItsTime();
        store::reportError(QStringLiteral("MainWindow.syncMasterAndPortableServices"));
    }
}

// A failure ends here: it is reported, and the caller gets no sign that the pair was not stored.
void MainWindow::setPortablePrefValue(const QString& key, const QString& value)
{
    try {
        portable::storePair(PortablePrefName.get(), key, value);
    } catch (...) {
        store::reportError(QStringLiteral("15"));
    }
}

void MainWindow::appendPortablePrefValue(const QString& key, const QString& value)
{
    // The same storePair call as in setPortablePrefValue, but without a catch, so the caller has
    // to deal with an exception.
    portable::storePair(PortablePrefName.get(), key, value);
}

void MainWindow::appendMasterPrefValue(const QString& key, const QString& value)
{
    portable::storeMasterPair(key, value);
}

void MainWindow::setMasterPrefValue(const QString& key, const QString& value)
{
    try {
        portable::storeMasterPair(key, value);
    } catch (...) {
        store::reportError(QStringLiteral("13"));
    }
}

void MainWindow::copyPortableToMasterPrefs()
{
    try {
        // The copy is complete before it replaces the desktop dictionary: a
        // failure leaves both dictionaries as they were.
        store::SettingsDictionary<QString> copy = portable::copyOfPairs(PortablePrefName.get());
        // From here on the old desktop pairs are gone; the copy takes their place and is not
        // merged with them.
        store::clearSettingsPairs();
        store::state().MasterNameValuePairs = std::move(copy);
        // A new dictionary instead of emptying the old one: another holder of the old pointer
        // keeps its pairs, and PortablePrefName stays non-null, which
        // replacePortableWithMasterServiceInfo requires.
        PortablePrefName = std::make_shared<fw::Dictionary<QString>>();
    } catch (...) {
        store::reportError(QStringLiteral("9"));
    }
}

void MainWindow::replacePortableWithMasterServiceInfo()
{
    // The code below dereferences the pointer, so null becomes an exception first. It is not
    // caught here and reaches the caller.
    if (!PortablePrefName)
        throw fw::NilObjectException();
    // Decided at compile time, so a build with the switch off does no logging here. The lines hold
    // the keys, not the values.
    if constexpr (config::kDiagnosticDataLog) {
        for (const auto& entry : *PortablePrefName)
            app::writeDataLogLine(entry.first);
    }
    // The records come from the service table, not from the desktop pairs, so the table must be
    // current before this call.
    portable::replaceServiceRecords(*PortablePrefName, store::state().Services);
}

void MainWindow::showNewAndUpdatedServices(int32_t portableAdded, int32_t portableUpdated, int32_t portableDeleted,
                                           int32_t desktopAdded, int32_t desktopUpdated, int32_t desktopDeleted)
{
    try {
        transfer::TransferState& t = transfer::state();
        t.MessageWindowTitle = portable::synchronizationReportTitle();
        // The six counts are passed by position and share one type: a swapped pair would still
        // compile and put wrong numbers in the report.
        t.MessageWindowText = portable::synchronizationReportMessage(
            { portableAdded, portableUpdated, portableDeleted, desktopAdded, desktopUpdated, desktopDeleted });
        QStringList lines;
        for (const QString& line : t.ServiceChangeArray)
            lines.append(line);
        info::showChangeReport(lines);
    } catch (...) {
        store::reportError(QStringLiteral("MainWindow.showNewAndUpdatedServices"));
    }
}

} // namespace mainwindow
