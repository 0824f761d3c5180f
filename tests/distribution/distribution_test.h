#pragma once

// The distribution tests' fixture: a clean store and job list under a known
// master password, a temporary data folder holding "ImportExportPrefs.txt",
// and, when a test asks for them, the two legacy keys of the settings file's
// older scheme with an encryptor of that scheme.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "distribution/job_list.h"
#include "framework/files/folder_item.h"

namespace disttest {

class DistributionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    fw::FolderItem prefsFile() const { return distribution::jobs().ImportExportPrefsFile; }
    // The six fields of every job of the list, joined by "|".
    static QStringList jobRows();
    // Messages the error reporter showed during this test.
    static QStringList reported();

    // Sets the legacy keys of the settings file for this test.
    void useLegacyKeys();
    // The stored text of the older scheme: Base64 of Blowfish under key 2
    // over Blowfish under key 1 over the frame and 7 filler bytes.
    QByteArray legacyStored(const QByteArray& text) const;

    QTemporaryDir dir_;
    QByteArray key1_, key2_;
};

} // namespace disttest
