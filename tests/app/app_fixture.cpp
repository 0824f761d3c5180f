/*
 * Runs the program inside the test process on its own data and runtime folders. SetUp redirects
 * the environment to them, clears the modules' global state, then wires the program and builds the
 * App. A test next has the writers put files on disk, registers answers for the modal windows and
 * calls launch(). The writers fill the same global state the program uses and reset it afterwards,
 * so that a launch takes their data from the files.
 */
#include "app_fixture.h"

#include <QDir>

#include "app/ui/app_state.h"
#include "app/ui/menu_bar.h"
#include "app/ui/program_entry.h"
#include "app/ui/wiring.h"
#include "distribution/job_list.h"
#include "framework/ui/application.h"
#include "info/ui/message_windows.h"
#include "lock/lock_state.h"
#include "lock/ui/links.h"
#include "lock/ui/master_password_dialog.h"
#include "lock/ui/master_recovery_entry_dialog.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/links.h"
#include "server/links.h"
#include "server/request_channel.h"
#include "server/server_state.h"
#include "server/settings_file.h"
#include "server/ui/settings_dialog.h"
#include "store/account_defaults.h"
#include "store/data_file.h"
#include "store/data_text_writer.h"
#include "store/links.h"
#include "store/store_state.h"
#include "support/service_records.h"
#include "support/ui/fake_window_links.h"
#include "support/ui/fakes_ui.h"
#include "themes/ui/button_style.h"
#include "transfer/transfer_state.h"

namespace apptest {

void resetProgramState()
{
    // Closed while the state still refers to the stream, which transfer::resetState() below may
    // drop.
    if (transfer::state().DistributionLogStream)
        transfer::state().DistributionLogStream->close();
    app::resetState();
    store::resetState();
    testenv::resetLinks();
    lock::resetState();
    mainwindow::resetListState();
    server::resetState();
    server::destroyQNServerChannel();
    transfer::resetState();
    info::resetState();
    distribution::resetJobs();
    themes::resetState();
    app::releaseMenuInstance();
    fw::Application::resetQuittingForTesting();
}

void AppTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    ASSERT_TRUE(QDir().mkdir(runtimeFolder()));
    // Mode 0700: the XDG base directory rules want a runtime folder that only its owner can use.
    QFile::setPermissions(runtimeFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    dataEnv_ = std::make_unique<testenv::ScopedEnv>("QUENDREL_DATA_DIR", dataFolder().path().toUtf8());
    runtimeEnv_ = std::make_unique<testenv::ScopedEnv>("XDG_RUNTIME_DIR", runtimeFolder().toUtf8());
    testenv::fakeSpecialFolders()->reset();
    resetProgramState();
    // Has to follow resetProgramState(), whose testenv::resetLinks() would undo the wiring.
    app::wireProgram();
    app_ = std::make_unique<app::App>();
    app::menuInstance();
}

void AppTest::TearDown()
{
    // Windows go first, while the App and the links they may use still exist; the folder overrides
    // go last, so that the cleanup before them still sees the test's folders.
    testenv::destroyAllWindows();
    app_.reset();
    resetProgramState();
    runtimeEnv_.reset();
    dataEnv_.reset();
}

void AppTest::writeServerSettings()
{
    if (!dataFolder().exists()) {
        ASSERT_TRUE(dataFolder().createAsFolder());
    }
    server::ServerState& s = server::state();
    s.QNServerSettingsFile = dataFolder().child(QStringLiteral("QNServer.txt"));
    s.QNServerIPAddress = QStringLiteral("127.0.0.1");
    s.QNServerUserName = QStringLiteral("Tester");
    server::saveQNServerPrefs();
    ASSERT_TRUE(s.QNServerSettingsFile.exists());
    // The launch reads the file afresh.
    server::resetState();
}

void AppTest::writeDataFile(const QString& password)
{
    // Both writers create the folder only when it is missing, so a test can call them in either
    // order.
    if (!dataFolder().exists()) {
        ASSERT_TRUE(dataFolder().createAsFolder());
    }
    store::setDefaultPreferences(QStringLiteral("Default"));
    store::StoreState& s = store::state();
    s.MasterPassword = password;
    s.Services.append(testenv::plainService(QStringLiteral("Mail"), QStringLiteral("alice"), QStringLiteral("secret")));
    const QString text = store::buildServiceDataText(s.SaveCategoryFilter, s.MasterPassword);
    QString error;
    store::saveEncryptedDataFile(prefsFile(), text.toUtf8(), false, store::SaveGuard::Always, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_TRUE(prefsFile().exists());
    // The launch starts from nothing.
    store::resetState();
    lock::resetState();
}

// The folder lock's own file is left out, so the list does not depend on whether that file is
// present.
QStringList AppTest::dataFolderEntries() const
{
    QStringList names;
    for (const fw::FolderItem& item : dataFolder().trueItems())
        if (item.name() != QLatin1String(fw::FolderLock::kFileName))
            names << item.name();
    return names;
}

void AppTest::launch()
{
    application().Event_Open();
    application().Event_NewDocument();
}

void AppTest::quitAtServerSettings()
{
    // Pushes the window's own button, so that its handler runs; the two hooks below merely hide
    // their windows.
    testenv::fakeModalHook().on<server::QNServerDialog>([](server::QNServerDialog& w) { w.DoneButton->push(); });
}

void AppTest::closeMasterPasswordEditor()
{
    testenv::fakeModalHook().on<lock::MasterRecoveryEntryDialog>([](lock::MasterRecoveryEntryDialog& w) { w.hide(); });
}

void AppTest::closeUnlockWindow()
{
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([](lock::MasterPasswordDialog& w) { w.hide(); });
}

// Compares a grab of the parent with the control shown and one with it hidden; an empty result
// means no fault. The control needs a parent, and the picture, placed at `at` in the control's
// coordinates, has to fit inside it.
QString seeThroughFaults(QWidget& control, const fw::Picture& picture, QPoint at)
{
    QWidget& behind = *control.parentWidget();
    const QRect place = control.geometry();
    const QImage drawn = behind.grab(place).toImage();
    control.hide();
    const QImage background = behind.grab(place).toImage();
    control.show();
    int whiteShown = 0, inkLost = 0, whiteBehind = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QPoint p = at + QPoint(x, y);
            // Alpha is forced to opaque so that colour alone decides: 0x00FFFFFF counts as white,
            // 0x00000000 as black ink.
            const QRgb source = picture.pixel(x, y) | 0xFF000000u;
            if (source == 0xFFFFFFFFu) {
                whiteShown += drawn.pixel(p) != background.pixel(p);
                // Over a white background a drawn white square looks the same as a see-through
                // one, so the comparison above would prove nothing there.
                whiteBehind += (background.pixel(p) | 0xFF000000u) == 0xFFFFFFFFu;
            } else {
                inkLost += (drawn.pixel(p) | 0xFF000000u) != source;
            }
        }
    QStringList faults;
    if (whiteBehind)
        faults << QStringLiteral("the window behind is white at %1 pixels, which shows no square").arg(whiteBehind);
    if (whiteShown)
        faults << QStringLiteral("%1 white pixels drawn over the window").arg(whiteShown);
    if (inkLost)
        faults << QStringLiteral("%1 pixels of the picture not drawn in its colour").arg(inkLost);
    return faults.join(QStringLiteral("; "));
}

} // namespace apptest
