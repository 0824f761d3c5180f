// Where questions, messages and reports open under a real window manager
// (Openbox on the private Xvfb of the x11 tests): centred over the window
// that asks, not wherever the window manager finds room, in the middle of
// the screen or at a fixed place of their own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>

#include <algorithm>
#include <functional>

#include "framework/platform.h"
#include "framework/system/file_chooser.h"
#include "framework/system/message_box.h"
#include "framework/system/screen_info.h"
#include "framework/ui/production_ui.h"
#include "framework/ui/window.h"
#include "info/ui/associate_dialog.h"
#include "info/ui/sync_info_dialog.h"
#include "lock/ui/add_update_clue_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "openbox.h"
#include "organiser/ui/merge_category_dialog.h"
#include "question_watch.h"
#include "store/ui/confirm_delete_dialog.h"
#include "store/ui/restore_service_data_dialog.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "support/ui/x11_windows.h"
#include "transfer/activity_log.h"
#include "transfer/transfer_state.h"
#include "transfer/ui/import_qn_data_dialog.h"

namespace {

using testenv::waitUntil;

// A window that asks, placed by the program as the organiser is.
class Asker : public fw::Window {
public:
    Asker() { setTitle(QStringLiteral("Asker")); }
};

using placementtest::ofClass;

// The frames of a question and of the window it opened over, both read
// once the window manager had placed them (or after 20 s).
struct Frames {
    QRect question;
    QRect over;
    bool placed = false;
    QString state;
};

Frames framesOf(const std::function<bool(QWidget*)>& is, const std::function<QWidget*()>& asker,
                const std::function<void()>& open)
{
    placementtest::QuestionWatch watch(is, asker);
    open();
    // A question shown without a modal loop of its own.
    waitUntil([&] { return watch.done(); }, 30000);
    return { watch.question, watch.over, watch.placed, watch.state };
}

void expectCentredOver(const Frames& f, const char* what)
{
    ASSERT_FALSE(f.question.isNull()) << what << " never showed";
    EXPECT_TRUE(f.placed) << what << " was not placed by the window manager within 20 s: " << f.state.toStdString();
    // Centred over the asker, as far as the screen has room: a window wider
    // than the room beside the asker is kept on the screen.
    QRect centred(QPoint(), f.question.size());
    centred.moveCenter(f.over.center());
    const QScreen* screen = QGuiApplication::screenAt(f.over.center());
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (area.isValid()) {
        centred.moveLeft(std::max(area.left(), std::min(centred.left(), area.right() - centred.width() + 1)));
        centred.moveTop(std::max(area.top(), std::min(centred.top(), area.bottom() - centred.height() + 1)));
    }
    const QPoint off = f.question.center() - centred.center();
    EXPECT_LE(std::abs(off.x()), 40) << what << " at " << f.question.x() << "," << f.question.y() << " "
                                     << f.question.width() << "x" << f.question.height() << ", the asker at "
                                     << f.over.x() << "," << f.over.y() << " " << f.over.width() << "x"
                                     << f.over.height();
    EXPECT_LE(std::abs(off.y()), 40) << what << " at " << f.question.x() << "," << f.question.y() << " "
                                     << f.question.width() << "x" << f.question.height() << ", the asker at "
                                     << f.over.x() << "," << f.over.y() << " " << f.over.width() << "x"
                                     << f.over.height();
}

class PlacementX11 : public testing::Test {
protected:
    void SetUp() override
    {
        if (!placementtest::Openbox::running())
            GTEST_SKIP() << "needs an X display with Openbox";
        saved_ = fw::platform();
        fw::platform().messageBox = fw::makeQtMessageBox();
        fw::platform().fileChooser = fw::makeQtFileChooser();
        fw::platform().screenInfo = fw::makeProductionScreenInfo();
        asker_ = fw::create<Asker>();
        asker_->setBounds(60, 90, 560, 380);
        asker_->show();
        ASSERT_TRUE(testenv::x11::activate(*asker_));
    }

    void TearDown() override
    {
        if (asker_)
            asker_->close();
        testenv::drainEvents();
        if (placementtest::Openbox::running())
            fw::platform() = saved_;
    }

    QWidget* asker() { return asker_; }

    fw::Platform saved_;
    QPointer<Asker> asker_;
};

TEST_F(PlacementX11, QuestionsMessagesAndReportsOpenCentredOverTheWindowThatAsks)
{
    // The modal hook of the window tests lets the poll answer each window.
    testenv::FakeModalHook& hook = testenv::fakeModalHook();
    hook.watchdogMs = 2 * placementtest::QuestionWatch::kPatienceMs;
    hook.on<organiser::MergeCategoryDialog>([](organiser::MergeCategoryDialog&) {});
    hook.on<lock::AddUpdateClueDialog>([](lock::AddUpdateClueDialog&) {});
    hook.on<info::SyncInfoDialog>([](info::SyncInfoDialog&) {});
    hook.on<store::ConfirmDeleteDialog>([](store::ConfirmDeleteDialog&) {});
    hook.on<info::AssociateQNEFilesDialog>([](info::AssociateQNEFilesDialog&) {});
    hook.on<transfer::ImportQNDataDialog>([](transfer::ImportQNDataDialog&) {});
    hook.on<store::RestoreServiceDataDialog>([](store::RestoreServiceDataDialog&) {});
    // The master-password editor asks whether to keep the clue being
    // edited from its Save button: the question opens over the editor.
    hook.on<lock::MasterRecoveryEntryDialog>([](lock::MasterRecoveryEntryDialog& editor) {
        fw::showModal(lock::addUpdateClueDialogInstance());
        editor.hide();
    });
    const auto editor = [] { return static_cast<QWidget*>(fw::findWindow<lock::MasterRecoveryEntryDialog>()); };

    const struct {
        const char* what;
        std::function<bool(QWidget*)> is;
        std::function<QWidget*()> over;
        std::function<void()> open;
    } questions[] = {
        { "the category merge question", ofClass<organiser::MergeCategoryDialog>(), [this] { return asker(); },
          [] { organiser::askMergeQuestion(QStringLiteral("The category name you have entered already exists.")); } },
        { "the same question a second time, the window moved", ofClass<organiser::MergeCategoryDialog>(),
          [this] { return asker(); },
          [this] {
              asker_->setBounds(640, 520, 560, 380);
              ASSERT_TRUE(
                  waitUntil([&] { return asker_->pos() == QPoint(640, 520) && testenv::x11::isPlaced(*asker_); }));
              organiser::askMergeQuestion(QStringLiteral("The subcategory name you have entered already exists."));
          } },
        { "a message box", ofClass<QMessageBox>(), [this] { return asker(); },
          [] { fw::platform().messageBox->show(fw::MessageBoxRequest { QStringLiteral("Nothing to edit.") }); } },
        { "a file chooser", ofClass<QFileDialog>(), [this] { return asker(); },
          [] { fw::chooseFile(fw::FileChooserRequest {}); } },
        { "the master-password editor's Save Alert", ofClass<lock::AddUpdateClueDialog>(), editor,
          [] {
              lock::MasterRecoveryEntryDialog& w = lock::masterRecoveryEntryDialogInstance();
              w.setBounds(500, 300, w.width(), w.height());
              fw::showModal(w);
          } },
        { "the Import Complete report", ofClass<info::SyncInfoDialog>(), [this] { return asker(); },
          [] { transfer::showImportedServices(2, 1); } },
        { "the account deletion question", ofClass<store::ConfirmDeleteDialog>(), [this] { return asker(); },
          [] { fw::showModal(store::confirmDeleteDialogInstance()); } },
        { "the data-file association question", ofClass<info::AssociateQNEFilesDialog>(), [this] { return asker(); },
          [] { info::askToAssociateQNEFiles(); } },
        { "the password of a data export to import", ofClass<transfer::ImportQNDataDialog>(),
          [this] { return asker(); }, [] { transfer::showImportQNDataDialog(); } },
        { "the choice of a backup to restore", ofClass<store::RestoreServiceDataDialog>(), [this] { return asker(); },
          [] { fw::showModal(store::restoreServiceDataDialogInstance()); } },
    };
    for (const auto& q : questions) {
        SCOPED_TRACE(q.what);
        ASSERT_TRUE(testenv::x11::activate(*asker_));
        expectCentredOver(framesOf(q.is, q.over, q.open), q.what);
        testenv::drainEvents();
    }
}

} // namespace

// A question asked while the window that would ask is minimised (a report
// at the end of a background sync, say) must show: the application waits in
// its modal loop for an answer that the user can only give to a window they
// see.
TEST_F(PlacementX11, QuestionsAskedWhileTheAskerIsMinimisedShow)
{
    testenv::FakeModalHook& hook = testenv::fakeModalHook();
    hook.watchdogMs = 2 * placementtest::QuestionWatch::kPatienceMs;
    hook.on<store::ConfirmDeleteDialog>([](store::ConfirmDeleteDialog&) {});
    const struct {
        const char* what;
        std::function<bool(QWidget*)> is;
        std::function<void()> open;
    } questions[] = {
        { "a message box", ofClass<QMessageBox>(),
          [] { fw::platform().messageBox->show(fw::MessageBoxRequest { QStringLiteral("Sync complete.") }); } },
        { "a file chooser", ofClass<QFileDialog>(), [] { fw::chooseFile(fw::FileChooserRequest {}); } },
        { "a question window", ofClass<store::ConfirmDeleteDialog>(),
          [] { fw::showModal(store::confirmDeleteDialogInstance()); } },
    };
    for (const auto& q : questions) {
        SCOPED_TRACE(q.what);
        ASSERT_TRUE(testenv::x11::activate(*asker_));
        asker_->showMinimized();
        ASSERT_TRUE(waitUntil([&] { return asker_->isMinimized() && !testenv::x11::isPlaced(*asker_); }));
        const Frames f = framesOf(q.is, nullptr, q.open);
        ASSERT_FALSE(f.question.isNull()) << q.what << " never showed";
        EXPECT_TRUE(f.placed) << q.what << " was not shown: " << f.state.toStdString();
        asker_->showNormal();
        testenv::drainEvents();
    }
}
