/*
 * Holds the scripted test fakes and puts them into the platform's seams. Installation sets the
 * random source, folders, system and screen information once, then resets the rest; a test
 * listener repeats that reset at the start of each test. A test queues answers on a fake, the
 * program reaches the same object through fw::platform(), and the fake records the request before
 * it takes the front answer. An empty queue or an answer that does not fit is reported as a test
 * failure, yet the call still returns a value so the test can go on.
 */
#include "support/fakes_core.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <ctime>
#include <utility>

#include "framework/files/file_rights.h"
#include "framework/platform.h"
#include "framework/system/process_activity.h"
#include "support/fake_links.h"
#include "transfer/job_queue.h"
#include "transfer/job_socket.h"
#include "transfer/scheduler.h"

namespace testenv {

void SequenceRandom::pushFractions(std::initializer_list<double> values)
{
    fractions_.insert(fractions_.end(), values);
}

void SequenceRandom::pushBelow(std::initializer_list<uint32_t> values)
{
    belows_.insert(belows_.end(), values);
}

// The seed equals the one in the member's initialiser, so the fallback sequence after a reset is
// the same as that of a new object.
void SequenceRandom::reset()
{
    fractions_.clear();
    belows_.clear();
    fallback_.seed(20240601u);
    fractionCalls_ = 0;
    belowCalls_ = 0;
}

double SequenceRandom::fraction()
{
    ++fractionCalls_;
    if (!fractions_.empty()) {
        const double v = fractions_.front();
        fractions_.pop_front();
        // Written as a negated range test so that NaN fails it too. The value is returned even
        // after the failure is reported.
        if (!(v >= 0.0 && v < 1.0))
            ADD_FAILURE() << "scripted fraction " << v << " is outside [0, 1)";
        return v;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(fallback_);
}

uint32_t SequenceRandom::below(uint32_t n)
{
    ++belowCalls_;
    // No value lies below 0, so this call is counted but leaves the script untouched for the next
    // one.
    if (n == 0)
        return 0;
    if (!belows_.empty()) {
        const uint32_t v = belows_.front();
        belows_.pop_front();
        // A value that is too large is still used up, and the result is brought into range: a
        // scripted 7 met by below(5) fails the test and returns 4.
        if (v >= n) {
            ADD_FAILURE() << "scripted value " << v << " is not below " << n;
            return n - 1;
        }
        return v;
    }
    return fw::uniformBelow(n, [this] { return uint32_t(fallback_()); });
}

// Keeps the pointer to the name, not a copy, so the text must outlive this object; a string
// literal does. The old state is read in the initialisers, before the body changes it.
ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : name_(name)
    , had_(qEnvironmentVariableIsSet(name))
    , old_(qgetenv(name))
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    // An unset variable and one set to an empty text give equally empty old values; had_ tells
    // them apart, so each comes back as it was.
    if (had_)
        qputenv(name_, old_);
    else
        qunsetenv(name_);
}

ScopedTimeZone::ScopedTimeZone(const char* tz)
{
    // A null tz gives a null byte array, which makes ScopedEnv unset TZ.
    env_.emplace("TZ", QByteArray(tz));
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    // The old TZ must be back before tzset() reads it. Left to the member's own destructor, it
    // would return only after this body, and the C library would keep the test's zone.
    env_.reset();
    tzset();
}

FakeSpecialFolders::FakeSpecialFolders()
{
    reset();
}

// Restores where the folders point, not what they hold: files already in the temporary folder stay
// there.
void FakeSpecialFolders::reset()
{
    const fw::FolderItem r = root();
    // A nil item means that no test has chosen a data folder, which sends dataFolder() to its
    // default.
    data_ = fw::FolderItem();
    program_ = r.child(QStringLiteral("Program"));
    resources_ = fw::FolderItem(QStringLiteral(QUENDREL_SOURCE_DIR "/resources"));
    preferences_ = r.child(QStringLiteral("Preferences"));
    if (!preferences_.exists())
        preferences_.createAsFolder();
    documents_ = r.child(QStringLiteral("Documents"));
    if (!documents_.exists())
        documents_.createAsFolder();
}

fw::FolderItem FakeSpecialFolders::root() const
{
    return fw::FolderItem(dir_.path());
}

fw::FolderItem FakeSpecialFolders::dataFolder()
{
    if (!data_.isNil())
        return data_;
    // Worked out at each call and not stored, so a change of environment between two calls can
    // take effect.
    return fw::resolveDataFolder(root().child(QStringLiteral("Data")).path());
}

fw::FolderItem FakeSpecialFolders::nextToProgram(const QString& name)
{
    return program_.child(name);
}

fw::FolderItem FakeSpecialFolders::resources()
{
    return resources_;
}

fw::FolderItem FakeSpecialFolders::applicationSupport(int /*domain*/)
{
    return fw::FolderItem();
}

fw::FolderItem FakeSpecialFolders::preferences()
{
    return preferences_;
}

fw::FolderItem FakeSpecialFolders::documents()
{
    return documents_;
}

std::shared_ptr<FakeSpecialFolders> fakeSpecialFolders()
{
    static const auto f = std::make_shared<FakeSpecialFolders>();
    return f;
}

// One object serves the whole test program. resetCoreFakes() leaves it alone, so queued values and
// call counts last until reset() is called.
std::shared_ptr<SequenceRandom> fakeRandom()
{
    static const auto r = std::make_shared<SequenceRandom>();
    return r;
}

namespace {

struct PerTestFakes {
    std::shared_ptr<testenv::FakeTime> time;
    std::shared_ptr<FakeMessageBox> messageBox;
    std::shared_ptr<FakeFileChooser> fileChooser;
    std::shared_ptr<FakePopupChooser> popupChooser;
    std::shared_ptr<FakeExceptionPolicy> exceptionPolicy;
};

// The pointers are null until the first resetCoreFakes(), and the accessors below dereference them
// unchecked, so that call must come first.
PerTestFakes& perTest()
{
    static PerTestFakes f;
    return f;
}

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { resetCoreFakes(); }
};

// Gives null when the seam is empty or holds another type. The pointer does not own the fake.
template <class Fake, class Seam>
Fake* installedAs(const std::shared_ptr<Seam>& seam)
{
    return dynamic_cast<Fake*>(seam.get());
}

// Searches depth first and stops at the first match. An item with children counts only as a way
// into its submenu and is never matched itself; when nothing matches, *out is left unchanged.
bool holds(const std::vector<fw::MenuSpec::Item>& items, const FakePopupChooser::Answer& a, fw::ChosenMenuItem* out)
{
    for (const auto& item : items) {
        if (!item.children.empty()) {
            if (holds(item.children, a, out))
                return true;
            continue;
        }
        if (item.text == QLatin1String("-"))
            continue;
        // A tag, when given, decides alone. With tag "copy" the text is ignored; with an empty tag
        // the texts must be equal.
        const bool match = a.tag.isEmpty() ? item.text == a.text : item.tag == a.tag;
        if (match) {
            *out = fw::ChosenMenuItem { item.text, item.tag };
            return true;
        }
    }
    return false;
}

} // namespace

int FakeMessageBox::show(const fw::MessageBoxRequest& request)
{
    shown.push_back(request);
    // The callback is taken out before it runs, so a box opened from inside it does not start it
    // again, and it may set a new one for a later box. It may also queue the answer for this box,
    // since the queue is looked at afterwards.
    if (whileOpen)
        std::exchange(whileOpen, nullptr)(request);
    if (request.buttons.size() <= 1)
        return 0;
    if (answers.empty()) {
        ADD_FAILURE() << "A message box with choices came and no answer was scripted: " << request.text.toStdString();
        return 0;
    }
    const int button = answers.front();
    answers.pop_front();
    return button;
}

QStringList FakeMessageBox::texts() const
{
    QStringList list;
    for (const auto& r : shown)
        list.append(r.text);
    return list;
}

std::optional<QString> FakeFileChooser::choose(const fw::FileChooserRequest& request)
{
    requests.push_back(request);
    if (whileOpen)
        std::exchange(whileOpen, nullptr)(request);
    // An empty queue is a failure, while a queued nullopt is a scripted cancel. The caller gets
    // nullopt for both.
    if (answers.empty()) {
        ADD_FAILURE() << "A file dialog came and no answer was scripted: " << request.title.toStdString();
        return std::nullopt;
    }
    // The path is handed on by value: returning the popped optional itself
    // makes GCC 12 warn, wrongly, that its text may be uninitialised.
    const std::optional<QString> answer = answers.front();
    answers.pop_front();
    if (!answer)
        return std::nullopt;
    return *answer;
}

std::optional<fw::ChosenMenuItem> FakePopupChooser::choose(const fw::MenuSpec& menu, QPoint globalPos)
{
    menus.push_back(menu);
    positions.push_back(globalPos);
    if (answers.empty()) {
        ADD_FAILURE() << "A contextual menu came and no choice was scripted";
        return std::nullopt;
    }
    auto answer = answers.front();
    answers.pop_front();
    if (!answer)
        return std::nullopt;
    // The answer has already left the queue here, so one that is not in the menu is not tried
    // again on the next menu.
    fw::ChosenMenuItem chosen;
    if (!holds(menu.items, *answer, &chosen)) {
        ADD_FAILURE() << "The scripted menu item is not in the menu: "
                      << (answer->tag.isEmpty() ? answer->text : answer->tag).toStdString();
        return std::nullopt;
    }
    return chosen;
}

void FakeExceptionPolicy::unhandled(const QString& handler, const QString& typeName, const QString& what)
{
    records.push_back(Record { handler, typeName, what });
    if (!allowed)
        ADD_FAILURE() << fw::unhandledExceptionText(handler, typeName).toStdString() << " (" << what.toStdString()
                      << ")";
}

void drainEvents(int maxRounds)
{
    // Each round can post events for the next. Deferred deletes are sent explicitly because
    // processEvents() does not handle them when no event loop is running.
    for (int i = 0; i < maxRounds; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

QString FakeSystemInfo::environmentValue(const QString& name) const
{
    for (const auto& [key, value] : environment) {
        if (key == name)
            return value;
    }
    return {};
}

bool waitUntil(const std::function<bool()>& pred, int ms)
{
    QElapsedTimer timer;
    timer.start();
    // The loop sleeps until something happens, and the tick looks again at
    // least every 10 ms: a test that spun here would take the processor
    // from the X server, window manager or peer it waits for, which on a
    // loaded machine can make the wait itself run out.
    QTimer tick;
    tick.start(10);
    // The condition is tested before the time, so one that already holds succeeds even with ms at
    // 0. Time is real here, not that of FakeTime.
    while (!pred()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

FakeSystemInfo* fakeSystemInfo()
{
    return installedAs<FakeSystemInfo>(fw::platform().systemInfo);
}
FakeScreenInfo* fakeScreen()
{
    return installedAs<FakeScreenInfo>(fw::platform().screenInfo);
}

// The next reset replaces the object, so a reference from this or the accessors below must not be
// kept from one test to the next.
testenv::FakeTime& fakeTime()
{
    return *perTest().time;
}
FakeMessageBox& fakeMessageBox()
{
    return *perTest().messageBox;
}
FakeFileChooser& fakeFileChooser()
{
    return *perTest().fileChooser;
}
FakePopupChooser& fakePopupChooser()
{
    return *perTest().popupChooser;
}
FakeExceptionPolicy& fakeExceptionPolicy()
{
    return *perTest().exceptionPolicy;
}

void resetCoreFakes()
{
    // The job engine's socket, time-out and quarter-minute timer run on the
    // clock of the test that made them: they go before that clock does, and
    // each test starts with an empty queue and clock counters.
    transfer::destroyJobChannel();
    transfer::destroyQuarterMinuteTimer();
    transfer::resetJobQueue();
    PerTestFakes& f = perTest();
    f.time = std::make_shared<testenv::FakeTime>();
    f.messageBox = std::make_shared<FakeMessageBox>();
    f.fileChooser = std::make_shared<FakeFileChooser>();
    f.popupChooser = std::make_shared<FakePopupChooser>();
    f.exceptionPolicy = std::make_shared<FakeExceptionPolicy>();

    fw::Platform& p = fw::platform();
    // Both seams get the same object. Replacing only one would leave timers waiting on a clock
    // that the test no longer moves.
    p.clock = f.time;
    p.timers = f.time;
    p.messageBox = f.messageBox;
    p.fileChooser = f.fileChooser;
    p.popupChooser = f.popupChooser;
    p.exceptionPolicy = f.exceptionPolicy;
    installFakeLinks();
    // No data folder is named until a test's launch names one, and no
    // chooser has been answered yet.
    fw::setOwnerOnlyFolder(fw::FolderItem());
    fw::forgetChosenFolder();
}

void installCoreFakes()
{
    fw::Platform& p = fw::platform();
    p.random = fakeRandom();
    p.specialFolders = fakeSpecialFolders();
    p.systemInfo = std::make_shared<FakeSystemInfo>();
    p.screenInfo = std::make_shared<FakeScreenInfo>();
    fw::setObjCRuntime(nullptr);
    // Makes the per-test fakes usable before the first test starts, for instance in global set-up
    // code.
    resetCoreFakes();
    // Guards against a second listener when this is called again. Google Test takes ownership of
    // the appended listener and deletes it.
    static bool listening = false;
    if (!listening) {
        listening = true;
        ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    }
}

} // namespace testenv
