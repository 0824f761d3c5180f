#include "framework/files/streams.h"

#include <fcntl.h>
#include <unistd.h>

#include "framework/files/file_rights.h"
#include "framework/text/encoding.h"

namespace fw {

namespace {
constexpr qint64 kChunk = 64 * 1024;

// Opens `file` over a descriptor of openForWriting, so a file made here
// gets the rights of its place.
bool openWritable(QFile& file, const FolderItem& item, int flags, QIODevice::OpenMode mode)
{
    const int fd = openForWriting(item, flags);
    if (fd < 0)
        return false;
    if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

} // namespace

// --- TextInputStream ---

std::unique_ptr<TextInputStream> TextInputStream::open(const FolderItem& item)
{
    if (item.isNil() || item.isDirectory())
        return nullptr;
    std::unique_ptr<TextInputStream> s(new TextInputStream(item.path()));
    if (!s->file_.open(QIODevice::ReadOnly)) // binary: CRs stay
        return nullptr;
    return s;
}

bool TextInputStream::fill()
{
    if (!file_.isOpen())
        return false;
    const QByteArray more = file_.read(kChunk);
    if (more.isEmpty())
        return false;
    buffer_.remove(0, pos_);
    pos_ = 0;
    buffer_ += more;
    return true;
}

QByteArray TextInputStream::readLineBytes()
{
    qsizetype scanned = pos_;
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = scanned; i < buffer_.size(); ++i) {
            if (buffer_[i] == '\r' || buffer_[i] == '\n') {
                end = i;
                break;
            }
        }
        if (end >= 0) {
            // A CR at the end of the buffer may be the first half of CR LF.
            if (buffer_[end] == '\r' && end + 1 == buffer_.size()) {
                const qsizetype offset = end - pos_;
                if (fill())
                    end = pos_ + offset;
            }
            const QByteArray line = buffer_.mid(pos_, end - pos_);
            qsizetype next = end + 1;
            if (buffer_[end] == '\r' && next < buffer_.size() && buffer_[next] == '\n')
                ++next;
            pos_ = next;
            return line;
        }
        const qsizetype offset = buffer_.size() - pos_;
        if (!fill()) {
            const QByteArray line = buffer_.mid(pos_);
            pos_ = buffer_.size();
            return line;
        }
        scanned = pos_ + offset;
    }
}

QString TextInputStream::readLine()
{
    return markUtf8(readLineBytes());
}

QByteArray TextInputStream::readAll()
{
    QByteArray rest = buffer_.mid(pos_);
    buffer_.clear();
    pos_ = 0;
    if (file_.isOpen())
        rest += file_.readAll();
    return rest;
}

bool TextInputStream::eof()
{
    return pos_ >= buffer_.size() && !fill();
}

void TextInputStream::close()
{
    file_.close();
    buffer_.clear();
    pos_ = 0;
}

// --- TextOutputStream ---

std::unique_ptr<TextOutputStream> TextOutputStream::create(const FolderItem& item)
{
    if (item.isNil())
        return nullptr;
    std::unique_ptr<TextOutputStream> s(new TextOutputStream(item.path()));
    if (!openWritable(s->file_, item, O_WRONLY | O_CREAT | O_TRUNC, QIODevice::WriteOnly | QIODevice::Truncate))
        return nullptr;
    return s;
}

std::unique_ptr<TextOutputStream> TextOutputStream::append(const FolderItem& item)
{
    if (item.isNil())
        return nullptr;
    std::unique_ptr<TextOutputStream> s(new TextOutputStream(item.path()));
    if (!openWritable(s->file_, item, O_WRONLY | O_CREAT | O_APPEND, QIODevice::WriteOnly | QIODevice::Append))
        return nullptr;
    return s;
}

bool TextOutputStream::write(const QString& text)
{
    return writeBytes(utf8Bytes(text));
}

bool TextOutputStream::writeBytes(const QByteArray& bytes)
{
    return file_.isWritable() && file_.write(bytes) == bytes.size();
}

bool TextOutputStream::flush()
{
    return file_.isOpen() && file_.flush();
}

void TextOutputStream::close()
{
    file_.close();
}

// --- BinaryStream ---

std::unique_ptr<BinaryStream> BinaryStream::open(const FolderItem& item, Mode mode)
{
    if (item.isNil() || item.isDirectory())
        return nullptr;
    std::unique_ptr<BinaryStream> s(new BinaryStream(item.path()));
    switch (mode) {
    case Read:
        if (!s->file_.open(QIODevice::ReadOnly))
            return nullptr;
        return s;
    case ReadWrite:
        if (!item.exists() || !openWritable(s->file_, item, O_RDWR, QIODevice::ReadWrite))
            return nullptr;
        return s;
    case Append:
        if (!openWritable(s->file_, item, O_RDWR | O_CREAT | O_APPEND, QIODevice::ReadWrite | QIODevice::Append))
            return nullptr;
        return s;
    case Create:
        if (!openWritable(s->file_, item, O_RDWR | O_CREAT | O_TRUNC, QIODevice::ReadWrite | QIODevice::Truncate))
            return nullptr;
        return s;
    }
    return nullptr;
}

qint64 BinaryStream::length() const
{
    return file_.size();
}

qint64 BinaryStream::position() const
{
    return file_.pos();
}

bool BinaryStream::setPosition(qint64 position)
{
    return file_.isOpen() && file_.seek(position);
}

bool BinaryStream::eof() const
{
    return !file_.isOpen() || file_.atEnd();
}

QByteArray BinaryStream::read(qint64 count)
{
    return file_.isOpen() && count > 0 ? file_.read(count) : QByteArray();
}

QByteArray BinaryStream::readAll()
{
    return file_.isOpen() ? file_.readAll() : QByteArray();
}

bool BinaryStream::write(const QByteArray& bytes)
{
    return file_.isWritable() && file_.write(bytes) == bytes.size();
}

bool BinaryStream::flush()
{
    return file_.isOpen() && file_.flush();
}

void BinaryStream::close()
{
    file_.close();
}

} // namespace fw
