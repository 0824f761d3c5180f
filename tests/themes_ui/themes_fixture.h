#pragma once

#include <gtest/gtest.h>

#include <QColor>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

#include <map>

#include "framework/files/folder_item.h"

namespace themestest {

// Button styles on the offscreen platform: the modules at their start
// values, no window open, and a temporary "Skins/Button_Sets" folder in
// which the tests write their custom sets.
class ThemesTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    fw::FolderItem buttonSets() const;
    // A set folder with all eighteen pictures, each of its name's size and
    // filled with `colour`; `changes` replaces the bytes of some files (an
    // empty text leaves the file out).
    fw::FolderItem writeSet(const QString& name, QColor colour, const std::map<QString, QByteArray>& changes = {});
    // A PNG file of that size and colour, padded at its end to `length` bytes
    // when given.
    static QByteArray png(QSize size, QColor colour, qint64 length = 0);
    // The sets of buttonSets() loaded as at start-up.
    void loadSets();

    QTemporaryDir dir_;
};

} // namespace themestest
