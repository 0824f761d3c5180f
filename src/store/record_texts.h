#pragma once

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
    // Room for texts of `units` UTF-16 units in all and their ends.
    RecordTexts(qsizetype units, int texts);

    // The next text, of `size` units that `fill` writes at the pointer it
    // is given.
    template <class Fill>
    QString add(qsizetype size, Fill&& fill)
    {
        char16_t* at = next_;
        fill(at);
        at[size] = 0;
        next_ = at + size + 1;
        QString::DataPointer& d = block_.data_ptr();
        d.ref();
        return QString(QString::DataPointer(d.d_ptr(), at, size));
    }

    // A text of ASCII bytes, and a copy of a text.
    QString addAscii(const char* bytes, qsizetype size);
    QString addCopy(const QString& text);

private:
    QString block_;
    char16_t* next_;
};

} // namespace store::detail
