#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <vector>

#include "support/fake_links.h"
#include "sync/portable_pairs.h"

namespace portabletest {

// A service record of a fixture by its name, its update time as stored and
// a tag that every other field is made of ("cat-d1", "user-d1", ...), so
// that a record read back tells whose fields it holds and whether all ten
// came together.
struct Rec {
    QString name;
    QString time;
    QString tag;
    bool operator==(const Rec&) const = default;
};

// A dictionary holding the records under 1..n, their count and a setting
// that is no record's.
portable::PairDictionary pairsOf(const std::vector<Rec>& records);

// The records of a dictionary, 1 to its count; a record whose fields do not
// all carry one tag is read with the tag "mixed".
std::vector<Rec> recordsOf(const portable::PairDictionary& pairs);

// The monitor lines and the splash's progress, recorded.
struct RecordingShell : testenv::FakeStoreShell {
    void writeMonitorMessage(bool show, const QString& text) override
    {
        EXPECT_FALSE(show) << text.toStdString();
        lines.append(text);
    }
    QStringList lines;
};

struct RecordingSplash : testenv::FakePlaced<store::SplashControls> {
    void setStatusText(const QString& text) override { status.append(text); }
    int progressMaximum() const override { return 100; }
    void setProgressValue(int value) override { values.push_back(value); }
    QStringList status;
    std::vector<int> values;
};

// Fresh store and job state, fake links, and the recording shell and splash
// in place.
class PortableTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::shared_ptr<RecordingShell> shell_;
    std::shared_ptr<RecordingSplash> splash_;
};

} // namespace portabletest

std::ostream& operator<<(std::ostream& os, const portabletest::Rec& r);
