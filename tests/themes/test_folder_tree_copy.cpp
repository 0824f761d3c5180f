// Copying a folder tree into a place that may already hold entries, on
// temporary folders: what arrives, what stays, and how a failed copy shows.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <unistd.h>

#include <functional>

#include "themes/folder_tree_copy.h"

namespace {

class FolderTreeCopyTest : public ::testing::Test {
protected:
    fw::FolderItem at(const QString& relative) const { return fw::FolderItem(dir_.filePath(relative)); }

    void write(const QString& relative, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(dir_.filePath(relative)).path());
        QFile f(dir_.filePath(relative));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QByteArray read(const QString& relative) const
    {
        QFile f(dir_.filePath(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Every path under a folder, folders ending in "/", links as "-> target".
    QStringList tree(const QString& relative) const
    {
        QStringList out;
        const QString root = dir_.filePath(relative);
        const QDir base(root);
        std::function<void(const QString&)> walk = [&](const QString& path) {
            for (const QFileInfo& fi :
                 QDir(path).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                          QDir::Name)) {
                const QString name = base.relativeFilePath(fi.filePath());
                if (fi.isSymLink()) {
                    out << name + " -> " + QFile::symLinkTarget(fi.filePath());
                } else if (fi.isDir()) {
                    out << name + "/";
                    walk(fi.filePath());
                } else {
                    out << name;
                }
            }
        };
        walk(root);
        return out;
    }

    QTemporaryDir dir_;
};

TEST_F(FolderTreeCopyTest, ANestedTreeArrivesWholeWithHiddenFilesAndLinksAsLinks)
{
    write("from/Prefs.txt", "prefs");
    write("from/.hidden", "h");
    write("from/Backups/one/deep.txt", "deep");
    write("from/Backups/two.txt", "two");
    ASSERT_TRUE(QDir(dir_.filePath("from")).mkdir("Empty"));
    write("elsewhere/secret.txt", "outside");
    // A link to a folder outside the tree, and a relative one inside it.
    ASSERT_TRUE(QFile::link(dir_.filePath("elsewhere"), dir_.filePath("from/Outside")));
    ASSERT_EQ(::symlink("Prefs.txt", QFile::encodeName(dir_.filePath("from/Latest")).constData()), 0);

    EXPECT_TRUE(themes::copyFolderTree(at("from"), at("to")));

    EXPECT_EQ(tree("to"), (QStringList { ".hidden", "Backups/", "Backups/one/", "Backups/one/deep.txt",
                                         "Backups/two.txt", "Empty/", "Latest -> " + dir_.filePath("to/Prefs.txt"),
                                         "Outside -> " + dir_.filePath("elsewhere"), "Prefs.txt" }));
    EXPECT_EQ(read("to/Backups/one/deep.txt"), "deep");
    // The link keeps its own text, so the relative one points into the copy.
    EXPECT_EQ(QFileInfo(dir_.filePath("to/Latest")).symLinkTarget(), dir_.filePath("to/Prefs.txt"));
    EXPECT_EQ(tree("from").size(), 9);
}

TEST_F(FolderTreeCopyTest, AnExistingDestinationKeepsItsOtherEntries)
{
    write("from/a.txt", "new a");
    write("from/sub/b.txt", "b");
    write("to/own.txt", "mine");
    write("to/a.txt", "old a");
    write("to/sub/c.txt", "c");

    EXPECT_TRUE(themes::copyFolderTree(at("from"), at("to")));

    EXPECT_EQ(tree("to"), (QStringList { "a.txt", "own.txt", "sub/", "sub/b.txt", "sub/c.txt" }));
    EXPECT_EQ(read("to/own.txt"), "mine");
    EXPECT_EQ(read("to/a.txt"), "new a");
}

TEST_F(FolderTreeCopyTest, ASourceWithNothingToCopyLeavesEverythingUntouched)
{
    write("plain.txt", "x");
    const struct {
        const char* name;
        fw::FolderItem source;
    } cases[] = {
        { "nil", fw::FolderItem() },
        { "missing", at("nowhere") },
        { "plain file", at("plain.txt") },
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(themes::copyFolderTree(c.source, at("to"))) << c.name;
        EXPECT_FALSE(QFileInfo::exists(dir_.filePath("to"))) << c.name;
    }

    ASSERT_TRUE(QDir(dir_.path()).mkdir("empty"));
    EXPECT_TRUE(themes::copyFolderTree(at("empty"), at("to")));
    EXPECT_TRUE(QFileInfo(dir_.filePath("to")).isDir());
    EXPECT_TRUE(tree("to").isEmpty());
}

// A copy that fails part way is told to the caller, which must not take the
// destination for the user's data; the other entries are still copied.
TEST_F(FolderTreeCopyTest, AnEntryThatCannotBeCopiedMakesTheCopyFail)
{
    write("from/Prefs.txt", "prefs");
    write("from/sub/inner.txt", "inner");
    write("from/z.txt", "z");
    write("plain.txt", "x");
    // A folder stands where the file must go, and a file where the folder must.
    write("to/Prefs.txt/blocker", "");
    write("to/sub", "not a folder");

    EXPECT_FALSE(themes::copyFolderTree(at("from"), at("to")));
    EXPECT_EQ(read("to/z.txt"), "z");

    EXPECT_FALSE(themes::copyFolderTree(at("from"), fw::FolderItem())) << "no destination";
    EXPECT_FALSE(themes::copyFolderTree(at("from"), at("plain.txt/below"))) << "destination cannot be made";
}

} // namespace
