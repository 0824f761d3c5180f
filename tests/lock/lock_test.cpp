#include "lock_test.h"

#include <QFile>

#include "app/ui/app_state.h"
#include "crypto/core_block.h"
#include "framework/text/encoding.h"
#include "framework/ui/application.h"
#include "lock/lock_state.h"
#include "lock/ui/lock_links.h"
#include "lock/ui/master_password_dialog.h"
#include "mainwindow/service_list_state.h"
#include "mainwindow/ui/main_window.h"
#include "mainwindow/ui/mainwindow_links.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/links.h"
#include "store/settings_dictionary.h"
#include "support/service_records.h"
#include "support/ui/fakes_ui.h"

namespace locktest {

void LockTest::SetUp()
{
    ASSERT_TRUE(dir_.isValid());
    store::resetState();
    testenv::resetLinks();
    lock::resetState();
    app::resetState();
    mainwindow::resetListState();
    fw::Application::resetQuittingForTesting();

    calls = Calls {};
    server = std::make_shared<RecordingServer>(calls);
    jobs = std::make_shared<RecordingJobs>(calls);
    floater = std::make_shared<RecordingFloater>();
    shell = std::make_shared<RecordingShell>(calls);
    lock::Links& n = lock::links();
    n.server = server;
    n.jobs = jobs;
    n.news = std::make_shared<RecordingNews>(calls);
    n.floater = floater;
    n.shell = shell;

    store::Links& s = store::links();
    s.mainWindow = mainwindow::windowForStore();
    s.unlockWindow = lock::unlockWindowForStore();
    s.recoveryWindow = lock::recoveryWindowForStore();
    s.recoveryEditor = lock::recoveryEditorForStore();
    main().PrefFolderFolderItem = dataFolder();
    store::state().PrefsFile = prefsFile();
    store::state().UserNameAccount = QStringLiteral("Default");
    store::state().MainWindowExpanded = true;
}

void LockTest::TearDown()
{
    if (disk)
        disk->makeWritable();
    disk.reset();
    testenv::destroyAllWindows();
    testenv::resetLinks();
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
    const QString text = QString::fromUtf8(store::readDataFile(file));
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
    ASSERT_FALSE(
        store::saveEncryptedDataFile(prefsFile(), text.toUtf8(), false, store::SaveGuard::Always, &error).isEmpty())
        << error.toStdString();
    // What follows is a new start: nothing of this stays in memory.
    store::resetState();
    store::state().UserNameAccount = QStringLiteral("Default");
    store::state().MainWindowExpanded = true;
}

void LockTest::unlockWith(const QString& password)
{
    testenv::fakeModalHook().on<lock::MasterPasswordDialog>([password](lock::MasterPasswordDialog& w) {
        w.MasterPasswordField().setText(password);
        w.EnterButton().push();
    });
}

void LockTest::startUnlocked(const QString& password)
{
    writeDataFile(password, {}, {});
    startWith(prefsFile());
    unlockWith(password);
    main().displayMasterPasswordDialog();
    ASSERT_TRUE(lock::state().SessionUnlocked);
}

void LockTest::pickAccount(const QString& account)
{
    lock::MasterPasswordDialog& w = lock::masterPasswordDialogInstance();
    fw::PopupMenu& menu = w.UserAccountPopupMenu();
    w.UserAccountPopupMenu_MouseDown(menu, 1, 1);
    for (int i = 0; i < menu.listCount(); ++i)
        if (menu.list(i) == account)
            menu.setListIndex(i);
}

void LockTest::loadOpenedDocuments()
{
    shell->onOpenDocument = [](const fw::FolderItem& file) {
        store::state().PrefsFile = file;
        store::loadMasterNameValuePairs(QString::fromUtf8(store::readDataFile(file)));
        store::loadServiceData(QString());
    };
}

bool LockTest::moveToScratchDisk(const QString& size)
{
    const fw::FolderItem folder = dataFolder().child(QStringLiteral("disk"));
    if (!folder.createAsFolder())
        return false;
    disk = std::make_unique<testenv::ScratchDisk>(folder.path(), size);
    if (!disk->mounted())
        return false;
    const fw::FolderItem file = folder.child(QStringLiteral("Prefs.txt"));
    if (!prefsFile().copyFileTo(file))
        return false;
    store::state().PrefsFile = file;
    return true;
}

QString LockTest::savedFirstServiceName(const QString& password)
{
    store::loadMasterNameValuePairs(fw::markUtf8(store::readDataFile(store::state().PrefsFile)));
    const QByteArray core = crypto::decryptCoreBlock(store::getPrefValue(QStringLiteral("xCoreVaultx")),
                                                     crypto::hashMasterPassword(password));
    const QString text = QString::fromUtf8(core);
    const qsizetype at = text.indexOf(QStringLiteral("xServiceName1x "));
    return at < 0 ? QString() : text.mid(at + 15, text.indexOf(QChar(13), at) - at - 15);
}

} // namespace locktest
