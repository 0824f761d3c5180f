// Pictures read from files and bytes: alpha over white, the white key of a
// transparent picture, drawing, and content that is not a picture.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "framework/files/folder_item.h"
#include "framework/ui/picture.h"

using fw::FolderItem;
using fw::Picture;

namespace {

class PictureTest : public ::testing::Test {
protected:
    FolderItem write(const QString& name, const QByteArray& bytes)
    {
        const FolderItem f = FolderItem(tmp_.path()).child(name);
        QFile file(f.path());
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return f;
    }
    FolderItem writePng(const QString& name, const QImage& image)
    {
        const FolderItem f = FolderItem(tmp_.path()).child(name);
        EXPECT_TRUE(image.save(f.path(), "PNG"));
        return f;
    }
    QTemporaryDir tmp_;
};

TEST_F(PictureTest, AlphaOverWhiteAndWhiteKeyedWhenTransparent)
{
    QImage src(4, 1, QImage::Format_ARGB32);
    src.setPixel(0, 0, qRgba(255, 0, 0, 0));       // fully see-through
    src.setPixel(1, 0, qRgba(0, 0, 0, 128));       // half see-through black
    src.setPixel(2, 0, qRgba(255, 255, 255, 255)); // pure white
    src.setPixel(3, 0, qRgba(200, 0, 0, 255));     // opaque red
    // Stored as ".pct": the content decides how it is read.
    const auto pic = fw::openAsPicture(writePng(u"lock4x1.pct"_qs, src));
    ASSERT_TRUE(pic);
    EXPECT_EQ(pic->width(), 4);
    EXPECT_EQ(pic->height(), 1);
    EXPECT_EQ(pic->pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_NEAR(qRed(pic->pixel(1, 0)), 127, 1);
    EXPECT_EQ(pic->pixel(3, 0), qRgb(200, 0, 0));
    EXPECT_EQ(pic->pixel(9, 9), qRgb(255, 255, 255));

    QImage shown = pic->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 255);
    pic->setTransparent(1);
    shown = pic->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 0); // composited to white, then keyed
    EXPECT_EQ(qAlpha(shown.pixel(1, 0)), 255);
    EXPECT_EQ(qAlpha(shown.pixel(2, 0)), 0);
    EXPECT_EQ(qAlpha(shown.pixel(3, 0)), 255);
    EXPECT_EQ(pic->pixel(2, 0), qRgb(255, 255, 255)); // hit tests still read white

    // Drawing changes what is read back and shown.
    pic->paint([](QPainter& p) { p.fillRect(0, 0, 1, 1, QColor(0, 0, 255)); });
    EXPECT_EQ(pic->pixel(0, 0), qRgb(0, 0, 255));
    shown = pic->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(qAlpha(shown.pixel(0, 0)), 255);
}

TEST_F(PictureTest, UnreadableContentGivesNoPicture)
{
    EXPECT_FALSE(fw::openAsPicture(write(u"broken.png"_qs, "not a picture")));
    EXPECT_FALSE(fw::openAsPicture(write(u"empty.png"_qs, "")));
    EXPECT_FALSE(fw::openAsPicture(FolderItem(tmp_.path()).child(u"missing.png"_qs)));
    EXPECT_FALSE(fw::openAsPicture(FolderItem(tmp_.path())));
    EXPECT_FALSE(Picture::fromData("PICT"));

    const Picture blank(3, 2);
    EXPECT_EQ(blank.pixel(2, 1), qRgb(255, 255, 255));
}

} // namespace
