// The quick-start window (its Close button with the central server's waiting
// news, its check box, a window built again after its close box), the
// general message window, the data-file association prompt and the Edit
// menu bar.
#include <QCoreApplication>
#include <QKeyEvent>

#include "app/ui/app_state.h"
#include "info/news_file.h"
#include "info/ui/associate_dialog.h"
#include "info/ui/edit_menu_bar.h"
#include "info/ui/info_links.h"
#include "info/ui/message_windows.h"
#include "info_test.h"
#include "mainwindow/ui/main_window.h"
#include "prefs/ui/preferences_dialog.h"
#include "server/server_state.h"
#include "store/links.h"
#include "store/store_state.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"
#include "transfer/transfer_state.h"

using namespace infotest;
using info::QuickStartDialog;
using info::quickStartDialogInstance;

namespace {

// A close request from the window manager, as the close box gives it.
void requestClose(QWidget& w)
{
    w.close();
}

void pressKey(QWidget& w, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &press);
}

} // namespace

// Close passes the waiting server news on only with news on launch; the
// window hides in every case and the news stays waiting.
TEST_F(InfoTest, QuickStartCloseHandsWaitingServerNewsOnWithNewsOnLaunch)
{
    const QString serverNews = info::convertEntNews(QStringLiteral("Policy from the server"));
    struct Case {
        bool newsOnLaunch;
        QString pending;
        bool newsShown;
    };
    // clang-format off
    const Case cases[] = {
        { false, serverNews, false },
        { true,  QString(),  false },
        { true,  serverNews, true  },
    };
    // clang-format on
    for (const Case& c : cases) {
        testenv::destroyAllWindows();
        store::state().GetNewsOnLaunch = c.newsOnLaunch;
        server::state().QNServerNewsText = c.pending;
        QuickStartDialog& quickStart = quickStartDialogInstance();
        quickStart.show();
        quickStart.MyCloseButton().push();
        EXPECT_FALSE(quickStart.isVisible());
        EXPECT_FALSE(quickStart.isClosed());
        info::NewsDialog* news = fw::findWindow<info::NewsDialog>();
        EXPECT_EQ(news != nullptr, c.newsShown) << "no news window unless news is passed on";
        if (c.newsShown) {
            EXPECT_TRUE(news->isVisible());
            EXPECT_EQ(news->NewsField().text(), "Policy from the server");
            EXPECT_TRUE(info::readNewsFile(storedNews()).isGood);
        }
        EXPECT_EQ(server::state().QNServerNewsText, c.pending);
    }
}

// The main window's quick-start timer (started by the first unlock of an
// empty account) shows the window beside the saved main-window place with
// the tutorial page; its button opens the support page.
TEST_F(InfoTest, QuickStartTimerShowsTheWindowAndItsButtonOpensTheSupportPage)
{
    info::hideQuickStartNewsControls();
    app::state().UserManualFile = fw::FolderItem(QStringLiteral(QUENDREL_SOURCE_DIR "/manual/contents.html"));
    const auto manualPage = [](const char* page) {
        return QUrl::fromLocalFile(QStringLiteral(QUENDREL_SOURCE_DIR "/manual/") + QLatin1String(page));
    };
    testenv::fakeUrlOpener()->urls.clear();
    mainwindow::MainWindow& main = mainwindow::mainWindowInstance();
    main.setBounds(200, 150, main.width(), main.height());
    main.QuickStartHelpTimer().fireNow();
    QuickStartDialog& quickStart = quickStartDialogInstance();
    EXPECT_TRUE(quickStart.isVisible());
    // Beside the main window, 20 to the right of its frame, tops level.
    const int beside = main.frameGeometry().x() + main.frameGeometry().width() + 20;
    EXPECT_EQ(quickStart.left(), beside);
    EXPECT_EQ(quickStart.top(), 150);
    EXPECT_TRUE(quickStart.LaunchInfoText().isHidden());

    quickStart.GotoVideosButton().push();
    EXPECT_EQ(testenv::fakeUrlOpener()->urls,
              (std::vector<QUrl> { manualPage("first_start.html"), manualPage("support.html") }));
    EXPECT_TRUE(quickStart.isVisible());
    EXPECT_EQ(quickStart.left(), beside);
}

// The check box follows the setting, however it changes: the store's
// loading sets it, which sets the setting and the preferences window's box
// (built hidden, never shown); nothing is marked changed.
TEST_F(InfoTest, QuickStartCheckBoxCarriesTheSettingToThePreferences)
{
    for (const bool on : { false, true }) {
        info::quickStartForStore()->setGetNewsOnLaunchCheckBox(on);
        EXPECT_EQ(quickStartDialogInstance().GetNewsOnLaunchCheckBox().value(), on);
        EXPECT_EQ(store::state().GetNewsOnLaunch, on);
        EXPECT_EQ(prefs::preferencesDialogInstance().GetNewsOnLaunchCheckBox().value(), on);
        EXPECT_FALSE(prefs::preferencesDialogInstance().isVisible());
        EXPECT_FALSE(store::state().ServiceDataChanged);
    }
}

// The close box discards the window without the news step; the window built
// next hides what the start-up hid and shows the setting, without changing
// the setting or the preferences.
TEST_F(InfoTest, QuickStartBuiltAgainAfterItsCloseBoxLooksAsTheStartUpLeftIt)
{
    store::state().GetNewsOnLaunch = true;
    info::hideQuickStartNewsControls();
    server::state().QNServerNewsText = info::convertEntNews(QStringLiteral("Waiting"));
    QuickStartDialog* first = &quickStartDialogInstance();
    first->show();
    requestClose(*first);
    EXPECT_EQ(fw::findWindow<info::NewsDialog>(), nullptr);
    testenv::drainEvents();

    QuickStartDialog& again = quickStartDialogInstance();
    EXPECT_FALSE(again.isClosed());
    EXPECT_FALSE(again.isVisible());
    EXPECT_TRUE(again.LaunchInfoText().isHidden());
    EXPECT_TRUE(again.GetNewsOnLaunchCheckBox().isHidden());
    EXPECT_TRUE(again.GetNewsOnLaunchCheckBox().value());
    EXPECT_FALSE(again.StaticText2().isHidden());
    EXPECT_EQ(fw::findWindow<prefs::PreferencesDialog>(), nullptr);

    // Without the start-up's step (a run that never hid them) both show.
    testenv::destroyAllWindows();
    info::resetState();
    store::state().GetNewsOnLaunch = false;
    QuickStartDialog& fresh = quickStartDialogInstance();
    EXPECT_FALSE(fresh.LaunchInfoText().isHidden());
    EXPECT_FALSE(fresh.GetNewsOnLaunchCheckBox().isHidden());
    EXPECT_FALSE(fresh.GetNewsOnLaunchCheckBox().value());
    // Return and Escape press neither button.
    fresh.show();
    pressKey(fresh, Qt::Key_Return);
    pressKey(fresh, Qt::Key_Escape);
    EXPECT_TRUE(fresh.isVisible());
}

// --- General message window ---

TEST_F(InfoTest, MessageWindowOpensWithTheSharedStringsAndNoPlaceOfItsOwn)
{
    info::GeneralMessageDialog& empty = info::generalMessageDialogInstance();
    EXPECT_EQ(&info::generalMessageDialogInstance(), &empty);
    EXPECT_FALSE(empty.isVisible());
    EXPECT_EQ(empty.title(), "") << "never the design title";
    EXPECT_EQ(empty.MessageText().text(), "");
    // No place of its own: its opener places it over the window that asks.
    EXPECT_TRUE(empty.opensOverAsker());
    EXPECT_EQ(empty.OKButton().caption(), "Close");

    transfer::state().MessageWindowTitle = QStringLiteral("Import Complete");
    transfer::state().MessageWindowText = QStringLiteral("Services added: 3");
    EXPECT_EQ(empty.title(), "") << "later changes do not reach an open window";
    empty.show();
    pressKey(empty, Qt::Key_Escape);
    EXPECT_TRUE(empty.isVisible());
    pressKey(empty, Qt::Key_Return);
    EXPECT_TRUE(empty.isClosed());

    info::GeneralMessageDialog& next = info::generalMessageDialogInstance();
    EXPECT_NE(&next, &empty);
    EXPECT_EQ(next.title(), "Import Complete");
    EXPECT_EQ(next.MessageText().text(), "Services added: 3");
}

// The window kept for later reports is never a closed one: once the user
// has closed it, the next report gets a new window.
TEST_F(InfoTest, SharedMessageWindowIsRenewedAfterItsClose)
{
    info::state().SharedMessageDialog = fw::create<info::GeneralMessageDialog>();
    info::GeneralMessageDialog* first = info::state().SharedMessageDialog.data();
    EXPECT_EQ(&info::sharedMessageDialog(), first);

    first->setTitle(QStringLiteral("Download failed"));
    first->show();
    first->OKButton().push();
    EXPECT_TRUE(first->isClosed());

    info::GeneralMessageDialog& second = info::sharedMessageDialog();
    EXPECT_NE(&second, first);
    EXPECT_FALSE(second.isClosed());
    EXPECT_FALSE(second.isVisible());
    second.MessageText().setText(QStringLiteral("The data could not be decrypted."));
    second.show();
    EXPECT_TRUE(second.isVisible());
    EXPECT_EQ(&info::sharedMessageDialog(), &second);
}

// --- Data-file association prompt ---

TEST_F(InfoTest, AssociationPromptAnswers)
{
    struct Case {
        const char* what;
        std::function<void(info::AssociateQNEFilesDialog&)> answer;
        bool yes;
    };
    // clang-format off
    const Case cases[] = {
        { "Yes",       [](auto& w) { w.AssocYesPushButton().push(); }, true },
        { "Return",    [](auto& w) { pressKey(w, Qt::Key_Return); },   true },
        { "No",        [](auto& w) { w.PushButton2().push(); },        false },
        { "close box", [](auto& w) { requestClose(w); },               false },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        info::state().isAssociateAnswerYes = true; // the caller sets it to No first
        bool escapeIgnored = false;
        testenv::fakeModalHook().on<info::AssociateQNEFilesDialog>([&](info::AssociateQNEFilesDialog& w) {
            EXPECT_TRUE(transfer::state().isModalDialogOpen);
            EXPECT_EQ(w.title(), "Associate Data Files?");
            pressKey(w, Qt::Key_Escape);
            escapeIgnored = w.isVisible();
            c.answer(w);
            EXPECT_FALSE(w.isVisible());
        });
        EXPECT_EQ(info::askToAssociateQNEFiles(), c.yes) << c.what;
        EXPECT_TRUE(escapeIgnored) << c.what;
        EXPECT_FALSE(transfer::state().isModalDialogOpen) << c.what;
    }
}

// --- Edit menu bar ---

TEST_F(InfoTest, EditMenuBarIsBuiltOnceAndLetGoAtExit)
{
    info::releaseEditMenuBarGlobal();
    EXPECT_FALSE(info::editMenuBarExists());
    info::EditMenuBar& bar = info::editMenuBarInstance();
    EXPECT_EQ(&info::editMenuBarInstance(), &bar);
    ASSERT_EQ(bar.bar().count(), 1);
    const fw::MenuItem* edit = bar.bar().child(QStringLiteral("EditMenu"));
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), "&Edit");
    QStringList items;
    for (int i = 0; i < edit->count(); ++i)
        items << edit->item(i)->name() + " " + edit->item(i)->text() + " " + edit->item(i)->shortcut();
    EXPECT_EQ(items, (QStringList { "EditCut Cu&t Cmd+X", "EditCopy &Copy Cmd+C", "EditPaste &Paste Cmd+V",
                                    "EditClear Clear " }));
    info::releaseEditMenuBarGlobal();
    EXPECT_FALSE(info::editMenuBarExists());
}
