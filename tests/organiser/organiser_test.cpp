/*
 * Gives each organiser test clean global store, transfer and job state and clears it again
 * afterwards, so no case sees another's changes.
 */
#include "organiser_test.h"

#include "distribution/job_list.h"
#include "store/category_helpers.h"
#include "store/store_state.h"
#include "support/fake_links.h"
#include "transfer/scheduler.h"
#include "transfer/transfer_state.h"

namespace organisertest {

void OrganiserTest::SetUp()
{
    store::resetState();
    transfer::resetState();
    distribution::resetJobs();
    testenv::installFakeLinks();
    store::initReservedCategoryNames();
    store::StoreState& s = store::state();
    s.MasterPassword = "Secret1";
    // Category renames reach the job list under this account; under "Alice" they leave it alone.
    s.UserNameAccount = "Default";
}

void OrganiserTest::TearDown()
{
    transfer::destroyQuarterMinuteTimer();
    distribution::resetJobs();
    transfer::resetState();
    store::resetState();
    testenv::installFakeLinks();
}

} // namespace organisertest
