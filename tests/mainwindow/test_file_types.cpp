// The five document types and the open-dialog filters built from their names.
#include <gtest/gtest.h>

#include "mainwindow/document_file_types.h"

namespace {

class FileTypeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fw::fileTypes().clear();
        mainwindow::defineFileTypes();
    }
    void TearDown() override { mainwindow::releaseFileTypes(); }
};

TEST_F(FileTypeTest, FiveTypesAreRegisteredWithTheirFields)
{
    const std::vector<fw::FileType>& types = fw::fileTypes().types();
    ASSERT_EQ(types.size(), 5u);
    // clang-format off
    const fw::FileType expected[] = {
        { "text/plain", ".txt", "TEXT", "????" },
        { "QN_encrypted", ".qne", "qnde", "qnde" },
        { "QN_encrypted_dist", ".qnd", "qndd", "qndd" },
        { "text/csv", ".csv", "TEXT", "????" },
        { "text/html", ".htm;.html", "TEXT", "????" },
    };
    // clang-format on
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].name.toStdString());
        EXPECT_EQ(types[i].name, expected[i].name);
        EXPECT_EQ(types[i].extensions, expected[i].extensions);
        EXPECT_EQ(types[i].macType, expected[i].macType);
        EXPECT_EQ(types[i].macCreator, expected[i].macCreator);
    }
    ASSERT_TRUE(mainwindow::HTMLFileType);
    EXPECT_EQ(mainwindow::HTMLFileType->extensions, ".htm;.html");
    mainwindow::releaseFileTypes();
    EXPECT_FALSE(mainwindow::TextFileType);
    EXPECT_EQ(fw::fileTypes().types().size(), 5u); // the registry keeps them
}

TEST_F(FileTypeTest, FiltersOfferTheFilesOfTheNamedTypesOnly)
{
    const struct {
        const char* types;
        const char* filter;
    } cases[] = {
        // clang-format off
        { "QN_encrypted", "QN_encrypted (*.qne)" },
        { "QN_encrypted_dist", "QN_encrypted_dist (*.qnd)" },
        // The first filter, which a dialog starts on, shows them all.
        { "text/plain;text/csv", "text/plain or text/csv (*.txt *.csv);;text/plain (*.txt);;text/csv (*.csv)" },
        // The bookmark importers' spelling finds the HTML type.
        { "text/HTML", "text/html (*.htm *.html)" },
        { "unknown", "" },
    };
    // clang-format on
    for (const auto& c : cases)
        EXPECT_EQ(mainwindow::fileTypeFilter(c.types), c.filter) << c.types;
}

} // namespace
