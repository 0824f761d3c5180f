#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QRegularExpression>
#include <QStringList>

#include <memory>

#include "store/store_state.h"
#include "store/links.h"
#include "support/fake_links.h"

namespace storetest {

// One service row for the table helpers.
struct Service {
    QString name;
    QString type = QStringLiteral("Username/Password");
    QString username = QStringLiteral("user");
    QString password = QStringLiteral("pass");
    QString notes;
    QString category = QStringLiteral("Unsorted");
    QString subCategory;
    QString webAddress;
    QString updateTime = QStringLiteral("3800000000");
    int32_t useCount = 0;
    QString lastUseTime = QStringLiteral("0");
};

void addService(const Service& s);
Service serviceAt(long i);
bool operator==(const Service& a, const Service& b);
std::ostream& operator<<(std::ostream& os, const Service& s);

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
