#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QRgb>

#include <functional>
#include <memory>

class QPainter;

namespace fw {

class FolderItem;

// A picture as the framework has it: an opaque image (any alpha of the
// source composited over white when it is read), and a display pixmap in
// which, while transparent() is 1, pure white is not drawn. Read-back and hit
// tests see the opaque image, so a keyed-out pixel still reads as white.
class Picture {
public:
    // A new picture of that size, all white.
    Picture(int width, int height);
    // A picture of the image, its alpha composited over white.
    explicit Picture(const QImage& image);

    // The picture in the file or bytes; null when the content is not a
    // picture this system reads (the content decides, not the extension).
    static std::shared_ptr<Picture> open(const FolderItem& file);
    static std::shared_ptr<Picture> fromData(const QByteArray& bytes);

    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    int transparent() const { return transparent_; }
    void setTransparent(int value);

    // The opaque image (RGB32).
    const QImage& image() const { return image_; }
    // Opaque colour at (x, y); white outside the picture.
    QRgb pixel(int x, int y) const;
    // What is drawn on screen.
    const QPixmap& pixmap() const;

    // Draws into the picture (its graphics); the display pixmap follows.
    void paint(const std::function<void(QPainter&)>& draw);

private:
    QImage image_;
    int transparent_ = 0;
    mutable QPixmap pixmap_;
    mutable bool pixmapValid_ = false;
};

// The picture in the file, or null when the content is not a readable
// picture (Picture::open).
std::shared_ptr<Picture> openAsPicture(const FolderItem& file);

} // namespace fw
