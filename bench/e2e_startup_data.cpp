// Fills a data file that the program has written with many services, for the
// whole-program start-up measurement (bench/e2e_startup.py). The file is
// opened and unlocked, the services are appended to its table, and it is
// written back through the program's own data-text writer and cipher, so its
// account settings (installation, recovery clue, central-server state) stay
// as the program left them.
//
//   e2e_startup_data <Prefs.txt> <master password> <service count>
#include <QApplication>

#include <cstdio>

#include "crypto/core_block.h"
#include "crypto/data_file.h"
#include "framework/platform.h"
#include "framework/text/encoding.h"
#include "framework/ui/production_ui.h"
#include "store/core_unlock.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "support/fake_links.h"

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: e2e_startup_data <Prefs.txt> <master password> <service count>\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::installProductionPlatform();
    testenv::installFakeLinks();

    const fw::FolderItem file(QString::fromLocal8Bit(argv[1]));
    const QString password = QString::fromLocal8Bit(argv[2]);
    const int count = QString::fromLatin1(argv[3]).toInt();

    store::StoreState& s = store::state();
    const QString text = fw::markUtf8(crypto::readDataFile(file));
    if (text.isEmpty()) {
        std::fprintf(stderr, "e2e_startup_data: %s does not open\n", argv[1]);
        return 1;
    }
    store::loadMasterNameValuePairs(text);
    store::loadServiceData(QString());
    if (!store::unlockCoreBlock(s.StoredCoreBlock, crypto::hashMasterPassword(password))) {
        std::fprintf(stderr, "e2e_startup_data: the password does not open %s\n", argv[1]);
        return 1;
    }
    s.MasterPassword = password;

    static const char* const categories[] = { "Work", "Home", "Finance", "Shops", "Travel", "Games" };
    const qint64 stamp = 3880000000LL;
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        s.Services.append({ .ServiceName = QStringLiteral("Bench service ") + n,
                            .ServiceCategory = QString::fromLatin1(categories[i % 6]),
                            .ServiceLastUseTime = QString::number(stamp + i),
                            .ServiceNotes = QStringLiteral("Generated for the start-up measurement ") + n,
                            .ServicePassword = QString::number(quint64(i) * 40503u + 17u, 36) + u'#',
                            .ServiceSubCategory = i % 4 ? QString() : QStringLiteral("Online"),
                            .ServiceType = QStringLiteral("Username/Password"),
                            .ServiceUpdateTime = QString::number(stamp + i),
                            .ServiceUseCount = i % 13,
                            .ServiceUsername = QStringLiteral("bench") + n,
                            .ServiceWebAddress = QStringLiteral("https://bench%1.example.com/").arg(i) });
    }
    s.ServiceDataChanged = true;
    const QByteArray out = store::buildServiceDataText({}, password).toUtf8();
    QString error;
    if (crypto::saveEncryptedDataFile(file, out, false, crypto::SaveGuard::DataFile, &error).isEmpty()) {
        std::fprintf(stderr, "e2e_startup_data: not written: %s\n", qPrintable(error));
        return 1;
    }
    std::printf("%d services in %s\n", int(store::serviceCount()), argv[1]);
    return 0;
}
