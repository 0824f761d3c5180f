#pragma once

// The auto-distribution window's tests: a clean store, job list and job
// engine for each, the program's own links between the window and the job
// engine, and the opening sequence run with a script inside its modal
// showing.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <ostream>

#include "distribution/ui/auto_distribution_dialog.h"
#include "framework/files/folder_item.h"

inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace windowtest {

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the opening sequence; `script` runs while the window is shown,
    // and the test fails if the window is still shown after it.
    void openWindow(const std::function<void(distribution::AutoDistributionDialog&)>& script);

    fw::FolderItem file(const QString& name) const { return fw::FolderItem(dir_.filePath(name)); }
    // The saved list's jobs, six fields joined by "|".
    static QStringList savedRows();
    // The working copies' jobs, the same way.
    static QStringList workingRows(const distribution::AutoDistributionDialog& w);
    // The job list box's rows, the two cells joined by "|".
    static QStringList listRows(const distribution::AutoDistributionDialog& w);
    // The services held, name and password joined by "/", sorted.
    static QStringList serviceRows();
    // A service of the table.
    static void addService(const QString& name, const QString& category, const QString& password,
                           const QString& updateTime = QStringLiteral("3800000000"));

    QTemporaryDir dir_;
};

} // namespace windowtest
