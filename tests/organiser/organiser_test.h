#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "store/service_record.h"

// Helpers of the organiser's logic tests: services written as one short
// text each, so a case states the table before and after a change.
namespace organisertest {

// "name|category|subcategory|update time"; the other fields are the usual
// service's ("user"/"pass", no web address).
store::ServiceRecordClass row(const QString& text);
void setRows(const QStringList& rows);
// The table in the same form.
QStringList rows();
// The seconds of the fake clock, as a change stamps them.
QString now();

// Fresh store, job list and job state, the reserved categories, the
// account "Default" and the master password "Secret1".
class OrganiserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace organisertest
