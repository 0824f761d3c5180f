#pragma once

#include <QByteArrayView>
#include <QString>

namespace store::detail {

// The texts of one record made in one allocation: a block of UTF-16 in
// which each text is followed by a 0, as every text's data is, and each
// text a QString that points into the block and holds a reference to it.
// A service table read from a data file then takes one allocation per
// record rather than one per field. Such a text behaves as any shared
// QString: a change to it copies it out of the block first while others
// share the block, and the block goes with the last text that points into
// it.
class RecordTexts {
public:
    // Room for `texts` texts of `units` UTF-16 units in all and their ends
    // (for UTF-8, its bytes are as many units as it can take). The block's
    // references for them are taken at once.
    RecordTexts(qsizetype units, int texts);
    RecordTexts(const RecordTexts&) = delete;
    RecordTexts& operator=(const RecordTexts&) = delete;
    // Gives back the references of texts not added.
    ~RecordTexts();

    // The next text (of the `texts` made room for), of `size` units that
    // `fill` writes at the pointer it is given.
    template <class Fill>
    QString add(qsizetype size, Fill&& fill)
    {
        char16_t* at = next_;
        fill(at);
        at[size] = 0;
        next_ = at + size + 1;
        --unused_;
        return QString(QString::DataPointer(block_.data_ptr().d_ptr(), at, size));
    }

    // The text of UTF-8 bytes, as QString::fromUtf8 makes it.
    QString addUtf8(QByteArrayView bytes);

private:
    // Writes ASCII bytes as UTF-16; false, with `out` spoilt, when a byte
    // is not ASCII.
    static bool widenAscii(const char* bytes, qsizetype size, char16_t* out);

    QString block_;
    char16_t* next_;
    int unused_;
};

} // namespace store::detail
