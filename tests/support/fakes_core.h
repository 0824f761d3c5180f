#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <deque>
#include <initializer_list>
#include <memory>
#include <optional>
#include <random>

#include <QTemporaryDir>

#include "framework/files/special_folders.h"
#include "framework/text/random.h"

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
    std::mt19937 fallback_{20240601u};
    long fractionCalls_ = 0;
    long belowCalls_ = 0;
};

// Special folders inside one fresh temporary folder of the test program:
//   data folder   QUENDREL_DATA_DIR when a test sets it, else <root>/Data
//                 (not created, as at a first launch);
//   preferences   <root>/Preferences (created);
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

    fw::FolderItem root() const;
    void setDataFolder(const fw::FolderItem& f) { data_ = f; }
    void setProgramFolder(const fw::FolderItem& f) { program_ = f; }
    void setResources(const fw::FolderItem& f) { resources_ = f; }
    void setPreferences(const fw::FolderItem& f) { preferences_ = f; }
    void reset();

private:
    QTemporaryDir dir_;
    fw::FolderItem data_, program_, resources_, preferences_;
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

// The fakes installCoreFakes put in place.
std::shared_ptr<SequenceRandom> fakeRandom();
std::shared_ptr<FakeSpecialFolders> fakeSpecialFolders();

} // namespace testenv
