#pragma once

// The fake seams of the tests that need no window system: randomness,
// special folders, the clock and timers, the message box, the file and
// pop-up choosers, the exception policy, system and screen information.
// The clock, the message box, the choosers and the policy are installed
// afresh before every test, with fresh fake links (support/fake_links.h).

#include <QByteArray>
#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "framework/files/special_folders.h"
#include "framework/loop/dispatch.h"
#include "framework/system/file_chooser.h"
#include "framework/system/message_box.h"
#include "framework/system/popup_chooser.h"
#include "framework/system/screen_info.h"
#include "framework/system/system_info.h"
#include "framework/text/random.h"
#include "support/fake_time.h"

namespace testenv {

// A scripted random source. Scripted values come first, in order; once a
// queue is empty the fake falls back to a fixed-seed generator, so a test
// that scripts nothing still gets varied but reproducible values.
class SequenceRandom : public fw::Random {
public:
    void pushFractions(std::initializer_list<double> values);
    // Each value must lie below the n of the call that takes it.
    void pushBelow(std::initializer_list<uint32_t> values);
    // Forgets the script and restarts the fallback sequence.
    void reset();

    double fraction() override;
    uint32_t below(uint32_t n) override;

    long fractionCalls() const { return fractionCalls_; }
    long belowCalls() const { return belowCalls_; }

private:
    std::deque<double> fractions_;
    std::deque<uint32_t> belows_;
    std::mt19937 fallback_ { 20240601u };
    long fractionCalls_ = 0;
    long belowCalls_ = 0;
};

// Special folders inside one fresh temporary folder of the test program:
//   data folder   QUENDREL_DATA_DIR when a test sets it, else <root>/Data
//                 (not created, as at a first launch);
//   preferences   <root>/Preferences (created);
//   documents     <root>/Documents (created);
//   beside the program  <root>/Program/<name>;
//   resources     the source tree's resources/ folder.
// Each may be pointed elsewhere by a test; reset() restores them.
class FakeSpecialFolders : public fw::SpecialFolders {
public:
    FakeSpecialFolders();

    fw::FolderItem dataFolder() override;
    fw::FolderItem nextToProgram(const QString& name) override;
    fw::FolderItem resources() override;
    fw::FolderItem applicationSupport(int domain) override;
    fw::FolderItem preferences() override;
    fw::FolderItem documents() override;

    fw::FolderItem root() const;
    void setDataFolder(const fw::FolderItem& f) { data_ = f; }
    void setProgramFolder(const fw::FolderItem& f) { program_ = f; }
    void setResources(const fw::FolderItem& f) { resources_ = f; }
    void setPreferences(const fw::FolderItem& f) { preferences_ = f; }
    void setDocuments(const fw::FolderItem& f) { documents_ = f; }
    void reset();

private:
    QTemporaryDir dir_;
    fw::FolderItem data_, program_, resources_, preferences_, documents_;
};

// Sets an environment variable for one scope (a null value unsets it) and
// puts the old state back.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// Sets TZ for one scope and makes the C library read it again.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz);
    ~ScopedTimeZone();

private:
    std::optional<ScopedEnv> env_;
};

// Records every box. A box with choices takes the next scripted answer and
// fails the test when none is scripted; a plain OK box passes (recorded)
// and consumes no answer.
class FakeMessageBox : public fw::MessageBoxSink {
public:
    void beep() override { ++beeps; }
    int show(const fw::MessageBoxRequest& request) override;

    // The next box with choices returns this button index.
    void answer(int button) { answers.push_back(button); }

    QStringList texts() const;
    int beeps = 0;
    std::vector<fw::MessageBoxRequest> shown;
    std::deque<int> answers;
    // Runs while the next box is open, before it is answered: what reaches
    // the program while the user reads the box.
    std::function<void(const fw::MessageBoxRequest&)> whileOpen;
};

// Returns scripted paths (or "cancelled"); fails the test when a dialog
// comes with nothing scripted.
class FakeFileChooser : public fw::FileChooser {
public:
    std::optional<QString> choose(const fw::FileChooserRequest& request) override;

    void answer(const QString& path) { answers.push_back(path); }
    void cancel() { answers.push_back(std::nullopt); }

    std::vector<fw::FileChooserRequest> requests;
    std::deque<std::optional<QString>> answers;
    // Runs while the next dialog is open, before it is answered.
    std::function<void(const fw::FileChooserRequest&)> whileOpen;
};

// Picks a scripted item (by tag, else by text, searching submenus) or
// nothing; fails the test when a menu comes with nothing scripted, or the
// scripted item is not in it.
class FakePopupChooser : public fw::PopupChooser {
public:
    std::optional<fw::ChosenMenuItem> choose(const fw::MenuSpec& menu, QPoint globalPos) override;

    void chooseTag(const QString& tag) { answers.push_back(Answer { tag, {} }); }
    void chooseText(const QString& text) { answers.push_back(Answer { {}, text }); }
    void cancel() { answers.push_back(std::nullopt); }

    struct Answer {
        QString tag;
        QString text;
    };
    std::vector<fw::MenuSpec> menus;
    std::vector<QPoint> positions;
    std::deque<std::optional<Answer>> answers;
};

// Records escaped exceptions; fails the test unless allowed.
class FakeExceptionPolicy : public fw::UnhandledExceptionPolicy {
public:
    void unhandled(const QString& handler, const QString& typeName, const QString& what) override;

    struct Record {
        QString handler;
        QString typeName;
        QString what;
    };
    std::vector<Record> records;
    bool allowed = false;
};

class FakeSystemInfo : public fw::SystemInfo {
public:
    QString osVersionString() const override { return os; }
    QString shortUsername() const override { return shortName; }
    QString userName() const override { return fullName; }
    QString computerName() const override { return computer; }
    QString environmentValue(const QString& name) const override;
    QString serialNumber() const override { return serial; }
    QString machineID() const override { return machine; }

    QString os = QStringLiteral("Linux");
    QString shortName = QStringLiteral("tester");
    QString fullName = QStringLiteral("Test User");
    QString computer = QStringLiteral("testhost");
    QString serial = QStringLiteral("TESTSERIAL0001");
    QString machine = QStringLiteral("0123456789abcdef0123456789abcdef");
    // Variables the fake knows; the rest read as empty.
    QList<std::pair<QString, QString>> environment { { QStringLiteral("USER"), QStringLiteral("tester") } };
};

class FakeScreenInfo : public fw::ScreenInfo {
public:
    int depth() const override { return bits; }
    QRect availableGeometry() const override { return geometry; }
    int bits = 32;
    QRect geometry { 0, 0, 1280, 1000 };
};

// The fakes installCoreFakes put in place.
std::shared_ptr<SequenceRandom> fakeRandom();
std::shared_ptr<FakeSpecialFolders> fakeSpecialFolders();
FakeSystemInfo* fakeSystemInfo();
FakeScreenInfo* fakeScreen();

// The fakes of the running test.
testenv::FakeTime& fakeTime();
FakeMessageBox& fakeMessageBox();
FakeFileChooser& fakeFileChooser();
FakePopupChooser& fakePopupChooser();
FakeExceptionPolicy& fakeExceptionPolicy();

// Installs a fresh clock, message box, choosers and exception policy, and
// fresh fake links (done before every test).
void resetCoreFakes();

// Installs the fakes of the seams without windows for the whole test
// program, and resets them before every test.
void installCoreFakes();

// Processes posted events (queued calls, deferred deletes) until none is
// left or `maxRounds` rounds ran.
void drainEvents(int maxRounds = 10);

// Runs the real event loop until pred holds or ms pass; whether it held. For
// tests that talk to real peers (loopback servers, other X clients).
bool waitUntil(const std::function<bool()>& pred, int ms = 10000);

} // namespace testenv
