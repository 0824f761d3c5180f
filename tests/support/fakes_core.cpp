#include "support/fakes_core.h"

#include <gtest/gtest.h>

#include <ctime>

#include "framework/platform.h"
#include "support/test_environment.h"

namespace testenv {

void SequenceRandom::pushFractions(std::initializer_list<double> values)
{
    fractions_.insert(fractions_.end(), values);
}

void SequenceRandom::pushBelow(std::initializer_list<uint32_t> values)
{
    belows_.insert(belows_.end(), values);
}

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
        if (!(v >= 0.0 && v < 1.0))
            ADD_FAILURE() << "scripted fraction " << v << " is outside [0, 1)";
        return v;
    }
    return std::uniform_real_distribution<double>(0.0, 1.0)(fallback_);
}

uint32_t SequenceRandom::below(uint32_t n)
{
    ++belowCalls_;
    if (n == 0)
        return 0;
    if (!belows_.empty()) {
        const uint32_t v = belows_.front();
        belows_.pop_front();
        if (v >= n) {
            ADD_FAILURE() << "scripted value " << v << " is not below " << n;
            return n - 1;
        }
        return v;
    }
    return fw::uniformBelow(n, [this] { return uint32_t(fallback_()); });
}

ScopedEnv::ScopedEnv(const char* name, const QByteArray& value)
    : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name))
{
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

ScopedEnv::~ScopedEnv()
{
    if (had_)
        qputenv(name_, old_);
    else
        qunsetenv(name_);
}

ScopedTimeZone::ScopedTimeZone(const char* tz)
{
    env_.emplace("TZ", QByteArray(tz));
    tzset();
}

ScopedTimeZone::~ScopedTimeZone()
{
    env_.reset();
    tzset();
}

FakeSpecialFolders::FakeSpecialFolders()
{
    reset();
}

void FakeSpecialFolders::reset()
{
    const fw::FolderItem r = root();
    data_ = fw::FolderItem();
    program_ = r.child(QStringLiteral("Program"));
    resources_ = fw::FolderItem(QStringLiteral(QUENDREL_SOURCE_DIR "/resources"));
    preferences_ = r.child(QStringLiteral("Preferences"));
    if (!preferences_.exists())
        preferences_.createAsFolder();
}

fw::FolderItem FakeSpecialFolders::root() const
{
    return fw::FolderItem(dir_.path());
}

fw::FolderItem FakeSpecialFolders::dataFolder()
{
    if (!data_.isNil())
        return data_;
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

std::shared_ptr<FakeSpecialFolders> fakeSpecialFolders()
{
    static const auto f = std::make_shared<FakeSpecialFolders>();
    return f;
}

std::shared_ptr<SequenceRandom> fakeRandom()
{
    static const auto r = std::make_shared<SequenceRandom>();
    return r;
}

void installCoreFakes(bool /*x11*/)
{
    fw::platform().random = fakeRandom();
    fw::platform().specialFolders = fakeSpecialFolders();
}

} // namespace testenv
