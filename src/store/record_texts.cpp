#include "store/record_texts.h"

#include <algorithm>

namespace store::detail {

RecordTexts::RecordTexts(qsizetype units, int texts)
    : block_(units + texts, Qt::Uninitialized)
    , next_(block_.data_ptr().data())
{
}

QString RecordTexts::addAscii(const char* bytes, qsizetype size)
{
    return add(size, [&](char16_t* out) {
        for (qsizetype i = 0; i < size; ++i)
            out[i] = char16_t(uchar(bytes[i]));
    });
}

QString RecordTexts::addCopy(const QString& text)
{
    return add(text.size(), [&](char16_t* out) { std::copy_n(reinterpret_cast<const char16_t*>(text.constData()), text.size(), out); });
}

} // namespace store::detail
