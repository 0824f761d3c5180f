#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>

namespace store::detail {

// Builds the key of entry n of a list, the prefix ("xServiceName"), n in
// decimal and "x", in a buffer of its own, without allocating. The key is
// valid until the next make().
class IndexedKey {
public:
    QStringView make(QStringView prefix, long n)
    {
        qsizetype at = 0;
        for (QChar c : prefix.left(kMaxPrefix))
            buf_[at++] = c.unicode();
        at += writeIndex(buf_ + at, n);
        buf_[at++] = u'x';
        return QStringView(buf_, at);
    }
    // The same key in `out`, whose buffer is reused from call to call when
    // it holds no other reference.
    void into(QString& out, QStringView prefix, long n)
    {
        const QStringView k = make(prefix, n);
        out.resize(k.size());
        std::copy(k.begin(), k.end(), out.begin());
    }

    // Rewrites only the index of a key made by into() with the same prefix.
    static void reindex(QString& key, qsizetype prefixSize, long n)
    {
        char16_t digits[kMaxDigits];
        const int count = writeIndex(digits, n);
        key.resize(prefixSize + count + 1);
        char16_t* out = reinterpret_cast<char16_t*>(key.data()) + prefixSize;
        std::copy(digits, digits + count, out);
        out[count] = u'x';
    }

private:
    static constexpr qsizetype kMaxPrefix = 40;
    static constexpr int kMaxDigits = 20;

    // Writes n in decimal (a negative n as 0) and returns the digit count.
    static int writeIndex(char16_t* out, long n)
    {
        char16_t reversed[kMaxDigits];
        int count = 0;
        unsigned long v = n < 0 ? 0 : static_cast<unsigned long>(n);
        do {
            reversed[count++] = char16_t(u'0' + v % 10);
            v /= 10;
        } while (v > 0);
        std::reverse_copy(reversed, reversed + count, out);
        return count;
    }

    char16_t buf_[kMaxPrefix + kMaxDigits + 4];
};

} // namespace store::detail
