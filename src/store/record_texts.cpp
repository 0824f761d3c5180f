#include "store/record_texts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace store::detail {

RecordTexts::RecordTexts(qsizetype units, int texts)
    : block_(units + texts, Qt::Uninitialized)
    , next_(block_.data_ptr().data())
    , unused_(texts)
{
    // No one else sees the new block yet: its count is set once rather than
    // raised atomically for each text. (Room for no text allocates nothing.)
    if (texts > 0)
        block_.data_ptr().d_ptr()->ref_.storeRelaxed(1 + texts);
}

RecordTexts::~RecordTexts()
{
    for (; unused_ > 0; --unused_)
        block_.data_ptr().d_ptr()->deref();
}

bool RecordTexts::widenAscii(const char* bytes, qsizetype size, char16_t* out)
{
    qsizetype i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= size; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
        if (_mm_movemask_epi8(v))
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < size; ++i) {
        const uchar c = uchar(bytes[i]);
        if (c >= 0x80)
            return false;
        out[i] = c;
    }
    return true;
}

QString RecordTexts::addUtf8(QByteArrayView bytes)
{
    char16_t* at = next_;
    qsizetype size = bytes.size();
    if (!widenAscii(bytes.data(), size, at)) {
        // Beyond ASCII: the text fromUtf8 makes, which is never longer
        // than its bytes.
        const QString text = QString::fromUtf8(bytes);
        size = text.size();
        std::memcpy(at, text.constData(), size_t(size) * sizeof(char16_t));
    }
    return add(size, [](char16_t*) {});
}

} // namespace store::detail
