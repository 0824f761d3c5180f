#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "organiser/service_rows.h"

namespace organisertest {

// Fresh store, job list and job state, the reserved categories, the
// account "Default" and the master password "Secret1".
class OrganiserTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

} // namespace organisertest
