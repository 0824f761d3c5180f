#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "framework/files/folder_item.h"
#include "store/service_record.h"

namespace mainwindow {
class MainWindow;
}

namespace portableuitest {

// What a change report window showed when its modal loop started.
struct ShownReport {
    QString title;
    QString message;
    QStringList rows;
    int height = 0;
    bool triangleOpen = true;
};

// Fresh store, job, lock, application and portable-edition state, no window
// left from an earlier test, and a data folder of its own that the main
// window uses. Change reports are recorded and closed.
class PortableUiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    mainwindow::MainWindow& main();
    fw::FolderItem dataFolder() const;
    // Writes a data file of version 2.0 with this password and these
    // services, as a save does, and forgets them.
    void writeDataFile(const QString& fileName, const QString& password,
                       const std::vector<store::ServiceRecordClass>& services);
    // The program just after an unlock of that file with that password: its
    // settings applied and its core block opened.
    void unlockDataFile(const QString& fileName, const QString& password);
    // The text of the message boxes shown so far.
    QStringList messages() const;

    std::vector<ShownReport> reports;

private:
    QTemporaryDir dir_;
};

// A live service of the fixtures.
store::ServiceRecordClass service(const QString& name, const QString& username, const QString& updateTime);

} // namespace portableuitest
