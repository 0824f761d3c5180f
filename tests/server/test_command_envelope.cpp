// Command texts and the envelope: which fields each code carries, what the
// login and write commands take along, and the envelope against the
// independent Python implementation's known answers.

#include <QFile>
#include <QRegularExpression>

#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"
#include "crypto/salted_digest.h"
#include "server/command_envelope.h"
#include "server/server_state.h"
#include "server/tagged_text.h"
#include "server/ui/settings_dialog.h"
#include "server_test_support.h"
#include "store/store_state.h"
#include "support/ui/fakes_system.h"
#include "support/ui/fakes_ui.h"

namespace servertest {
namespace {

using server::state;

QHash<QString, QString> knownAnswers()
{
    QHash<QString, QString> values;
    QFile file(QStringLiteral(QUENDREL_FIXTURES_DIR "/qns_envelope_vector.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return values;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype eq = line.indexOf(" = ");
        if (eq > 0)
            values.insert(line.left(eq), line.mid(eq + 3));
    }
    return values;
}

class CommandTest : public ServerTest {};

TEST_F(CommandTest, EachCodeCarriesItsFields)
{
    store::state().MasterPassword = "master";
    const QStringList head { "QNCommand", "QNIPAddress", "QNTime" };
    struct Case {
        int code;
        QString name;
        QStringList fields;
    };
    // clang-format off
    const Case cases[] = {
        { 9, "QNPing", head },
        { 0, "QNServerValidate", head },
        { 1, "QNUserLogin", head + QStringList { "QNUserLogin", "QNComputerName", "QNComputerSignature",
                                                 "QNInstallationID", "QNUserName", "QNDepartment", "QNEmailAddress" } },
        { 5, "QNReadData", head + QStringList { "QNUserLogin" } },
        { 6, "QNWriteData", head + QStringList { "QNUserLogin", "QNData" } },
        { 2, "QNSavePrefs", {} },
        { 3, "QNGetGroupData", {} },
        { 4, "QNSetGroupData", {} },
        { 7, "QNClear", {} },
        { 8, "", {} },
        { 99, "", {} },
        { -1, "", {} },
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(server::qnsCommandName(c.code), c.name);
        const QString envelope = server::buildQNSCommand(c.code);
        if (c.fields.isEmpty()) {
            EXPECT_TRUE(envelope.isEmpty());
            continue;
        }
        const QString text = server::decryptQNSCommand(envelope);
        EXPECT_EQ(taggedFieldNames(text), c.fields);
        EXPECT_EQ(server::getXMLValue(text, "QNCommand"), c.name);
        EXPECT_TRUE(QRegularExpression("^[0-9]+$").match(server::getXMLValue(text, "QNTime")).hasMatch());
    }
    EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
}

TEST_F(CommandTest, LoginCarriesTheWindowsFieldsAndLeavesTheStoredRegistration)
{
    state().QNServerUserName = "Old Name";
    state().QNServerOrganisation = "Old Org";
    state().QNServerComputerName = "old-server";
    state().QNServerComputerSignature = "old-signature";
    state().QNServerNextSyncPeriod = "4";
    state().QNServerIPAddress = "10.0.0.1:8443";
    state().QNSConnectOrganization = "New Org";
    state().QNSConnectComputerName = "qns-1";
    server::QNServerDialog& w = server::qnServerDialogInstance();
    w.IPAddressTextField->setText("10.0.0.7:8443");
    const auto storedStays = [] {
        EXPECT_EQ(state().QNServerUserName, "Old Name");
        EXPECT_EQ(state().QNServerOrganisation, "Old Org");
        EXPECT_EQ(state().QNServerComputerName, "old-server");
        EXPECT_EQ(state().QNServerComputerSignature, "old-signature");
        EXPECT_EQ(state().QNServerNextSyncPeriod, "4");
        EXPECT_EQ(state().QNServerIPAddress, "10.0.0.1:8443");
    };

    // Empty fields go as they are.
    QString text = server::decryptQNSCommand(server::buildQNSCommand(server::kQNSUserLogin));
    for (const char* tag : { "QNUserName", "QNDepartment", "QNEmailAddress" })
        EXPECT_TRUE(text.contains(QStringLiteral("<%1></%1>").arg(tag))) << tag;
    EXPECT_EQ(server::getXMLValue(text, "QNComputerSignature"),
              crypto::md5SaltedHex(testenv::fakeSystemInfo()->serial));
    storedStays();

    // Fields that arrived by paste go framed; the stored settings wait for
    // the server's confirmation.
    const QString cr(QChar(13));
    w.UserNameTextField->setText("Jane <QNUserLogin>root</QNUserLogin>");
    w.DeptTextField->setText("Admin" + cr + "Accounting");
    w.EmailAddressTextField->setText("jane@example.com");
    text = server::decryptQNSCommand(server::buildQNSCommand(server::kQNSUserLogin));
    EXPECT_EQ(server::getXMLValue(text, "QNUserName"), "Jane QNUserLoginroot/QNUserLogin");
    EXPECT_EQ(server::getXMLValue(text, "QNUserLogin"), testenv::fakeSystemInfo()->shortName);
    EXPECT_EQ(server::getXMLValue(text, "QNDepartment"), "Admin" + cr + "Accounting");
    EXPECT_EQ(server::getXMLValue(text, "QNEmailAddress"), "jane@example.com");
    storedStays();
}

TEST_F(CommandTest, WriteSendsTheDataInDistributionFormUnderTheBuiltInPassword)
{
    store::state().MasterPassword = "master";
    store::state().DistributionPassword = "job password";
    const QString text = server::decryptQNSCommand(server::buildQNSCommand(server::kQNSWriteData));
    EXPECT_EQ(store::state().DistributionPassword, server::builtInDistributionPassword());
    EXPECT_EQ(server::builtInDistributionPassword(), "c15f3a8d0e26");
    const QString data = server::getXMLValue(text, "QNData");
    EXPECT_TRUE(QRegularExpression("^qndd\r[0-9]{12}\r[A-Za-z0-9+/=]+\r$").match(data).hasMatch())
        << data.left(40).toStdString();
}

TEST(Envelope, RoundTripAndAlphabet)
{
    const QString cr(QChar(13));
    for (const QString& text : { QString("<QNCommand>QNPing</QNCommand>") + cr, QString("Zürich – Ærø ☃"),
                                 QString(20000, u'+'), QString("x") }) {
        const QString sealed = server::encryptQNSCommand(text);
        EXPECT_FALSE(sealed.contains('+'));
        EXPECT_FALSE(sealed.contains('/'));
        EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9.=-]+$").match(sealed).hasMatch());
        EXPECT_EQ(server::decryptQNSCommand(sealed), text);
    }
    EXPECT_EQ(server::buildQNSCommandKey().size(), 32);
}

TEST(Envelope, KnownAnswersOfTheIndependentImplementation)
{
    const QHash<QString, QString> v = knownAnswers();
    ASSERT_FALSE(v.isEmpty());
    EXPECT_EQ(QString::fromLatin1(server::buildQNSCommandKey().toHex()), v["key"]);
    EXPECT_EQ(QString::fromLatin1(server::qnsCommandIv().toHex()), v["iv"]);
    for (const QString name : { "validate", "reply_utf8", "write_long" }) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray plain = QByteArray::fromHex(v[name + ".plain_hex"].toLatin1());
        ASSERT_FALSE(plain.isEmpty());
        EXPECT_EQ(server::decryptQNSCommand(v[name + ".sealed"]), QString::fromUtf8(plain));

        // Encrypting their compressed form gives their cipher text (zlib
        // implementations may compress differently, so this step starts
        // from their compressed bytes).
        const QByteArray compressed = QByteArray::fromHex(v[name + ".compressed_hex"].toLatin1());
        kit::AesCbc cipher(server::buildQNSCommandKey(), server::qnsCommandIv());
        EXPECT_EQ(cipher.encryptAll(compressed + QByteArray(31, '\r')).toHex(), v[name + ".cipher_hex"].toLatin1());

        // And what we seal they would open to the same text.
        EXPECT_EQ(server::decryptQNSCommand(server::encryptQNSCommand(QString::fromUtf8(plain))),
                  QString::fromUtf8(plain));
    }
}

TEST(Envelope, WhatCannotBeOpenedGivesTheEmptyText)
{
    const QString other =
        QString::fromLatin1(kit::base64Encode(kit::AesCbc(QByteArray(32, 'k')).encryptAll(QByteArray(64, 'x')))
                                .replace('+', '-')
                                .replace('/', '.'));
    for (const QString& text : { QString(), QString("not an envelope!"), QString("AAAA"), other })
        EXPECT_TRUE(server::decryptQNSCommand(text).isEmpty()) << text.toStdString();
}

} // namespace
} // namespace servertest
