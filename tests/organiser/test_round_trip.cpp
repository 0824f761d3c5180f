// Every change the organiser makes reaches the data file, also after the
// needs-saving flag was cleared (as a password change does): a drop, a
// rename, a merge, a new category and a bookmark deletion, written by the
// save at quit and read back by a fresh load and unlock.
#include "organiser_test.h"

#include <QTemporaryDir>

#include "crypto/core_block.h"
#include "framework/text/encoding.h"
#include "organiser/organiser_changes.h"
#include "store/core_unlock.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"

namespace {

using namespace organiser;
using namespace organisertest;

class RoundTrip : public OrganiserTest {};

TEST_F(RoundTrip, EveryChangeSurvivesSaveQuitAndLoad)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    store::StoreState& s = store::state();
    s.PrefsFile = fw::FolderItem(dir.filePath("Prefs.txt"));
    s.CategoryNameArray.append("Home");
    s.CategoryNameArray.append("Work");
    s.CategoryNameArray.append("Play");
    setRows({ "Mail|Work|Post/Inbox|100", "Bank|Work|Money|100", "Game|Play||100", "Link|Bookmark||100" });
    s.Services.at(3).ServiceWebAddress = "a.example";
    s.Services.at(3).ServiceUsername = "NoUsername";
    s.Services.at(3).ServicePassword = "NoPassword";
    s.ServiceDataChanged = false;

    const auto yes = [] { return true; };
    moveToCategory("\tMail", "Archive");
    moveToSubcategory("\tBank", "Money/Cards");
    ASSERT_TRUE(renameCategory("Work", "Office", yes));
    ASSERT_TRUE(renameCategory("Play", "Home", yes));
    ASSERT_TRUE(deleteService("Link"));
    const QStringList changed = rows();
    // The save at quit.
    store::saveDataFile();

    store::resetState();
    const QString read = fw::markUtf8(store::readDataFile(fw::FolderItem(dir.filePath("Prefs.txt"))));
    store::loadMasterNameValuePairs(read);
    store::loadServiceData(QString());
    ASSERT_TRUE(store::unlockCoreBlock(store::state().StoredCoreBlock, crypto::hashMasterPassword("Secret1")));

    EXPECT_EQ(rows(), changed);
    EXPECT_EQ(rows().at(0), "Mail|Archive||" + now());
    EXPECT_EQ(rows().at(1), "Bank|Office|Money/Cards|" + now());
    EXPECT_EQ(rows().at(2), "Game|Home||" + now());
    EXPECT_EQ(rows().at(3), "Link|Deleted||-" + now());
    const store::TextArray& categories = store::state().CategoryNameArray;
    for (const char* name : { "Archive", "Office", "Home" })
        EXPECT_NE(std::find(categories.begin(), categories.end(), name), categories.end()) << name;
    for (const char* name : { "Work", "Play" })
        EXPECT_EQ(std::find(categories.begin(), categories.end(), name), categories.end()) << name;
}

} // namespace
