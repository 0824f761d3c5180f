#include "lock_test.h"

#include <QFile>

#include "app/app_state.h"
#include "crypto/data_file.h"
#include "framework/loop/application.h"
#include "lock/lock_state.h"
#include "lock/window_adapters.h"
#include "mainwindow/frame_neighbours.h"
#include "mainwindow/main_window.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/store_controls.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/settings_dictionary.h"
#include "store/window_controls.h"
#include "support/fakes_ui.h"
#include "support/service_records.h"

namespace locktest {

void LockTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    store::resetState();
    store::resetWindowControls();
    lock::resetState();
    lock::resetNeighbours();
    app::resetState();
    mainwindow::resetNeighbours();
    mainwindow::resetListState();
    fw::Application::resetQuittingForTesting();

    calls = Calls{};
    server = std::make_shared<RecordingServer>(calls);
    jobs = std::make_shared<RecordingJobs>(calls);
    floater = std::make_shared<RecordingFloater>();
    shell = std::make_shared<RecordingShell>(calls);
    lock::LockNeighbours& n = lock::neighbours();
    n.server = server;
    n.jobs = jobs;
    n.news = std::make_shared<RecordingNews>(calls);
    n.floater = floater;
    n.shell = shell;

    mainwindow::installStoreControls();
    lock::installLockWindowControls();
    main().PrefFolderFolderItem = dataFolder();
    store::state().PrefsFile = prefsFile();
    store::state().UserNameAccount = QStringLiteral("Default");
    store::state().MainWindowExpanded = true;
}

void LockTest::TearDown()
{
    testenv::destroyAllWindows();
    store::resetWindowControls();
    lock::resetNeighbours();
}

mainwindow::MainWindow& LockTest::main()
{
    return mainwindow::mainWindowInstance();
}

fw::FolderItem LockTest::dataFolder() const
{
    return fw::FolderItem(dir_.path());
}

fw::FolderItem LockTest::prefsFile() const
{
    return dataFolder().child(QStringLiteral("Prefs.txt"));
}

bool LockTest::makeEmptyFile(const fw::FolderItem& file)
{
    QFile f(file.path());
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void LockTest::startWith(const fw::FolderItem& file)
{
    store::StoreState& s = store::state();
    s.PrefsFile = file;
    const QString text = QString::fromUtf8(crypto::readDataFile(file));
    ASSERT_FALSE(text.isEmpty()) << "the data file does not read";
    store::loadMasterNameValuePairs(text);
    store::loadServiceData(QString());
}

void LockTest::writeDataFile(const QString& password, const store::TextArray& questions,
                             const store::TextArray& answers)
{
    store::StoreState& s = store::state();
    s.MasterPassword = password;
    s.MasterQuestionArray = questions;
    s.MasterAnswerArray = answers;
    s.Services.append(testenv::plainService(QStringLiteral("Mail"), QStringLiteral("me"), QStringLiteral("p1")));
    s.ServiceDataChanged = true;
    const QString text = store::buildServiceDataText(s.SaveCategoryFilter, password);
    QString error;
    ASSERT_FALSE(crypto::saveEncryptedDataFile(prefsFile(), text.toUtf8(), false, crypto::SaveGuard::Always, &error)
                     .isEmpty())
        << error.toStdString();
    // What follows is a new start: nothing of this stays in memory.
    store::resetState();
    store::state().UserNameAccount = QStringLiteral("Default");
    store::state().MainWindowExpanded = true;
}

} // namespace locktest
