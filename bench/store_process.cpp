// One store operation as a whole process, for the side-by-side measurement
// from outside (bench/side_by_side.py): the program's start-up work on a data
// file without its windows.
//
//   store_process make <Prefs.txt> <master password> <service count>
//       writes a new data file of that many services
//   store_process add <Prefs.txt> <master password> <service count>
//       opens a data file that the program has written, appends that many
//       services and writes it back, so that its account settings
//       (installation, recovery clue, central-server state) stay as the
//       program left them (bench/e2e_startup.py)
//   store_process open <Prefs.txt> <master password>
//       reads, deciphers and unlocks it, as start-up and the unlock do
//   store_process save <Prefs.txt> <master password>
//       opens it and saves it again
//   store_process xml <Prefs.txt> <master password> <out.xml>
//       opens it and writes its services as a KeePass 2 XML file, so that
//       another manager can be given the same entries
//   store_process dump <Prefs.txt> <master password>
//       opens it and prints each service as one JSON line, every field, so
//       that a test driving the program from outside can read back what it
//       holds (tests/e2e)
#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamWriter>

#include <cstdio>
#include <cstring>

#include "crypto/core_block.h"
#include "framework/platform.h"
#include "framework/ui/production_ui.h"
#include "store/core_unlock.h"
#include "store/data_file.h"
#include "store/data_loader.h"
#include "store/data_text_writer.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "support/fake_links.h"

namespace {

bool open(const fw::FolderItem& file, const QString& password)
{
    // As start-up and the unlock window do: the unlock comes once start-up
    // has let go of the file's text.
    {
        const QByteArray text = store::readDataFile(file);
        if (text.isEmpty())
            return false;
        store::loadMasterNameValuePairsUtf8(text);
    }
    store::loadServiceData(QString());
    return store::unlockCoreBlock(store::state().StoredCoreBlock, crypto::hashMasterPassword(password));
}

bool save(const fw::FolderItem& file, const QString& password)
{
    store::state().ServiceDataChanged = true;
    const QByteArray out = store::buildServiceDataText({}, password).toUtf8();
    return !store::saveEncryptedDataFile(file, out, false, store::SaveGuard::DataFile).isEmpty();
}

void addServices(int count)
{
    store::StoreState& s = store::state();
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
}

bool writeXml(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QXmlStreamWriter x(&f);
    x.setAutoFormatting(true);
    x.writeStartDocument();
    x.writeStartElement(QStringLiteral("KeePassFile"));
    x.writeStartElement(QStringLiteral("Meta"));
    x.writeTextElement(QStringLiteral("DatabaseName"), QStringLiteral("bench"));
    x.writeEndElement();
    x.writeStartElement(QStringLiteral("Root"));
    x.writeStartElement(QStringLiteral("Group"));
    x.writeTextElement(QStringLiteral("Name"), QStringLiteral("Root"));
    const auto field = [&](const QString& key, const QString& value) {
        x.writeStartElement(QStringLiteral("String"));
        x.writeTextElement(QStringLiteral("Key"), key);
        x.writeTextElement(QStringLiteral("Value"), value);
        x.writeEndElement();
    };
    for (const store::ServiceRecordClass& r : store::state().Services) {
        x.writeStartElement(QStringLiteral("Entry"));
        field(QStringLiteral("Title"), r.ServiceName);
        field(QStringLiteral("UserName"), r.ServiceUsername);
        field(QStringLiteral("Password"), r.ServicePassword);
        field(QStringLiteral("URL"), r.ServiceWebAddress);
        field(QStringLiteral("Notes"), r.ServiceNotes);
        x.writeTextElement(QStringLiteral("Tags"), r.ServiceCategory);
        x.writeEndElement();
    }
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndDocument();
    return f.flush();
}

void dumpServices()
{
    for (const store::ServiceRecordClass& r : store::state().Services) {
        const QJsonObject o { { QStringLiteral("name"), r.ServiceName },
                              { QStringLiteral("category"), r.ServiceCategory },
                              { QStringLiteral("subcategory"), r.ServiceSubCategory },
                              { QStringLiteral("username"), r.ServiceUsername },
                              { QStringLiteral("password"), r.ServicePassword },
                              { QStringLiteral("type"), r.ServiceType },
                              { QStringLiteral("webaddress"), r.ServiceWebAddress },
                              { QStringLiteral("notes"), r.ServiceNotes },
                              { QStringLiteral("lastuse"), r.ServiceLastUseTime },
                              { QStringLiteral("update"), r.ServiceUpdateTime },
                              { QStringLiteral("usecount"), r.ServiceUseCount } };
        std::printf("%s\n", QJsonDocument(o).toJson(QJsonDocument::Compact).constData());
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(
            stderr, "usage: store_process make|add|open|save|xml|dump <Prefs.txt> <master password> [count|out.xml]\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    fw::installProductionPlatform();
    testenv::installFakeLinks();

    const char* mode = argv[1];
    const fw::FolderItem file(QString::fromLocal8Bit(argv[2]));
    const QString password = QString::fromLocal8Bit(argv[3]);
    if (std::strcmp(mode, "make") == 0 && argc == 5) {
        store::state().MasterPassword = password;
        store::state().UserNameAccount = QStringLiteral("Default");
        addServices(QString::fromLatin1(argv[4]).toInt());
        return save(file, password) ? 0 : 1;
    }
    if (!open(file, password)) {
        std::fprintf(stderr, "store_process: %s does not open\n", argv[2]);
        return 1;
    }
    if (std::strcmp(mode, "open") == 0)
        return 0;
    if (std::strcmp(mode, "add") == 0 && argc == 5) {
        store::state().MasterPassword = password;
        addServices(QString::fromLatin1(argv[4]).toInt());
        const bool saved = save(file, password);
        std::printf("%d services in %s\n", int(store::serviceCount()), argv[2]);
        return saved ? 0 : 1;
    }
    if (std::strcmp(mode, "save") == 0)
        return save(file, password) ? 0 : 1;
    if (std::strcmp(mode, "xml") == 0 && argc == 5)
        return writeXml(QString::fromLocal8Bit(argv[4])) ? 0 : 1;
    if (std::strcmp(mode, "dump") == 0) {
        dumpServices();
        return 0;
    }
    std::fprintf(stderr, "store_process: unknown mode %s\n", mode);
    return 2;
}
