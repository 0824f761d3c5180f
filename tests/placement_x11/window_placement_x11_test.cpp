// Where questions and messages open under a real window manager (Openbox on
// the private Xvfb of the x11 tests): centred over the window that asks,
// not wherever the window manager finds room or in the middle of the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

#include "framework/platform.h"
#include "framework/system/file_chooser.h"
#include "framework/system/message_box.h"
#include "framework/system/screen_info.h"
#include "framework/ui/production_ui.h"
#include "framework/ui/window.h"
#include "openbox.h"
#include "organiser/ui/merge_category_dialog.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"

namespace {

using testenv::waitUntil;

// A window that asks, placed by the program as the organiser is.
class Asker : public fw::Window {
public:
    Asker() { setTitle(QStringLiteral("Asker")); }
};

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
        asker_->activateWindow();
        // Framed and placed by the window manager.
        ASSERT_TRUE(waitUntil([&] { return asker_->frameGeometry() != asker_->geometry(); }, 5000));
        waitUntil([] { return false; }, 300);
    }

    void TearDown() override
    {
        if (asker_)
            asker_->close();
        testenv::drainEvents();
        if (placementtest::Openbox::running())
            fw::platform() = saved_;
    }

    // Opens the question with `open`, waits until the window manager has
    // placed it, reads its frame and closes it; returns the frame.
    QRect frameOfQuestion(const std::function<void()>& open)
    {
        QRect frame;
        QElapsedTimer visible;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* question = QApplication::activeModalWidget();
            if (!question || question == asker_ || !question->isVisible())
                return;
            if (!visible.isValid())
                visible.start();
            if (visible.elapsed() < 600)
                return;
            poll.stop();
            frame = question->frameGeometry();
            if (auto* dialog = qobject_cast<QDialog*>(question))
                dialog->reject();
            else
                question->hide();
        });
        poll.start(20);
        open();
        return frame;
    }

    fw::Platform saved_;
    Asker* asker_ = nullptr;
};

TEST_F(PlacementX11, QuestionsAndMessagesOpenCentredOverTheWindowThatAsks)
{
    // The modal hook of the window tests lets the poll answer the question.
    testenv::fakeModalHook().on<organiser::MergeCategoryDialog>([](organiser::MergeCategoryDialog&) {});
    const struct {
        const char* what;
        std::function<void()> open;
    } questions[] = {
        { "the category merge question",
          [] { organiser::askMergeQuestion(QStringLiteral("The category name you have entered already exists.")); } },
        { "the same question a second time, the window moved",
          [this] {
              asker_->setBounds(640, 520, 560, 380);
              waitUntil([] { return false; }, 400);
              organiser::askMergeQuestion(QStringLiteral("The subcategory name you have entered already exists."));
          } },
        { "a message box",
          [] { fw::platform().messageBox->show(fw::MessageBoxRequest { QStringLiteral("Nothing to edit.") }); } },
        { "a file chooser", [] { fw::chooseFile(fw::FileChooserRequest {}); } },
    };
    for (const auto& q : questions) {
        const QRect frame = frameOfQuestion(q.open);
        ASSERT_FALSE(frame.isNull()) << q.what << " never showed";
        const QRect over = asker_->frameGeometry();
        const QPoint off = frame.center() - over.center();
        EXPECT_LE(std::abs(off.x()), 24) << q.what << " at " << frame.x() << "," << frame.y() << " " << frame.width()
                                         << "x" << frame.height() << ", the asker at " << over.x() << "," << over.y();
        EXPECT_LE(std::abs(off.y()), 24) << q.what << " at " << frame.x() << "," << frame.y() << " " << frame.width()
                                         << "x" << frame.height() << ", the asker at " << over.x() << "," << over.y();
    }
}

} // namespace
