// The news file: its field readers, the reading of files that the loopback
// news peer's own writer made (tests/peers/news_peer.py, written apart from
// this program), and the central-server conversion read back by both.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <cctype>

#include "crypto/compression.h"
#include "crypto/kit/base64.h"
#include "crypto/kit/cipher.h"
#include "crypto/news_key.h"
#include "crypto/salted_digest.h"
#include "info/news_file.h"

using info::getFieldFromString;
using info::getFieldWithTermFromString;
using info::readNewsFile;

namespace {

const QString CR = QStringLiteral("\r");

// Runs tests/peers/news_peer.py with the arguments; its standard output, or
// a failed test.
QByteArray runPeer(const QStringList& arguments)
{
    // The arguments go to the process as a list, without a shell, so blanks in paths and news
    // texts need no quoting.
    QProcess peer;
    peer.start(QStringLiteral("/usr/bin/python3"),
               QStringList { QStringLiteral(QUENDREL_PEERS_DIR "/news_peer.py") } + arguments);
    // Allows one minute. EXPECT is used because ASSERT cannot stand in a function that returns a
    // value; after a failure the function goes on and returns whatever output there is.
    EXPECT_TRUE(peer.waitForFinished(60000));
    EXPECT_EQ(peer.exitCode(), 0) << peer.readAllStandardError().toStdString();
    return peer.readAllStandardOutput();
}

// Opened without the Text flag, so line ends come through unchanged. A file that cannot be opened
// fails the test and reads as empty.
QString readText(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(f.readAll());
}

} // namespace

// --- Field readers ---

struct FieldCase {
    // Also the source of the test's name, so it must stay distinct after the name generator has
    // replaced its punctuation.
    const char* what;
    // Picks the reader: true for a field that runs to its terminator and may span lines, false for
    // one that ends at the first CR.
    bool block;
    QString key;
    QString text;
    // Empty both for a missing field and for an empty one; the rest tells them apart.
    // "xMD5Codex\rrest" leaves "rest", while a key that is not in front leaves the text whole.
    QString value;
    QString rest; // the text afterwards
};

class FieldReaders : public ::testing::TestWithParam<FieldCase> {};

// The readers return the value and cut the field off the text passed by reference: "xMD5Codex
// 0123abcd\rnext\r" gives "0123abcd" and leaves "next\r", ready for the next field.
TEST_P(FieldReaders, TakeTheFieldOffTheFrontOrLeaveTheText)
{
    const FieldCase& c = GetParam();
    // A copy, since the parameter is const and the reader changes its argument.
    QString text = c.text;
    const QString value = c.block ? getFieldWithTermFromString(c.key, text) : getFieldFromString(c.key, text);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(text, c.rest);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(NewsFile, FieldReaders, ::testing::Values(
    FieldCase { "line", false, "xMD5Codex", "xMD5Codex 0123abcd\rnext\r", "0123abcd", "next\r" },
    FieldCase { "line, key in other case, any separator", false, "xMD5Codex", "XMD5CODEX:AbC\r", "AbC", "" },
    FieldCase { "line, key not in front", false, "xMD5Codex", " xMD5Codex 1\r", "", " xMD5Codex 1\r" },
    FieldCase { "line without CR", false, "xMD5Codex", "xMD5Codex 1", "", "xMD5Codex 1" },
    FieldCase { "line, CR right after the key", false, "xMD5Codex", "xMD5Codex\rrest", "", "rest" },
    FieldCase { "block over line ends", true, "xNewsTextx", "xNewsTextx a\rb\r\nc\rxNewsTextxEndx\rxT 1\r", "a\rb\r\nc\r", "xT 1\r" },
    FieldCase { "block, terminator in other case", true, "xNewsTextx", "xNewsTextx hi xnewstextxENDX\rz", "hi ", "z" },
    FieldCase { "block ends at the first terminator", true, "xNewsTextx", "xNewsTextx a xNewsTextxEndx\rb xNewsTextxEndx\r", "a ", "b xNewsTextxEndx\r" },
    FieldCase { "block, terminator without CR", true, "xNewsTextx", "xNewsTextx a xNewsTextxEndx", "", "xNewsTextx a xNewsTextxEndx" },
    FieldCase { "block, key not in front", true, "xNewsTextx", "\rxNewsTextx a xNewsTextxEndx\r", "", "\rxNewsTextx a xNewsTextxEndx\r" },
    FieldCase { "empty block", true, "xNewsTextx", "xNewsTextx xNewsTextxEndx\r", "", "" }
), [](const auto& info) {
    // GoogleTest accepts only letters, digits and underscores here. The cast matters because
    // isalnum is undefined for negative char values.
    std::string name;
    for (const char ch : std::string(info.param.what))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});
// clang-format on

// --- Files of the peer's writer ---

struct PeerFileCase {
    // Base name of the file the peer writes, without ".txt", and also the name of the test.
    const char* kind;
    // Needed beside the text: "empty_news" is a good file with no news, while the bad files must
    // give empty news too.
    bool good;
    QString news;
};

class PeerFiles : public ::testing::TestWithParam<PeerFileCase> {
protected:
    // Runs the peer once for the whole suite; the cases only read from the folder it fills. The
    // news passed here is the text that most rows expect.
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        runPeer({ QStringLiteral("--write"), folder->path(), QStringLiteral("--news"),
                  QStringLiteral("Update 7.1 is out") });
    }
    static void TearDownTestSuite()
    {
        // Deleting the object also removes the folder from disk, so this must wait until the last
        // case has run.
        delete folder;
        folder = nullptr;
    }
    static QTemporaryDir* folder;
};
QTemporaryDir* PeerFiles::folder = nullptr;

TEST_P(PeerFiles, AreReadAsTheirWriterMeantThem)
{
    const PeerFileCase& c = GetParam();
    const info::NewsFileReading reading = readNewsFile(readText(folder->filePath(QLatin1String(c.kind) + ".txt")));
    EXPECT_EQ(reading.isGood, c.good);
    EXPECT_EQ(reading.newsText, c.news);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(NewsFile, PeerFiles, ::testing::Values(
    PeerFileCase { "good",         true,  "Update 7.1 is out" },
    PeerFileCase { "old_stamp",    true,  "Update 7.1 is out" },
    PeerFileCase { "prefixed",     true,  "Update 7.1 is out" },
    PeerFileCase { "zero_padding", true,  "Update 7.1 is out" },
    PeerFileCase { "upper_digest", true,  "Update 7.1 is out" },
    PeerFileCase { "crlf_news",    true,  "Update 7.1 is out\rsecond line\r\nthird line" },
    PeerFileCase { "empty_news",   true,  "" },
    PeerFileCase { "forged",       false, "" },
    PeerFileCase { "truncated",    false, "" },
    PeerFileCase { "wrong_keys",   false, "" },
    PeerFileCase { "not_base64",   false, "" },
    PeerFileCase { "empty",        false, "" }
), [](const auto& info) { return std::string(info.param.kind); });
// clang-format on

// --- The central server's news as a news file ---

TEST(NewsConversion, IsReadBackByTheProgramAndByThePeer)
{
    // clang-format off
    const QString texts[] = {
        "Policy: change your passwords",
        "Line one\rline two\r\nline three\n",
        QString::fromUtf8("Gr\xc3\xbc\xc3\x9f" "e \xe2\x80\x94 news"),
        "",
    };
    // clang-format on
    QTemporaryDir dir;
    for (const QString& text : texts) {
        // The stamp is above 2147483647, so it would not survive a detour through a signed 32-bit
        // number.
        const QString file = info::makeNewsFile(text, 3880000000);
        EXPECT_FALSE(file.contains('*'));
        const info::NewsFileReading reading = readNewsFile(file);
        // Checked apart from the text, because for the empty news a rejected file would give the
        // same empty string.
        EXPECT_TRUE(reading.isGood) << text.toStdString();
        EXPECT_EQ(reading.newsText, text);

        const QString path = dir.filePath("converted.txt");
        QFile out(path);
        // Every text reuses the same path, so what the previous round wrote has to go first.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(file.toUtf8());
        // Flushes the buffered bytes to disk before the other process opens the file.
        out.close();
        // The peer prints its reading as JSON. Output that does not parse becomes an empty object,
        // whose "good" reads as false.
        const QJsonObject peer = QJsonDocument::fromJson(runPeer({ QStringLiteral("--read"), path })).object();
        EXPECT_TRUE(peer.value("good").toBool()) << text.toStdString();
        EXPECT_EQ(peer.value("news").toString(), text);
        EXPECT_EQ(peer.value("stamp").toString(), "3880000000");
    }
}

// Equal input must give an identical file, and a stamp one higher a different one, which shows
// that the stamp really enters the result.
TEST(NewsConversion, NothingRandomEntersTheFile)
{
    EXPECT_EQ(info::makeNewsFile("Same news", 3880000000), info::makeNewsFile("Same news", 3880000000));
    EXPECT_NE(info::makeNewsFile("Same news", 3880000000), info::makeNewsFile("Same news", 3880000001));
}

// A news text that itself holds the block's terminator is written as it is;
// the reader ends the news there.
TEST(NewsConversion, TerminatorInsideTheNewsEndsIt)
{
    const QString file = info::makeNewsFile("first part xNewsTextxEndx\rsecond part", 3880000000);
    const info::NewsFileReading reading = readNewsFile(file);
    EXPECT_TRUE(reading.isGood);
    EXPECT_EQ(reading.newsText, "first part ");
}

// The layers peeled by hand: the digest line covers the rest of the inner
// text, and a byte changed anywhere inside fails the check.
TEST(NewsConversion, DigestCoversTheInnerText)
{
    const QString file = info::makeNewsFile("Check me", 3880000000);
    kit::BlowfishEcb outer(crypto::keyNews(2));
    kit::BlowfishEcb inner(crypto::keyNews(1));
    // Undoes the layers from the outside in: base64, the cipher with key 2, the cipher with key 1,
    // then the compression.
    QByteArray plain = inner.decryptAll(outer.decryptAll(kit::base64Decode(file.toLatin1())));
    QByteArray innerText = crypto::decompressString(plain);
    ASSERT_TRUE(innerText.startsWith("xMD5Codex "));
    const qsizetype cr = innerText.indexOf('\r');
    const QString rest = QString::fromUtf8(innerText.mid(cr + 1));
    // The digest starts at 10, the length of "xMD5Codex " with its blank, and runs up to the first
    // CR; it is taken over everything after that CR.
    EXPECT_EQ(QString::fromLatin1(innerText.mid(10, cr - 10)), crypto::md5SaltedHex(rest));
    EXPECT_EQ(rest, "xNewsTextx Check mexNewsTextxEndx\rxTimeDateStampx 3880000000\r");

    // Rewrap with one letter of the news changed but the old digest.
    innerText.replace("Check me", "Check mE");
    kit::BlowfishEcb reInner(crypto::keyNews(1));
    kit::BlowfishEcb reOuter(crypto::keyNews(2));
    // Blowfish works on blocks of 8 bytes. With seven bytes added, the compressed text lies within
    // whole blocks whatever its length: 57 bytes become 64, and 60 become 67, of which 64 fill
    // whole blocks.
    const QByteArray forged =
        reOuter.encryptAll(reInner.encryptAll(crypto::compressString(innerText) + QByteArray(7, '\r')));
    // All layers are wrapped correctly again, so the stale digest is what must make the reader
    // refuse the file.
    EXPECT_FALSE(readNewsFile(QString::fromLatin1(kit::base64Encode(forged))).isGood);
}
