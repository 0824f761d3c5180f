#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>

#include "framework/files/folder_item.h"

namespace fw {

// Reads a text file as bytes and splits lines itself, at CR, LF or CR LF, so
// a CR is never lost (QIODevice::Text would delete it). Each line is decoded
// as UTF-8 on its own.
class TextInputStream {
public:
    // Null when the file cannot be opened for reading.
    static std::unique_ptr<TextInputStream> open(const FolderItem& item);

    // The next line without its line end; the empty text at the end.
    QString readLine();
    // The next line's bytes without its line end.
    QByteArray readLineBytes();
    // Everything not read yet, as bytes, line ends and all, not decoded.
    QByteArray readAll();
    // True when no byte is left to read.
    bool eof();
    void close();

private:
    explicit TextInputStream(const QString& path)
        : file_(path)
    {
    }
    bool fill(); // reads more into the buffer; false at the end of the file

    QFile file_;
    QByteArray buffer_;
    qsizetype pos_ = 0;
};

// Writes UTF-8 in binary mode: exactly the characters it is given, with no
// line-end translation.
class TextOutputStream {
public:
    static std::unique_ptr<TextOutputStream> create(const FolderItem& item); // truncates
    static std::unique_ptr<TextOutputStream> append(const FolderItem& item);

    bool write(const QString& text);
    bool writeBytes(const QByteArray& bytes);
    bool flush();
    void close();

private:
    explicit TextOutputStream(const QString& path)
        : file_(path)
    {
    }
    QFile file_;
};

// Random access to a file's bytes.
class BinaryStream {
public:
    enum Mode {
        Read,      // existing file, read only
        ReadWrite, // existing file, read and write from position 0
        Append,    // created when missing, every write goes to the end
        Create,    // created or truncated, read and write
    };
    static std::unique_ptr<BinaryStream> open(const FolderItem& item, Mode mode);

    qint64 length() const;
    qint64 position() const;
    bool setPosition(qint64 position);
    bool eof() const;
    QByteArray read(qint64 count);
    QByteArray readAll();
    bool write(const QByteArray& bytes);
    bool flush();
    void close();
    bool isOpen() const { return file_.isOpen(); }

private:
    explicit BinaryStream(const QString& path)
        : file_(path)
    {
    }
    QFile file_;
};

} // namespace fw
