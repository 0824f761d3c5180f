/*
 * Gives the store tests their service records and turns the store's calls into its windows into
 * lines of text that can be compared. The recording structs override setters of the testenv fakes
 * and append to one shared log; installRecordingWindows() puts them into links(), where the store
 * finds them. StoreTest::SetUp() installs the plain fakes and empties the log, so a test that
 * wants recording calls installRecordingWindows() itself, before the store call it checks.
 */
#include "store_test.h"

#include "store/service_table.h"

namespace storetest {

using namespace store;

ServiceRecordClass usualService()
{
    // The name is left null, so these defaults supply none to a record that was added without one.
    return testenv::plainService(QString(), "user", "pass");
}

void addService(const ServiceRecordClass& r)
{
    // Nothing here checks for a duplicate name; tests rely on that to hold a deletion mark and a
    // live service of the same name side by side.
    state().Services.append(testenv::withDefaults(r, usualService()));
}

ServiceRecordClass serviceAt(long i)
{
    return state().Services.at(i);
}

QStringList& controlLog()
{
    // Built on the first call and kept until the program ends, so lines outlive a test unless
    // SetUp() clears them.
    static QStringList log;
    return log;
}

namespace {

void log(const QString& line)
{
    controlLog().append(line);
}

QString yesNo(bool v)
{
    return v ? QStringLiteral("on") : QStringLiteral("off");
}

struct Unlock : testenv::FakeUnlockWindowControls {
    void setStatusText(const QString& t) override { log("unlock.status " + t); }
    void setProgressValue(int v) override { log("unlock.progress " + QString::number(v)); }
    void setProgressVisible(bool v) override { log("unlock.progressVisible " + yesNo(v)); }
    void setRecoveryButtonVisible(bool v) override { log("unlock.recoveryButton " + yesNo(v)); }
    bool movedByUser() const override { return moved; }
    void startSlide(const UnlockWindowSlide& s) override
    {
        // Each arg() fills the lowest marker still open, so the order of the calls must match the
        // numbers. A slide from 10,20 by 1,2 to 30,60 in 20 steps gives "unlock.slide 10,20 step
        // 1,2 to 30,60 count 20".
        log(QStringLiteral("unlock.slide %1,%2 step %3,%4 to %5,%6 count %7")
                .arg(s.startLeft)
                .arg(s.startTop)
                .arg(s.stepLeft)
                .arg(s.stepTop)
                .arg(s.targetLeft)
                .arg(s.targetTop)
                .arg(s.stepCount));
    }
    bool moved = false;
};

struct Recovery : testenv::FakeRecoveryWindowControls {
    void setStatusText(const QString& t) override { log("recovery.status " + t); }
};

struct Editor : testenv::FakeRecoveryEditorControls {
    void setQuestionAnswerList(const TextArray& q, const TextArray& a) override
    {
        // Questions Pet and Town with answers Rex and Rome become "editor.list Pet=Rex;Town=Rome".
        // The loop counts the questions, so there must be at least as many answers.
        QStringList rows;
        for (long i = 0; i < q.count(); ++i)
            rows.append(q.at(i) + "=" + a.at(i));
        log("editor.list " + rows.join(';'));
    }
    void clearQuestionAnswerList() override { log("editor.clearList"); }
    void clearQuestionAndAnswerFields() override { log("editor.clearFields"); }
};

struct Prefs : testenv::FakePreferencesControls {
    void selectGeneratorRadioButton(const QString& t) override { log("prefs.generator " + t); }
    void setPasswordSizeField(const QString& t) override { log("prefs.size " + t); }
    void selectTransferRadioButton(const QString& t) override { log("prefs.transfer " + t); }
    void setTimedPasteField(const QString& t) override { log("prefs.delay " + t); }
    void setAutoEnterKeyPressCheckBox(bool v) override { log("prefs.autoEnter " + yesNo(v)); }
    void selectButtonStyle(const QString& t) override { log("prefs.buttonStyle " + t); }
    void selectSkinRow(long r) override { log("prefs.skinRow " + QString::number(r)); }
    void setTransparencySlider(int32_t v) override { log("prefs.transparency " + QString::number(v)); }
};

// An empty text still leaves the space after the name, as in "sync.username ", and expected lines
// must include it.
struct Sync : testenv::FakeOnlineSyncControls {
    void setUsernameField(const QString& t) override { log("sync.username " + t); }
    void setPasswordField(const QString& t) override { log("sync.password " + t); }
    void setEncryptPasswordField(const QString& t) override { log("sync.pin " + t); }
    void setSyncEveryDayCheckBox(bool v) override { log("sync.everyDay " + yesNo(v)); }
    void selectSyncTime(const QString& t) override { log("sync.time " + t); }
};

struct AutoDist : testenv::FakeAutoDistributionControls {
    void setEnableAutoDistributionCheckBox(bool v) override { log("autoDist.enable " + yesNo(v)); }
};

struct QuickStart : testenv::FakeQuickStartControls {
    void setGetNewsOnLaunchCheckBox(bool v) override { log("quickStart.news " + yesNo(v)); }
};

struct Splash : testenv::FakeSplashControls {
    void setStatusText(const QString& t) override { log("splash.status " + t); }
    void setProgressValue(int v) override { log("splash.progress " + QString::number(v)); }
};

struct Main : testenv::FakeMainWindowControls {
    void rebuildServiceMenu() override { log("main.rebuildServiceMenu"); }
    void changeServiceLabels() override { log("main.changeServiceLabels"); }
    void copyPopupsToFloater() override { log("main.copyPopupsToFloater"); }
};

} // namespace

RecordingWindows installRecordingWindows()
{
    Links& w = links();
    RecordingWindows r;
    r.unlock = std::make_shared<Unlock>();
    r.recovery = std::make_shared<Recovery>();
    r.splash = std::make_shared<Splash>();
    // The link and the result share one object, so a visibility set through the result is what the
    // store sees.
    w.unlockWindow = r.unlock;
    w.recoveryWindow = r.recovery;
    w.splash = r.splash;
    w.recoveryEditor = std::make_shared<Editor>();
    w.preferences = std::make_shared<Prefs>();
    w.onlineSync = std::make_shared<Sync>();
    w.autoDistribution = std::make_shared<AutoDist>();
    w.quickStart = std::make_shared<QuickStart>();
    w.mainWindow = std::make_shared<Main>();
    return r;
}

void RecordingWindows::setUnlockVisible(bool v)
{
    // The cast is unchecked: it holds only for the object installRecordingWindows() made, and a
    // default-built RecordingWindows has null pointers.
    static_cast<Unlock&>(*unlock).setVisibleForTest(v);
}

void RecordingWindows::setUnlockMovedByUser(bool v)
{
    static_cast<Unlock&>(*unlock).moved = v;
}

void RecordingWindows::setRecoveryVisible(bool v)
{
    static_cast<Recovery&>(*recovery).setVisibleForTest(v);
}

void RecordingWindows::setSplashVisible(bool v)
{
    static_cast<Splash&>(*splash).setVisibleForTest(v);
}

QStringList logLines(const QString& prefix)
{
    // Order is kept and case matters; an empty prefix returns the whole log.
    QStringList out;
    for (const QString& line : controlLog())
        if (line.startsWith(prefix))
            out.append(line);
    return out;
}

void StoreTest::SetUp()
{
    resetState();
    testenv::installFakeLinks();
    // Emptied last, so that nothing written during the two resets above counts for the test.
    controlLog().clear();
}

void StoreTest::TearDown()
{
    // Also runs after a failed assertion, so changed state and recording windows do not reach the
    // next test.
    resetState();
    testenv::installFakeLinks();
}

QStringList linesOf(const QString& text)
{
    QStringList lines = text.split(QChar(13));
    // Only one empty piece goes: "a\rb\r" gives a and b, "a\r\r" gives a and an empty line, and an
    // empty text gives no lines at all.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace storetest
