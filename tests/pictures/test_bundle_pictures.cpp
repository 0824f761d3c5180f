// The bundled pictures: the committed files, the sizes their controls need,
// and the accessors' caching, retrying and error behaviour.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <set>

#include "app/ui/bundle_pictures.h"
#include "framework/exceptions.h"
#include "framework/files/special_folders.h"
#include "framework/platform.h"
#include "framework/ui/canvas.h"
#include "support/fakes_core.h"

namespace {

const QString kSourceResources = QStringLiteral(QUENDREL_SOURCE_DIR "/resources");

// Counts pure white and other pixels.
std::pair<long, long> whiteAndInk(const fw::Picture& pic)
{
    long white = 0, ink = 0;
    for (int y = 0; y < pic.height(); ++y)
        for (int x = 0; x < pic.width(); ++x)
            (pic.pixel(x, y) == qRgb(255, 255, 255) ? white : ink)++;
    return { white, ink };
}

class BundlePictures : public ::testing::Test {
protected:
    void SetUp() override { app::resetBundlePicturesForTesting(); }
    void TearDown() override
    {
        app::resetBundlePicturesForTesting();
        testenv::fakeSpecialFolders()->reset();
    }
};

// ---------------------------------------------------------------------------
// The committed files

TEST_F(BundlePictures, TableNamesFollowTheFileNamesAndMatchTheResourcesFolder)
{
    const auto& table = app::bundlePictureTable();
    ASSERT_EQ(table.size(), 76u);
    QSet<QString> files;
    for (const auto& e : table) {
        QString file = QString::fromLatin1(e.fileName);
        ASSERT_TRUE(file.endsWith(".png")) << e.fileName;
        QString stem = file.chopped(4);
        QString expected = stem.left(1).toLower() + stem.mid(1) + "Picture";
        EXPECT_EQ(QString::fromLatin1(e.accessorName), expected);
        files.insert(file);
    }
    EXPECT_EQ(files.size(), 76);

    // Exactly these files are bundled: none missing, no stray picture.
    const QStringList onDisk = QDir(kSourceResources).entryList({ "*.png" }, QDir::Files);
    EXPECT_EQ(QSet<QString>(onDisk.begin(), onDisk.end()), files);
}

// Button faces are one pixel smaller than their buttons (the button picture
// adds the pressed offset); canvases show their picture as it is.
TEST_F(BundlePictures, EachPictureHasTheSizeItsControlShows)
{
    // clang-format off
    const std::map<QString, QSize> stems = {
        {"exporticon", {16, 16}},        {"importicon", {16, 16}},        {"target", {26, 27}},
        {"upaddservice", {31, 31}},      {"upeditservice", {31, 31}},     {"upremoveservice", {31, 31}},
        {"uporganizeservice", {31, 31}}, {"upkeys", {31, 31}},            {"upgeneratepassword", {25, 25}},
        {"upgoweb", {25, 25}},           {"uplockbig", {25, 25}},         {"uplook", {25, 25}},
        {"upmaximize2", {25, 25}},       {"upminimize2", {25, 25}},       {"uppasswordbig", {25, 25}},
        {"uppasswordhelp", {25, 25}},    {"uptextclip", {25, 25}},        {"upuserbig", {25, 25}},
    };
    // clang-format on
    std::map<QString, QSize> expected;
    for (const auto& [stem, size] : stems)
        for (const char* suffix : { "mac", "sketch", "" })
            expected[stem + suffix + ".png"] = size;
    for (const char* s : { "stateall", "statelogin", "statebookmark", "statetextclip2", "stateothers", "statealphabet",
                           "statemostused", "staterecentlyused", "statesubcatnone", "statesubcatset" })
        expected[QString(s) + ".png"] = { 9, 9 };
    for (const char* s :
         { "importwarningicon", "foldericon", "foldericonhighlight", "iconbookmark", "icontextclip", "iconother" })
        expected[QString(s) + ".png"] = { 16, 16 };
    expected["BrushedPlatinum.png"] = { 395, 275 };
    expected["WhiteMarble.png"] = { 395, 275 };
    expected["WhiteMarbleFW3.png"] = { 395, 64 };
    expected["brindlecotelg.png"] = { 113, 23 };
    expected["qniconnew.png"] = { 64, 64 };
    expected["steelsafe.png"] = { 160, 183 };
    ASSERT_EQ(expected.size(), 76u);

    for (const auto& [file, size] : expected) {
        auto pic = fw::Picture::open(fw::FolderItem(kSourceResources + "/" + file));
        ASSERT_TRUE(pic) << file.toStdString() << " does not load";
        EXPECT_EQ(QSize(pic->width(), pic->height()), size) << file.toStdString();
    }
}

// The picture buttons' hit test counts only non-white pixels, so every button
// face needs a white ground and a subject that is not white.
TEST_F(BundlePictures, EveryUpPictureHasWhiteGroundAndInk)
{
    int checked = 0;
    for (const auto& e : app::bundlePictureTable()) {
        if (!QString::fromLatin1(e.fileName).startsWith("up"))
            continue;
        auto pic = e.accessor();
        ASSERT_TRUE(pic) << e.fileName;
        auto [white, ink] = whiteAndInk(*pic);
        EXPECT_GT(white, 0) << e.fileName << " has no see-through ground";
        EXPECT_GT(ink, pic->width() * pic->height() / 8) << e.fileName << " has too little subject";
        // A click on the middle of the button must find the subject.
        bool centreHit = false;
        for (int y = pic->height() / 2 - 4; y <= pic->height() / 2 + 4; ++y)
            for (int x = pic->width() / 2 - 4; x <= pic->width() / 2 + 4; ++x)
                centreHit = centreHit || pic->pixel(x, y) != qRgb(255, 255, 255);
        EXPECT_TRUE(centreHit) << e.fileName << " is see-through in the middle";
        ++checked;
    }
    EXPECT_EQ(checked, 3 * 15);
}

TEST_F(BundlePictures, TheBuildPutsTheResourcesBesideTheExecutable)
{
    const fw::FolderItem beside = fw::FolderItem(QStringLiteral(QUENDREL_BINARY)).parent().child("Resources");
    for (const auto& e : app::bundlePictureTable())
        EXPECT_TRUE(fw::Picture::open(beside.child(QString::fromLatin1(e.fileName))))
            << e.fileName << " missing beside the program";
}

// ---------------------------------------------------------------------------
// The accessors

TEST_F(BundlePictures, EveryAccessorLoadsItsOwnFileOnceAndSharesIt)
{
    std::set<fw::Picture*> distinct;
    for (const auto& e : app::bundlePictureTable()) {
        auto first = e.accessor();
        ASSERT_TRUE(first) << e.accessorName;
        EXPECT_EQ(e.accessor(), first) << e.accessorName << " handed out a second object";
        auto onDisk = fw::Picture::open(fw::FolderItem(kSourceResources).child(e.fileName));
        EXPECT_EQ(first->image(), onDisk->image()) << e.accessorName << " read another file";
        distinct.insert(first.get());
    }
    EXPECT_EQ(distinct.size(), 76u);
}

// Pure white is every bundled picture's see-through ground: it is not drawn,
// yet it reads back white, so the hit test still finds no button there.
TEST_F(BundlePictures, EveryPictureDrawsWithoutItsWhiteAndStillReadsItForHits)
{
    for (const auto& e : app::bundlePictureTable()) {
        auto pic = e.accessor();
        ASSERT_TRUE(pic);
        EXPECT_EQ(pic->transparent(), 1) << e.accessorName;
        const QImage drawn = pic->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        long whiteDrawn = 0, inkMissing = 0, whiteHits = 0, inkMisses = 0;
        for (int y = 0; y < pic->height(); ++y)
            for (int x = 0; x < pic->width(); ++x) {
                const bool white = pic->pixel(x, y) == qRgb(255, 255, 255);
                const bool hit = fw::PictureButton::hit(pic.get(), x, y, 32);
                if (white) {
                    whiteDrawn += qAlpha(drawn.pixel(x, y)) != 0;
                    whiteHits += hit;
                } else {
                    inkMissing += drawn.pixel(x, y) != pic->pixel(x, y);
                    inkMisses += !hit;
                }
            }
        EXPECT_EQ(whiteDrawn, 0) << e.accessorName << ": white drawn";
        EXPECT_EQ(inkMissing, 0) << e.accessorName << ": subject not drawn as it is";
        EXPECT_EQ(whiteHits, 0) << e.accessorName;
        EXPECT_EQ(inkMisses, 0) << e.accessorName;
    }
}

// A private Resources folder, filled per test.
class BundlePicturesInFolder : public BundlePictures {
protected:
    void SetUp() override
    {
        BundlePictures::SetUp();
        ASSERT_TRUE(dir_.isValid());
        folder_ = fw::FolderItem(dir_.path());
        testenv::fakeSpecialFolders()->setResources(folder_);
    }
    void put(const QString& fromFile, const QString& asName)
    {
        QFile::remove(dir_.filePath(asName));
        ASSERT_TRUE(QFile::copy(kSourceResources + "/" + fromFile, dir_.filePath(asName)));
    }
    void putBytes(const QString& name, const QByteArray& bytes)
    {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QTemporaryDir dir_;
    fw::FolderItem folder_;
};

TEST_F(BundlePicturesInFolder, AMissingFileGivesNullUntilItAppears)
{
    EXPECT_EQ(app::uplockbigPicture(), nullptr);
    EXPECT_EQ(app::uplockbigPicture(), nullptr);

    put("uplockbig.png", "uplockbig.png");
    auto loaded = app::uplockbigPicture();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->width(), 25);
    EXPECT_EQ(app::uplockbigPicture(), loaded);
}

TEST_F(BundlePicturesInFolder, AFileThatIsNoPictureIsTriedAgain)
{
    putBytes("foldericon.png", "not a picture at all");
    EXPECT_EQ(app::foldericonPicture(), nullptr);
    put("foldericon.png", "foldericon.png");
    EXPECT_TRUE(app::foldericonPicture());
}

TEST_F(BundlePicturesInFolder, ChangingTheFileAfterLoadingChangesNothing)
{
    put("uplook.png", "uplook.png");
    auto loaded = app::uplookPicture();
    ASSERT_TRUE(loaded);
    const QImage before = loaded->image();

    put("steelsafe.png", "uplook.png"); // another picture under the same name
    EXPECT_EQ(app::uplookPicture(), loaded);
    QFile::remove(dir_.filePath("uplook.png"));
    EXPECT_EQ(app::uplookPicture(), loaded);
    EXPECT_EQ(loaded->image(), before);
}

TEST_F(BundlePicturesInFolder, NamesAreMatchedWithTheirLetterCase)
{
    put("WhiteMarble.png", "whitemarble.png");
    put("BrushedPlatinum.png", "brushedplatinum.png");
    EXPECT_EQ(app::whiteMarblePicture(), nullptr);
    EXPECT_EQ(app::brushedPlatinumPicture(), nullptr);

    put("WhiteMarble.png", "WhiteMarble.png");
    EXPECT_TRUE(app::whiteMarblePicture());
}

TEST_F(BundlePicturesInFolder, TheLogoIsMadeTransparentOnlyByTheCallThatLoadsIt)
{
    EXPECT_EQ(app::brindlecotelgPicture(), nullptr); // no file: nothing to set
    put("brindlecotelg.png", "brindlecotelg.png");
    auto logo = app::brindlecotelgPicture();
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->transparent(), 1);

    logo->setTransparent(0);
    EXPECT_EQ(app::brindlecotelgPicture()->transparent(), 0);
}

TEST_F(BundlePicturesInFolder, NoResourcesFolderGivesNullAndKeepsTrying)
{
    put("target.png", "target.png");
    testenv::fakeSpecialFolders()->setResources(fw::FolderItem());
    EXPECT_TRUE(app::resourcesFolder().isNil());
    EXPECT_EQ(app::targetPicture(), nullptr);

    testenv::fakeSpecialFolders()->setResources(folder_);
    EXPECT_EQ(app::resourcesFolder(), folder_);
    EXPECT_TRUE(app::targetPicture());
}

TEST_F(BundlePicturesInFolder, NoWayToFindTheFolderRaisesNilObjectAndLeavesTheSlotEmpty)
{
    put("upkeys.png", "upkeys.png");
    auto installed = fw::platform().specialFolders;
    fw::platform().specialFolders.reset();
    EXPECT_THROW(app::upkeysPicture(), fw::NilObjectException);
    EXPECT_THROW(app::resourcesFolder(), fw::NilObjectException);
    fw::platform().specialFolders = installed;

    EXPECT_TRUE(app::upkeysPicture());
}

TEST_F(BundlePicturesInFolder, TheFolderIsLookedUpAgainWhileASlotIsEmpty)
{
    // An empty first folder, then the real one: the second call must look
    // there rather than reuse the first lookup.
    EXPECT_EQ(app::iconotherPicture(), nullptr);
    testenv::fakeSpecialFolders()->setResources(fw::FolderItem(kSourceResources));
    auto pic = app::iconotherPicture();
    ASSERT_TRUE(pic);

    // Once loaded, the folder no longer matters.
    testenv::fakeSpecialFolders()->setResources(folder_);
    EXPECT_EQ(app::iconotherPicture(), pic);
}

} // namespace
