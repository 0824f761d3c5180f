// "QNServer.txt": the tag reader, the file's encryption, the loader and the
// saver.

#include <QDir>

#include "crypto/kit/base64.h"
#include "framework/exceptions.h"
#include "framework/files/atomic_replace.h"
#include "server/server_state.h"
#include "server/settings_file.h"
#include "server/tagged_text.h"
#include "server/ui/settings_dialog.h"
#include "server_test_support.h"
#include "support/ui/fakes_ui.h"

namespace servertest {
namespace {

using server::state;

// Each row goes through one getXMLValue call. An absent element, a half element and an empty one
// all give "", so a caller cannot tell them apart. The value ends at the first closing tag of its
// own name: "<A>a</A>b</A>" gives "a". A value written with its own closing tag inside would
// therefore come back cut, which is why taggedElement strips angle brackets.
TEST(TaggedText, GetXMLValue)
{
    const QString cr(QChar(13));
    struct Case {
        QString text;
        QString tag;
        QString value;
    };
    // clang-format off
    const Case cases[] = {
        { "<A>one</A>" + cr + "<B>two</B>" + cr, "B", "two" },
        { "<B>two</B><A>one</A>", "A", "one" },                         // any order
        { "junk <A>x</A> more", "A", "x" },                              // text around is ignored
        { "<A></A>", "A", "" },                                          // empty element
        { "<A>one", "A", "" },                                           // no closing tag
        { "one</A>", "A", "" },                                          // no opening tag
        { "<B>two</B>", "A", "" },                                       // missing tag
        { "<A>first</A><A>second</A>", "A", "first" },                   // the first element
        { "<A>a</A>b</A>", "A", "a" },                                   // cut at its own closing tag
        { "<A>x<B>y</B>z</A>", "A", "x<B>y</B>z" },                      // another tag inside
        { "<A>x<B>y</B>z</A>", "B", "y" },
        { "<A>line" + cr + "two</A>", "A", "line" + cr + "two" },
        { "</A><A>x", "A", "" },                                         // closing before opening
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_EQ(server::getXMLValue(c.text, c.tag), c.value) << c.text.toStdString() << " / " << c.tag.toStdString();
}

// Only "<" and ">" are taken out of the value; the slash of a closing tag stays, so
// "</QNServerIPAddress>" becomes "/QNServerIPAddress". An empty value still gives a whole element,
// and each element ends with one carriage return.
TEST(TaggedText, ElementsLoseTheirAngleBrackets)
{
    EXPECT_EQ(server::taggedElement("QNServerOrganisation", "X<QNServerIPAddress>10.9.9.9</QNServerIPAddress>"),
              "<QNServerOrganisation>XQNServerIPAddress10.9.9.9/QNServerIPAddress</QNServerOrganisation>\r");
    EXPECT_EQ(server::taggedElement("T", ""), "<T></T>\r");
}

TEST(SettingsFileCipher, KeysAndRoundTrip)
{
    EXPECT_EQ(server::keyQNServerPrefs(1).size(), 56);
    EXPECT_EQ(server::keyQNServerPrefs(2).size(), 56);
    EXPECT_NE(server::keyQNServerPrefs(1), server::keyQNServerPrefs(2));
    // Number 1 selects one key; the other numbers tried, zero and a negative one included, fall
    // back to the key of number 2 instead of failing.
    for (int other : { 0, 7, -1 })
        EXPECT_EQ(server::keyQNServerPrefs(other), server::keyQNServerPrefs(2));

    // The samples cover letters outside ASCII, a text of a single character, and one of 5000
    // characters, long enough that an encoder which wraps its lines would put a carriage return in
    // the middle.
    for (const QString& plain :
         { QString("<QNServerUserName>Zoë Çelik</QNServerUserName>\r"), QString("x"), QString(5000, u'q') }) {
        const QByteArray content = server::encryptQNServerPrefs(plain);
        // This has to hold before the next check, because chopped(1) needs at least one byte to
        // take off. The carriage return may stand only at the very end of the content.
        ASSERT_TRUE(content.endsWith('\r'));
        EXPECT_FALSE(content.chopped(1).contains('\r'));
        EXPECT_EQ(server::decryptQNServerPrefs(content), plain);
    }
}

class SettingsFileTest : public ServerTest {
protected:
    // Reads the state on each call, so it follows whatever settings file is set at that moment.
    const fw::FolderItem& file() const { return state().QNServerSettingsFile; }

    // Fills eight of the nine settings, each with its own ending so that two swapped fields would
    // show. The server address is left out because the loader's result depends on it: a test that
    // needs a given address sets it itself. With an empty v the fields are still not empty, only
    // "user", "mail" and so on.
    void setAll(const QString& v)
    {
        state().QNServerUserName = v + "user";
        state().QNServerEmailAddress = v + "mail";
        state().QNServerDepartment = v + "dept";
        state().QNServerOrganisation = v + "org";
        state().QNServerComputerName = v + "computer";
        state().QNServerComputerSignature = v + "signature";
        state().QNServerNextSyncPeriod = v + "period";
        state().QNServerNextSyncOffset = v + "offset";
    }
};

TEST_F(SettingsFileTest, SaveThenLoadGivesTheValuesAndTheWindowTexts)
{
    const QString cr(QChar(13));
    // The last prefix puts a carriage return inside every value. The same character ends each
    // element in the file, so this shows that reading goes by the tags and not by lines.
    for (const QString& v : { QString(), QString("two words "), QString("Zoë Çelik ☃ "), "line" + cr + "break " }) {
        SCOPED_TRACE(v.toStdString());
        restartClient();
        setAll(v);
        state().QNServerIPAddress = "10.0.0.7:8443";
        server::saveQNServerPrefs();
        // A save that succeeds switches server mode on by itself, unlike the load further down.
        EXPECT_TRUE(state().isQNServerMode);
        EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());

        // The restart between save and load is there so that the values checked below have to come
        // from the file and not from what setAll left in memory.
        restartClient();
        ASSERT_TRUE(server::loadQNServerPrefs());
        EXPECT_EQ(state().QNServerUserName, v + "user");
        EXPECT_EQ(state().QNServerEmailAddress, v + "mail");
        EXPECT_EQ(state().QNServerDepartment, v + "dept");
        EXPECT_EQ(state().QNServerOrganisation, v + "org");
        EXPECT_EQ(state().QNServerIPAddress, "10.0.0.7:8443");
        EXPECT_EQ(state().QNServerComputerName, v + "computer");
        EXPECT_EQ(state().QNServerComputerSignature, v + "signature");
        EXPECT_EQ(state().QNServerNextSyncPeriod, v + "period");
        EXPECT_EQ(state().QNServerNextSyncOffset, v + "offset");
        EXPECT_FALSE(state().isQNServerMode); // the loader's caller sets it

        // The loader also fills the settings window but leaves it hidden. The address goes to two
        // places, the entry field and the label, and both must agree with the state.
        server::QNServerDialog& w = server::qnServerDialogInstance();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.OrganizationLabel->text(), v + "org");
        EXPECT_EQ(w.IPAddressTextField->text(), "10.0.0.7:8443");
        EXPECT_EQ(w.ServerIPAddressLabel->text(), "10.0.0.7:8443");
        EXPECT_EQ(w.ServerNameLabel->text(), v + "computer");
        EXPECT_EQ(w.ServerSignatureLabel->text(), v + "signature");
        EXPECT_EQ(w.UserNameTextField->text(), v + "user");
        EXPECT_EQ(w.DeptTextField->text(), v + "dept");
        EXPECT_EQ(w.EmailAddressTextField->text(), v + "mail");
    }
}

// The loader's result speaks for the address alone and not for whether the file could be read: a
// readable file with "192.168.1" or a host name gives false. The port is optional. The saver takes
// an unusable address without objection, so the check falls to the load.
TEST_F(SettingsFileTest, TheLoaderReportsWhetherTheAddressIsUsable)
{
    struct Case {
        const char* address;
        bool usable;
    };
    for (const Case c : { Case { "192.168.1.20", true }, Case { "192.168.1.20:11400", true }, Case { "", false },
                          Case { "192.168.1", false }, Case { "qns.example.org", false } }) {
        SCOPED_TRACE(c.address);
        restartClient();
        setAll("x");
        state().QNServerIPAddress = c.address;
        server::saveQNServerPrefs();
        restartClient();
        EXPECT_EQ(server::loadQNServerPrefs(), c.usable);
        EXPECT_EQ(state().QNServerOrganisation, "xorg"); // the rest is loaded all the same
        EXPECT_EQ(server::qnServerDialogInstance().UserNameTextField->text(), "xuser");
    }
}

// A missing file leaves the values in memory as they are, whereas a damaged one empties them. The
// loader must also return before it asks for the settings window, since asking would create it.
TEST_F(SettingsFileTest, NoFileLoadsNothingAndMakesNoWindow)
{
    setAll("kept");
    EXPECT_FALSE(server::loadQNServerPrefs());
    EXPECT_EQ(state().QNServerUserName, "kept"
                                        "user");
    EXPECT_EQ(fw::findWindow<server::QNServerDialog>(), nullptr);

    // A default-made item refers to no file at all. The load answers false, and the save returns
    // without switching server mode on.
    state().QNServerSettingsFile = fw::FolderItem();
    EXPECT_FALSE(server::loadQNServerPrefs());
    server::saveQNServerPrefs(); // no reference: nothing happens
    EXPECT_FALSE(state().isQNServerMode);
}

// Content that cannot be deciphered counts as a file without values: the load returns false and
// overwrites both state and window with empty texts, with no exception raised.
TEST_F(SettingsFileTest, ADamagedFileEmptiesTheSettings)
{
    const QByteArray good = server::encryptQNServerPrefs("<QNServerIPAddress>10.0.0.1</QNServerIPAddress>\r");
    const QByteArray damaged[] = {
        "not base64 at all!\r",
        good.left(good.size() / 2) + "\r",             // cut short
        kit::base64Encode(QByteArray(64, 'z')) + "\r", // enciphered under other keys
        QByteArray(),
    };
    for (const QByteArray& content : damaged) {
        SCOPED_TRACE(content.toStdString());
        restartClient();
        ASSERT_TRUE(fw::atomicReplace(file(), content));
        // Old values are put in the state and in the window first; without them the empty fields
        // below would prove nothing about the load.
        setAll("old");
        server::qnServerDialogInstance().UserNameTextField->setText("typed");
        EXPECT_FALSE(server::loadQNServerPrefs());
        EXPECT_TRUE(state().QNServerUserName.isEmpty());
        EXPECT_TRUE(state().QNServerOrganisation.isEmpty());
        EXPECT_TRUE(state().QNServerIPAddress.isEmpty());
        EXPECT_TRUE(state().QNServerNextSyncOffset.isEmpty());
        EXPECT_TRUE(server::qnServerDialogInstance().UserNameTextField->text().isEmpty());
    }
    EXPECT_LE(testenv::fakeMessageBox().shown.size(), 1u);
}

// A value holding tags of its own cannot move the stored server address.
TEST_F(SettingsFileTest, TagsInsideValuesNeverReachTheFile)
{
    state().QNServerIPAddress = "192.168.1.20";
    // Both values carry a complete address element. Because getXMLValue takes the first match, a
    // copy written ahead of the real element with its brackets intact would win on the next load.
    state().QNServerOrganisation = "Evil <QNServerIPAddress>10.9.9.9</QNServerIPAddress>";
    state().QNServerDepartment = "Admin</QNServerDepartment><QNServerIPAddress>10.9.9.9</QNServerIPAddress>";
    server::saveQNServerPrefs();
    const QString plain = server::decryptQNServerPrefs(file().readAll());
    // The count is taken on the deciphered text, since a load alone could pick the right element
    // by its position and hide a second one.
    EXPECT_EQ(plain.count("<QNServerIPAddress>"), 1);

    restartClient();
    ASSERT_TRUE(server::loadQNServerPrefs());
    EXPECT_EQ(state().QNServerIPAddress, "192.168.1.20");
    // Stripping the brackets cannot be undone: the user gets the value back without them.
    EXPECT_EQ(state().QNServerOrganisation, "Evil QNServerIPAddress10.9.9.9/QNServerIPAddress");
}

// The trusted certificate follows the nine settings as two elements of its
// own, only while one is set: a file without it is byte for byte what it
// was, and the nine read the same from a file that has it.
TEST_F(SettingsFileTest, TheTrustedCertificateIsKeptAfterTheNineSettings)
{
    const QString cr(QChar(13));
    setAll("a");
    state().QNServerIPAddress = "10.0.0.7:8443";
    const QString nine = server::plainQNServerPrefsText();
    // "Pin" occurs in both extra tag names and in none of the values set here, so one search rules
    // out both elements.
    EXPECT_FALSE(nine.contains("Pin"));
    state().QNServerPinnedAddress = "10.0.0.7:8443";
    // The pin decides whether the two elements are written; the address alone adds nothing to the
    // text.
    EXPECT_EQ(server::plainQNServerPrefsText(), nine); // an address without a pin is not kept
    const QString pin = QString(64, u'c');
    state().QNServerCertificatePin = pin;
    server::saveQNServerPrefs();
    EXPECT_EQ(server::decryptQNServerPrefs(file().readAll()),
              nine + "<QNServerPinnedAddress>10.0.0.7:8443</QNServerPinnedAddress>" + cr + "<QNServerCertificatePin>"
                  + pin + "</QNServerCertificatePin>" + cr);

    restartClient();
    ASSERT_TRUE(server::loadQNServerPrefs());
    EXPECT_EQ(server::plainQNServerPrefsText().left(nine.size()), nine);
    EXPECT_EQ(state().QNServerPinnedAddress, "10.0.0.7:8443");
    EXPECT_EQ(state().QNServerCertificatePin, pin);

    // A file from before the pin loads with none.
    ASSERT_TRUE(fw::atomicReplace(file(), server::encryptQNServerPrefs(nine)));
    // There is no restart before this load, so the pin and its address are still in memory from
    // the one above. They must be emptied by the load itself, or an old pin would outlive the file
    // it came from.
    ASSERT_TRUE(server::loadQNServerPrefs());
    EXPECT_TRUE(state().QNServerPinnedAddress.isEmpty());
    EXPECT_TRUE(state().QNServerCertificatePin.isEmpty());
}

// Elements are found by name, so an unknown one is passed over and a missing one reads as empty.
// One usable address is enough for the load to return true.
TEST_F(SettingsFileTest, APlainTextInAnyOrderOrWithoutTagsReadsElementByElement)
{
    const QString cr(QChar(13));
    ASSERT_TRUE(
        fw::atomicReplace(file(), server::encryptQNServerPrefs(
                                      "<Other>x</Other>" + cr + "<QNServerNextSyncOffset>15</QNServerNextSyncOffset>"
                                      + cr + "<QNServerIPAddress>10.1.2.3</QNServerIPAddress>" + cr)));
    EXPECT_TRUE(server::loadQNServerPrefs());
    EXPECT_EQ(state().QNServerNextSyncOffset, "15");
    EXPECT_EQ(state().QNServerIPAddress, "10.1.2.3");
    EXPECT_TRUE(state().QNServerUserName.isEmpty());

    ASSERT_TRUE(fw::atomicReplace(file(), server::encryptQNServerPrefs("no tags here")));
    EXPECT_FALSE(server::loadQNServerPrefs());
    EXPECT_TRUE(state().QNServerIPAddress.isEmpty());
}

// The save replaces the file as a whole, and a save that cannot write
// leaves everything as it was and says so.
TEST_F(SettingsFileTest, AFailedSaveIsReportedAndChangesNothing)
{
    state().QNServerIPAddress = "10.0.0.1";
    server::saveQNServerPrefs();
    ASSERT_TRUE(state().isQNServerMode);
    state().QNServerIPAddress = "10.0.0.2";
    server::saveQNServerPrefs();
    restartClient();
    ASSERT_TRUE(server::loadQNServerPrefs());
    EXPECT_EQ(state().QNServerIPAddress, "10.0.0.2");
    // Hidden files are listed too, so that a temporary file left behind by the replacement would
    // show up.
    EXPECT_EQ(QDir(dataDir.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "QNServer.txt" });

    restartClient();
    // The parent folder does not exist, so the write has to fail. The save then reports it in one
    // message box, creates nothing and leaves server mode off.
    state().QNServerSettingsFile = fw::FolderItem(dataDir.filePath("missing-folder/QNServer.txt"));
    state().QNServerIPAddress = "10.0.0.3";
    server::saveQNServerPrefs();
    EXPECT_FALSE(state().isQNServerMode);
    EXPECT_FALSE(state().QNServerSettingsFile.exists());
    // Asserted rather than expected, because the next line reads the first entry.
    ASSERT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
    EXPECT_TRUE(testenv::fakeMessageBox().shown[0].text.startsWith("CommonModule.saveQNServerPrefs"));
}

// This is the third outcome of a load that finds no usable file: a missing file and a damaged one
// return false, but one that exists and cannot be opened raises, so a caller has to be ready for
// the exception.
TEST_F(SettingsFileTest, AFileThatCannotBeOpenedForWritingRaises)
{
    // A folder where the file should be: it exists but cannot be opened.
    ASSERT_TRUE(fw::FolderItem(file()).createAsFolder());
    EXPECT_THROW(server::loadQNServerPrefs(), fw::RuntimeException);
}

} // namespace
} // namespace servertest
