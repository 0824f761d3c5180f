// Finding custom button sets and reading their files within bounds, on
// temporary folders. Decoding is the window layer's; here a file counts when
// it begins as a PNG file does.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

#include "themes/button_sets.h"

namespace {

using themes::ButtonSetFileOutcome;

const QByteArray kPngStart = QByteArrayLiteral("\x89PNG\r\n\x1a\n");

class ButtonSetFilesTest : public ::testing::Test {
protected:
    fw::FolderItem at(const QString& relative) const { return fw::FolderItem(dir_.filePath(relative)); }

    void write(const QString& relative, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(dir_.filePath(relative)).path());
        QFile f(dir_.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    // A file that begins as a PNG file and is `size` bytes long.
    static QByteArray png(qint64 size = 64) { return kPngStart + QByteArray(size - kPngStart.size(), 'p'); }

    int index(const char* name) const { return themes::buttonSetFileIndex(QString::fromLatin1(name)); }

    QTemporaryDir dir_;
};

TEST_F(ButtonSetFilesTest, EveryRequiredNameGivesTheSizeItsPictureMustHave)
{
    const auto& names = themes::buttonSetFileNames();
    ASSERT_EQ(names.size(), 18u);
    const struct {
        const char* name;
        QSize size;
    } cases[] = {
        { "lock25x25.png", QSize(25, 25) },
        { "target26x27.png", QSize(26, 27) },
        { "key31x31.png", QSize(31, 31) },
        { "export16x16.png", QSize(16, 16) },
        { "organizeservices31x31.png", QSize(31, 31) },
        { "lock00x25.png", QSize() },
        { "lockaaxbb.png", QSize() },
    };
    for (const auto& c : cases)
        EXPECT_EQ(themes::sizeFromButtonSetFileName(QString::fromLatin1(c.name)), c.size) << c.name;
    for (const QString& name : names) {
        EXPECT_TRUE(themes::sizeFromButtonSetFileName(name).isValid()) << name.toStdString();
        EXPECT_TRUE(name.endsWith(".png")) << name.toStdString();
    }
    // Names are matched ignoring case.
    EXPECT_EQ(index("Lock25x25.PNG"), index("lock25x25.png"));
    EXPECT_GE(index("lock25x25.png"), 0);
    EXPECT_EQ(index("lock25x25.jpg"), -1);
}

TEST_F(ButtonSetFilesTest, SetsAreTheFoldersOfTheButtonSetsFolderLinksFollowed)
{
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("Button_Sets/Origami")));
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("Elsewhere/Paper")));
    write("Button_Sets/readme.txt", "plain files are no sets");
    ASSERT_TRUE(QFile::link(dir_.filePath("Elsewhere/Paper"), dir_.filePath("Button_Sets/Linked")));
    ASSERT_TRUE(QFile::link(dir_.filePath("Gone"), dir_.filePath("Button_Sets/Broken")));

    QStringList names;
    for (const fw::FolderItem& set : themes::buttonSetFolders(at("Button_Sets")))
        names << set.name();
    // In listing order ("Linked" first), a link named after the folder it
    // points to.
    EXPECT_EQ(names, (QStringList { "Paper", "Origami" }));

    EXPECT_TRUE(themes::buttonSetFolders(at("Missing")).empty());
    EXPECT_TRUE(themes::buttonSetFolders(fw::FolderItem()).empty());
}

TEST_F(ButtonSetFilesTest, OnlyRequiredPngFilesBelowTheLimitAreRead)
{
    write("Set/lock25x25.png", png(themes::kButtonSetFileLimit - 1));
    write("Set/key31x31.png", png(themes::kButtonSetFileLimit));
    write("Set/User25x25.png", png());                    // letter case differs
    write("Set/goweb25x25.png", "GIF89a not a png file"); // not a PNG file
    write("Set/help25x25.png", "");                       // empty
    write("Set/other.png", png());                        // not a required name
    write("Set/.hidden", png());
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("Set/target26x27.png"))); // a folder
    write("Outside/picture.png", png());
    ASSERT_TRUE(QFile::link(dir_.filePath("Outside/picture.png"), dir_.filePath("Set/textclip25x25.png")));
    // A pipe under a required name must not hang the reader.
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir_.filePath("Set/unmask25x25.png")).constData(), 0600), 0);

    const themes::ButtonSetFiles files = themes::readButtonSetFiles(at("Set"));

    QStringList read;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (!files[i].isEmpty())
            read << themes::buttonSetFileNames()[i];
    // A link inside a set is taken under the name of what it points to, so
    // "picture.png" is no required file.
    EXPECT_EQ(read, (QStringList { "lock25x25.png", "user25x25.png" }));
    EXPECT_EQ(files[std::size_t(index("lock25x25.png"))].size(), themes::kButtonSetFileLimit - 1);
}

TEST_F(ButtonSetFilesTest, ASetIsJudgedByTheSizeOfEveryPicture)
{
    const std::size_t lock = std::size_t(index("lock25x25.png"));
    const std::size_t target = std::size_t(index("target26x27.png"));
    const struct {
        std::size_t file;
        QSize decoded;
        ButtonSetFileOutcome outcome;
    } cases[] = {
        { lock, QSize(25, 25), ButtonSetFileOutcome::Accepted },
        { lock, QSize(24, 25), ButtonSetFileOutcome::WrongSize },
        { target, QSize(26, 27), ButtonSetFileOutcome::Accepted },
        { target, QSize(27, 26), ButtonSetFileOutcome::WrongSize },
        { lock, QSize(), ButtonSetFileOutcome::NotFound },
    };
    for (const auto& c : cases)
        EXPECT_EQ(themes::judgeButtonSetPicture(c.file, c.decoded), c.outcome)
            << themes::buttonSetFileNames()[c.file].toStdString() << " " << c.decoded.width() << "x"
            << c.decoded.height();

    std::array<ButtonSetFileOutcome, themes::kButtonSetFileCount> outcomes;
    outcomes.fill(ButtonSetFileOutcome::Accepted);
    EXPECT_TRUE(themes::buttonSetRejectionLines(outcomes).isEmpty());
    outcomes[lock] = ButtonSetFileOutcome::WrongSize;
    outcomes[std::size_t(index("help25x25.png"))] = ButtonSetFileOutcome::NotFound;
    EXPECT_EQ(themes::buttonSetRejectionLines(outcomes),
              (QStringList { "Required button PNG file 'help25x25.png' not found.",
                             "Required button PNG file 'lock25x25.png' was not the correct hori x vert size." }));
}

} // namespace
