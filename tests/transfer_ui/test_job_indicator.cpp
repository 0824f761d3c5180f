// The import/export indicator a job shows on the main and floater windows:
// the export picture of the button style, the fallback of a custom style
// whose set is not loaded, the warning picture, and the 5 s timer that
// clears both windows.

#include <gtest/gtest.h>

#include "app/ui/bundle_pictures.h"
#include "floater/ui/floater_window.h"
#include "mainwindow/ui/job_links.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "prefs/ui/prefs_links.h"
#include "store/links.h"
#include "store/store_state.h"
#include "support/fakes_core.h"
#include "support/ui/fake_window_links.h"
#include "support/ui/fakes_ui.h"

namespace {

// Shows the job indicator through the link that transfers use and checks the picture on the main
// and floater windows. The stored button style selects the export or import picture, while the
// warning picture is shown without setting a style. The fake clock then runs the 5 s after which
// both canvases are cleared. The links are reset before the preferences link is set, so that order
// has to stay.
class JobIndicatorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testenv::destroyAllWindows();
        store::resetState();
        testenv::resetLinks();
        testenv::useProgramFloater();
        store::links().preferences = prefs::windowForStore();
        indicator_ = mainwindow::jobWindowsForTransfer();
    }
    void TearDown() override
    {
        testenv::destroyAllWindows();
        store::resetState();
        testenv::resetLinks();
    }

    static const std::shared_ptr<fw::Picture>& mainPicture()
    {
        // An empty pointer means that no indicator is showing. Comparing two of these pointers
        // asks for the same picture object, not for equal pixels.
        return mainwindow::mainWindowInstance().ImportExportCanvas().backdrop();
    }
    static const std::shared_ptr<fw::Picture>& floaterPicture()
    {
        return floater::floaterWindowInstance().ImportExportCanvas().backdrop();
    }

    std::shared_ptr<transfer::JobWindowsLink> indicator_;
};

TEST_F(JobIndicatorTest, TheExportPictureFollowsTheButtonStyleOnBothWindowsFor5Seconds)
{
    struct Case {
        const char* style;
        // A function, not a picture, so the picture is fetched only when the case runs.
        std::shared_ptr<fw::Picture> (*picture)();
    };
    for (const Case& c : { Case { "Aqua", app::exporticonmacPicture }, Case { "Sketch", app::exporticonsketchPicture },
                           Case { "WinXP", app::exporticonPicture } }) {
        SCOPED_TRACE(c.style);
        store::state().ButtonStyle = QString::fromLatin1(c.style);
        indicator_->showExportIndicator();
        EXPECT_EQ(mainPicture(), c.picture());
        EXPECT_EQ(floaterPicture(), c.picture());
        // Still up at 4999 ms, gone at 5000. Each round thus ends with both windows cleared, so
        // the next style's picture cannot be left over from the round before.
        testenv::fakeTime().advance(4999);
        EXPECT_TRUE(mainPicture());
        testenv::fakeTime().advance(1);
        EXPECT_FALSE(mainPicture());
        EXPECT_FALSE(floaterPicture());
    }
}

TEST_F(JobIndicatorTest, ACustomStyleWhoseSetIsNotLoadedFallsBackToWinXP)
{
    store::state().ButtonStyle = QStringLiteral("Chrome");
    indicator_->showExportIndicator();
    // The fallback has to reach three places: the stored style, the picture, and the menu of the
    // preferences window, which would otherwise go on naming a style no longer in use.
    EXPECT_EQ(store::state().ButtonStyle, QStringLiteral("WinXP"));
    EXPECT_EQ(mainPicture(), app::exporticonPicture());
    EXPECT_EQ(prefs::preferencesDialogInstance().ButtonStyleMenu().text(), QStringLiteral("WinXP"));
}

TEST_F(JobIndicatorTest, AMergedImportShowsTheImportPictureOfTheStyle)
{
    store::state().ButtonStyle = QStringLiteral("Sketch");
    indicator_->showImportIndicator();
    EXPECT_EQ(mainPicture(), app::importiconsketchPicture());
    EXPECT_EQ(floaterPicture(), app::importiconsketchPicture());
}

TEST_F(JobIndicatorTest, AFailedImportShowsTheWarningPicture)
{
    indicator_->showWarningIndicator();
    EXPECT_EQ(mainPicture(), app::importwarningiconPicture());
    EXPECT_EQ(floaterPicture(), app::importwarningiconPicture());
    // The warning goes away after the same 5 s as the export picture.
    testenv::fakeTime().advance(5000);
    EXPECT_FALSE(floaterPicture());
}

} // namespace
