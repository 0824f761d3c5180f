// Reading another data file's settings into the main window's second
// dictionary, with its core block when the password opens it.
#include "lock_test.h"

#include "crypto/core_block.h"
#include "mainwindow/ui/main_window.h"
#include "support/ui/fakes_ui.h"

using namespace locktest;

namespace {

const QString CR = QString(QChar(13));

QString lines(const QStringList& l)
{
    return l.join(CR) + CR;
}

class PortablePairs : public LockTest {
protected:
    struct Loaded {
        bool hasCore = true;
        int32_t count = 99;
    };
    Loaded load(const QString& text, const QString& password)
    {
        Loaded r;
        main().loadPortableNameValuePairs(text, password, r.hasCore, r.count);
        return r;
    }
    QString value(const QString& key) { return main().getPortablePrefValue(key); }
};

} // namespace

TEST_F(PortablePairs, LinesBecomePairs)
{
    const Loaded empty = load(QString(), QStringLiteral("pw"));
    EXPECT_FALSE(empty.hasCore);
    EXPECT_EQ(empty.count, -1);

    const Loaded r = load(lines({ "xVersionx 2.0", "noblank", " xLeadingx blank", "xNotesx two words here",
                                  "xDupx first", "xDupx second", "xServiceName1x A", "xServiceName2x B" }),
                          QStringLiteral("pw"));
    EXPECT_FALSE(r.hasCore);
    EXPECT_EQ(r.count, 1);
    EXPECT_EQ(value(QStringLiteral("xNotesx")), QStringLiteral("two words here"));
    EXPECT_EQ(value(QStringLiteral("xDupx")), QStringLiteral("second"));
    store::state().PrefKeyMissing = false;
    EXPECT_EQ(value(QStringLiteral("noblank")), QString());
    EXPECT_TRUE(store::state().PrefKeyMissing);
    EXPECT_EQ(value(QStringLiteral("xLeadingx")), QString());
    EXPECT_TRUE(testenv::fakeMessageBox().shown.empty());
}

TEST_F(PortablePairs, TheCoreBlockOpensOnlyWithItsPassword)
{
    QStringList core { "xMasterPasswordx Pw-1", "xServiceCountx 5" };
    for (int i = 1; i <= 5; ++i)
        core.append(QStringLiteral("xServiceName%1x S%1").arg(i));
    const QString block = crypto::encryptCoreBlock(lines(core).toUtf8(), QStringLiteral("Pw-1"));
    const QString text = lines({ "xVersionx 2.0", "xCoreVaultx " + block });

    const Loaded right = load(text, QStringLiteral("Pw-1"));
    EXPECT_TRUE(right.hasCore);
    EXPECT_EQ(right.count, 4);
    EXPECT_EQ(value(QStringLiteral("xMasterPasswordx")), QStringLiteral("Pw-1"));
    EXPECT_EQ(value(QStringLiteral("xServiceName5x")), QStringLiteral("S5"));

    for (const QString& wrong : { QStringLiteral("pw-1"), QStringLiteral("Pw-2") }) {
        const Loaded r = load(text, wrong);
        EXPECT_TRUE(r.hasCore);
        EXPECT_EQ(r.count, -1);
        EXPECT_EQ(value(QStringLiteral("xMasterPasswordx")), QString());
    }
}

TEST_F(PortablePairs, AskingBeforeAnyLoadIsReported)
{
    EXPECT_EQ(value(QStringLiteral("xVersionx")), QString());
    ASSERT_EQ(testenv::fakeMessageBox().shown.size(), 1u);
    EXPECT_EQ(testenv::fakeMessageBox().shown.back().text, QStringLiteral("MainWindow.getPortablePrefValue"));
}
