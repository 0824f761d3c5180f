#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "framework/files/folder_item.h"
#include "store/service_record.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "support/service_records.h"

namespace transfertest {

inline const QString CR = QString(QChar(13));

// A live service of the suite: "user"/"pass" under the usual titles in the
// category given, updated at `updateTime`.
store::ServiceRecordClass service(const QString& name, const QString& updateTime,
                                  const QString& category = QStringLiteral("Unsorted"));

// The names of the service table, in order, with their update times
// ("Bank 1000").
QStringList tableRows();

// The lines written to the activity log file so far (split at CR).
QStringList logLines();

// Fresh store and job state and fake links for every test; an activity log
// open on a file of the test's temporary folder; the master password
// "Secret1" with one recovery question.
class TransferTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    fw::FolderItem item(const QString& name) const { return fw::FolderItem(dir_.filePath(name)); }

    QTemporaryDir dir_;
};

} // namespace transfertest
