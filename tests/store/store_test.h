#pragma once

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <memory>

#include "store/links.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "support/service_records.h"

namespace storetest {

// The store tests' usual service: "user" and "pass" under the usual titles,
// in Unsorted, updated at 3800000000, never used ("0").
store::ServiceRecordClass usualService();

// Appends the record with the fields it leaves null taken from
// usualService() (testenv::withDefaults).
void addService(const store::ServiceRecordClass& r);
// Service i of the table.
store::ServiceRecordClass serviceAt(long i);
using testenv::serviceRecord;

// Every call the store makes into the windows of other parts, one line each
// ("prefs.generator Hexadecimal"), in order.
QStringList& controlLog();

// Window stand-ins that keep positions and pop-up rows in memory (as the
// fakes do) and write every other call into controlLog().
struct RecordingWindows {
    std::shared_ptr<store::UnlockWindowControls> unlock;
    std::shared_ptr<store::RecoveryWindowControls> recovery;
    std::shared_ptr<store::SplashControls> splash;
    void setUnlockVisible(bool v);
    void setUnlockMovedByUser(bool v);
    void setRecoveryVisible(bool v);
    void setSplashVisible(bool v);
};
RecordingWindows installRecordingWindows();

// Lines of controlLog() that start with the prefix.
QStringList logLines(const QString& prefix);

// Fresh store state and window stand-ins for every test.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// The lines of a data text (split at CR, the empty piece after the last CR
// dropped).
QStringList linesOf(const QString& text);

} // namespace storetest
