#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <string>

#include "fw_ui/ui_helpers.h" // PrintTo for readable texts in failures

// Helpers of the editor tests: the service table written as one text per
// row, so a case can state the whole table before and after a save.
namespace editortest {

// A row as "name|type|user|password|notes|category|subcategory|web|update|
// use count|last use"; "@" in a row given to expectRows() stands for the
// save time's seconds.
void setRows(const QStringList& rows);
QStringList rows();
// The rows with "@" replaced by the current seconds of the fake clock.
QStringList withSaveTime(const QStringList& rows);
QString saveTime();

// A test name made of a case's label: its runs of other characters than
// letters and digits become "_".
std::string testNameOf(const char* label);

template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    return testNameOf(info.param.label);
}

// Fresh store state, window stand-ins and the reserved categories.
class EditorTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace editortest
