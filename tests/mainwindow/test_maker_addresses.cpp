// The maker's addresses: a setting's value as the address that opens, a
// full address as it is, a path as a page of the bundled manual.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QUrl>

#include "mainwindow/maker_addresses.h"

namespace {

using mainwindow::maker::resolveAddress;

class MakerAddressTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        manual = dir.path() + QStringLiteral("/User_Manual");
        for (const char* page : { "contents.html", "guide/first start.html" })
            put(manual + u'/' + QString::fromUtf8(page));
        put(dir.path() + QStringLiteral("/outside.html"));
    }

    static void put(const QString& path)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    QString fileUrl(const QString& page, const QString& anchor = QString()) const
    {
        QUrl url = QUrl::fromLocalFile(manual + u'/' + page);
        if (!anchor.isEmpty())
            url.setFragment(anchor);
        return url.toString(QUrl::FullyEncoded);
    }

    QTemporaryDir dir;
    QString manual;
};

TEST_F(MakerAddressTest, FullAddressesStandAndManualPathsBecomeFileUrlsOfExistingPages)
{
    const fw::FolderItem folder(manual);
    struct Case {
        const char* value;
        QString expected;
    };
    const Case cases[] = {
        { "https://help.example.org/Support.html", "https://help.example.org/Support.html" },
        { "mailto:help@example.org", "mailto:help@example.org" },
        { "contents.html", fileUrl("contents.html") },
        { "contents.html#topics", fileUrl("contents.html", "topics") },
        // Below the folder, with a blank encoded.
        { "guide/first start.html#server", fileUrl("guide/first start.html", "server") },
        // Nothing that would open a dead page or one outside the manual.
        { "", "" },
        { "missing.html", "" },
        { "guide", "" },
        { "../outside.html", "" },
        { "guide/../contents.html", "" },
        { "/contents.html", "" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(resolveAddress(QString::fromUtf8(c.value), folder), c.expected) << c.value;
    // No manual at all: only full addresses open.
    EXPECT_EQ(resolveAddress(QStringLiteral("contents.html"), fw::FolderItem()), QString());
    EXPECT_EQ(resolveAddress(QStringLiteral("https://help.example.org/"), fw::FolderItem()),
              QStringLiteral("https://help.example.org/"));
}

} // namespace
