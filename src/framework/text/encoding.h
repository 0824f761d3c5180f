#pragma once

#include <QByteArray>
#include <QString>

namespace fw {

// The named boundary between bytes and text. Bytes stay bytes (ciphers,
// digests, framing, byte tests such as the lone legacy 0xC2) until the
// program marks them as UTF-8 text here; invalid sequences become U+FFFD
// only at this point.
inline QString markUtf8(const QByteArray& bytes)
{
    return QString::fromUtf8(bytes);
}

// The UTF-8 bytes of a text.
inline QByteArray utf8Bytes(const QString& text)
{
    return text.toUtf8();
}

} // namespace fw
