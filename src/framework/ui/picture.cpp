/*
 * Keeps an opaque RGB32 image as the master copy and derives the screen pixmap from it on demand.
 * Files and byte arrays go through one reader helper into the constructor that flattens alpha.
 * Changing the transparency value or painting only marks the pixmap stale, and the next pixmap()
 * call rebuilds it.
 */
#include "framework/ui/picture.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

#include "framework/files/folder_item.h"

namespace fw {

namespace {

QImage overWhite(const QImage& source)
{
    QImage out(source.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    // Black at alpha 128 over the white fill comes out as a grey near 127.
    p.drawImage(0, 0, source);
    return out;
}

std::shared_ptr<Picture> readFrom(QImageReader& reader)
{
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    return std::make_shared<Picture>(image);
}

} // namespace

Picture::Picture(int width, int height)
    : image_(width, height, QImage::Format_RGB32)
{
    image_.fill(Qt::white);
}

Picture::Picture(const QImage& image)
    : image_(overWhite(image))
{
}

std::shared_ptr<Picture> Picture::open(const FolderItem& file)
{
    if (file.isNil() || file.isDirectory())
        return nullptr;
    QImageReader reader(file.path());
    return readFrom(reader);
}

std::shared_ptr<Picture> Picture::fromData(const QByteArray& bytes)
{
    // Declared before the reader, which keeps a pointer to it and must be destroyed first.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readFrom(reader);
}

std::shared_ptr<Picture> openAsPicture(const FolderItem& file)
{
    return Picture::open(file);
}

void Picture::setTransparent(int value)
{
    if (value != transparent_) {
        transparent_ = value;
        pixmapValid_ = false;
    }
}

QRgb Picture::pixel(int x, int y) const
{
    if (!image_.valid(x, y))
        return qRgb(255, 255, 255);
    return image_.pixel(x, y) | 0xFF000000u;
}

const QPixmap& Picture::pixmap() const
{
    if (!pixmapValid_) {
        if (transparent_ == 1) {
            // The keying works on a converted copy, so image_ keeps its white for pixel(). Only
            // exact white goes: 0xFFFFFE stays opaque.
            QImage keyed = image_.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < keyed.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(keyed.scanLine(y));
                for (int x = 0; x < keyed.width(); ++x)
                    if ((line[x] | 0xFF000000u) == 0xFFFFFFFFu)
                        line[x] = 0;
            }
            pixmap_ = QPixmap::fromImage(keyed);
        } else {
            pixmap_ = QPixmap::fromImage(image_);
        }
        pixmapValid_ = true;
    }
    return pixmap_;
}

void Picture::paint(const std::function<void(QPainter&)>& draw)
{
    {
        QPainter p(&image_);
        draw(p);
    }
    // Cleared after draw has returned, so a pixmap built during the drawing is dropped too.
    pixmapValid_ = false;
}

} // namespace fw
