// The production file chooser on a real X server (the private Xvfb of the
// x11 tests): an import's chooser lists the files of its format at once,
// opens large enough that its columns show, and a second chooser opens in
// the folder of the first one's choice.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <optional>

#include "framework/files/file_types.h"
#include "framework/platform.h"
#include "framework/system/file_chooser.h"
#include "framework/system/screen_info.h"
#include "framework/ui/production_ui.h"
#include "framework/ui/window.h"
#include "mainwindow/document_file_types.h"
#include "support/fakes_core.h"
#include "support/ui/fakes_ui.h"
#include "support/ui/x11_windows.h"
#include "transfer/text_transfers.h"

namespace {

using testenv::waitUntil;

// What a chooser showed once it had read its folder.
struct Seen {
    QStringList listed;
    QString folder;
    QString filter; // the one selected as it opened
    QSize size;
    bool columnsShow = false;
    bool stuck = false; // still open 30 s after the chooser was opened
};

// The names the chooser's detail list shows for its folder.
QStringList listedNames(QFileDialog& dialog)
{
    QStringList names;
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->model())
        return names;
    const QModelIndex root = view->rootIndex();
    for (int row = 0; row < view->model()->rowCount(root); ++row)
        names << view->model()->index(row, 0, root).data().toString();
    return names;
}

// Every column of the detail list within its visible width, and wide enough
// for its heading and for the widest text it shows (the name's icon and a
// cell's margins aside).
bool columnsShow(QFileDialog& dialog)
{
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!view || !view->isVisible() || !view->model())
        return false;
    const QHeaderView* header = view->header();
    const QModelIndex root = view->rootIndex();
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        int widest = header->sectionSizeHint(i);
        for (int row = 0; row < view->model()->rowCount(root); ++row)
            widest =
                std::max(widest,
                         view->fontMetrics().horizontalAdvance(view->model()->index(row, i, root).data().toString()));
        const int right = header->sectionViewportPosition(i) + header->sectionSize(i);
        if (header->sectionSize(i) < widest || right > view->viewport()->width())
            return false;
    }
    return true;
}

// Runs `open` while watching for the chooser: once it lists `expected` (if
// named) with its columns fitted (or 10 s passed), reads what it shows, then answers it with `answer` (a
// path), or cancels.
Seen watchChooser(const QString& expected, const QString& answer, const std::function<void()>& open)
{
    Seen seen;
    QElapsedTimer shown;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QFileDialog* dialog = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->isVisible())
                dialog = d;
        if (!dialog)
            return;
        if (!shown.isValid())
            shown.start();
        const bool ready = (expected.isEmpty() || listedNames(*dialog).contains(expected)) && columnsShow(*dialog);
        if (!ready && shown.elapsed() < 10000)
            return;
        poll.stop();
        seen.listed = listedNames(*dialog);
        seen.folder = dialog->directory().absolutePath();
        seen.filter = dialog->selectedNameFilter();
        seen.size = dialog->geometry().size();
        seen.columnsShow = columnsShow(*dialog);
        if (answer.isEmpty()) {
            dialog->reject();
        } else {
            // As a user does: types the file's path into the name field and
            // accepts.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(answer);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    poll.start(20);
    // Never a test that waits forever on a dialog left open.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        seen.stuck = true;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                d->reject();
    });
    guard.start(30000);
    open();
    EXPECT_FALSE(seen.stuck) << "the chooser did not close when answered";
    return seen;
}

// The import window's part in a text import: no fields, no rows.
class Host : public transfer::TextTransferHost {
public:
    QString separatorRow() const override { return QStringLiteral(","); }
    QList<transfer::FieldRow> fieldRows() const override { return {}; }
    transfer::ImportCounts& counts() override { return counts_; }
    void hideWindow() override {}

private:
    transfer::ImportCounts counts_;
};

void writeFile(const QString& path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Name,User\n");
}

class ChooserX11 : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!testenv::x11::available())
            GTEST_SKIP() << "needs an X display";
        // Qt's dialog keeps its state (column widths, folders) in the user's
        // settings: each test starts from none and leaves the user's alone.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings_.path());
        saved_ = fw::platform();
        fw::platform().fileChooser = fw::makeQtFileChooser();
        fw::platform().screenInfo = fw::makeProductionScreenInfo();
        fw::fileTypes().clear();
        mainwindow::defineFileTypes();
        asker_ = fw::create<fw::Window>();
        asker_->setBounds(100, 100, 500, 360);
        asker_->show();
        ASSERT_TRUE(testenv::x11::activate(*asker_));
    }
    void TearDown() override
    {
        if (!testenv::x11::available())
            return;
        if (asker_)
            asker_->close();
        testenv::drainEvents();
        fw::fileTypes().clear();
        mainwindow::releaseFileTypes();
        fw::platform() = saved_;
    }

    QTemporaryDir settings_;
    fw::Platform saved_;
    QPointer<fw::Window> asker_;
};

TEST_F(ChooserX11, ACsvImportsChooserListsTheCsvFilesAtOnceWithItsColumnsShowing)
{
    const QString documents = testenv::fakeSpecialFolders()->documents().path();
    writeFile(documents + QStringLiteral("/accounts.csv"));
    writeFile(documents + QStringLiteral("/notes.txt"));
    Host host;
    const Seen seen = watchChooser(QStringLiteral("notes.txt"), {}, [&] { transfer::importAsCustomText(host, false); });
    EXPECT_EQ(seen.folder.toStdString(), documents.toStdString());
    EXPECT_TRUE(seen.listed.contains(QStringLiteral("accounts.csv"))) << seen.listed.join(u' ').toStdString();
    EXPECT_TRUE(seen.listed.contains(QStringLiteral("notes.txt"))) << seen.listed.join(u' ').toStdString();
    EXPECT_TRUE(seen.filter.contains(QStringLiteral("*.csv")) && seen.filter.contains(QStringLiteral("*.txt")))
        << seen.filter.toStdString();
    EXPECT_TRUE(seen.columnsShow) << "the list's columns are cut";
}

// At least 900 x 560 where the screen has room; on a smaller screen, the
// screen's usable part.
TEST_F(ChooserX11, ItOpensLargeEnoughForItsColumnsWithinTheScreen)
{
    const struct {
        const char* label;
        std::optional<QRect> screen; // none: the real screen
        bool asked = true;           // false: no window shows to ask
    } cases[] = {
        { "the Xvfb screen", std::nullopt },
        { "a small screen", QRect(0, 0, 800, 500) },
        { "a narrow screen", QRect(0, 0, 700, 900) },
        { "a small screen, no window asking", QRect(0, 0, 800, 500), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        asker_->setVisible(c.asked);
        if (c.screen) {
            auto fake = std::make_shared<testenv::FakeScreenInfo>();
            fake->geometry = *c.screen;
            fw::platform().screenInfo = fake;
        } else {
            fw::platform().screenInfo = fw::makeProductionScreenInfo();
        }
        const QRect area = fw::platform().screenInfo->availableGeometry();
        const Seen seen = watchChooser({}, {}, [] { fw::chooseFile(fw::FileChooserRequest {}); });
        // Each side at least its least, unless the screen is smaller: then
        // the screen's.
        EXPECT_EQ(std::min(seen.size.width(), 900), std::min(area.width(), 900));
        EXPECT_EQ(std::min(seen.size.height(), 560), std::min(area.height(), 560));
        EXPECT_LE(seen.size.width(), area.width());
        EXPECT_LE(seen.size.height(), area.height());
        if (area.width() >= 900) {
            EXPECT_TRUE(seen.columnsShow) << "the list's columns are cut";
        }
    }
}

// The user saves an export in another folder; the import's chooser opened
// next starts there and lists the export at once.
TEST_F(ChooserX11, ASecondChooserOpensInTheFolderOfTheFirstOnesChoice)
{
    QTemporaryDir elsewhere;
    const QString exported = elsewhere.filePath(QStringLiteral("QN export.txt"));
    Host host;
    watchChooser({}, exported, [&] { transfer::exportAsQNText(host); });
    ASSERT_TRUE(QFile::exists(exported));
    writeFile(elsewhere.filePath(QStringLiteral("accounts.csv")));
    const Seen second =
        watchChooser(QStringLiteral("QN export.txt"), {}, [&] { transfer::importAsCustomText(host, false); });
    EXPECT_EQ(second.folder.toStdString(), QDir(elsewhere.path()).absolutePath().toStdString());
    EXPECT_TRUE(second.listed.contains(QStringLiteral("accounts.csv"))) << second.listed.join(u' ').toStdString();
    // Its columns fit its own list, whatever widths the first one left.
    EXPECT_TRUE(second.columnsShow) << "the list's columns are cut";
    // Cancelled, it leaves the folder as it was.
    const Seen third = watchChooser({}, {}, [&] { transfer::importAsQNText(host); });
    EXPECT_EQ(third.folder.toStdString(), QDir(elsewhere.path()).absolutePath().toStdString());
}

} // namespace
