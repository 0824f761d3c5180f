#include "store/service_pairs.h"

#include <algorithm>

#include "framework/text/text.h"

namespace store {

namespace {

// clang-format off
constexpr QStringView kPrefixes[ServiceFieldCount] = {
    u"xServiceName",          u"xServiceTypeArray",       u"xServiceUsername",
    u"xServicePassword",      u"xServiceNotes",           u"xServiceCategoryArray",
    u"xServiceSubCategory",   u"xServiceWebAddressArray", u"xServiceUpdateTimeArray",
    u"xServiceUseCount",      u"xServiceLastUseTime",
};
// clang-format on

constexpr QStringView kCommon = u"xservice";

// The code unit at i: a UTF-16 unit of a text, or a byte of UTF-8.
char16_t unitAt(QStringView key, qsizetype i)
{
    return key[i].unicode();
}

char16_t unitAt(QByteArrayView key, qsizetype i)
{
    return char16_t(uchar(key[i]));
}

char16_t lower(char16_t c)
{
    return (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
}

// Whether `key` from `at` on begins with `prefix` (ASCII), letter case
// ignored.
template <class View>
bool startsFolded(View key, qsizetype at, QStringView prefix)
{
    if (key.size() - at < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (lower(unitAt(key, at + i)) != lower(prefix[i].unicode()))
            return false;
    return true;
}

// The field whose name (after "xService") begins at key[at], tried only
// among those that begin with the same letter.
template <class View>
int fieldNamedAt(View key, qsizetype at)
{
    static constexpr int8_t byLetter[26][3] = {
        { -1, -1, -1 },
        { -1, -1, -1 },
        { ServiceCategoryField, -1, -1 },
        { -1, -1, -1 },
        { -1, -1, -1 },
        { -1, -1, -1 },
        { -1, -1, -1 },
        { -1, -1, -1 },
        { -1, -1, -1 },
        { -1, -1, -1 },
        { -1, -1, -1 },
        { ServiceLastUseTimeField, -1, -1 },
        { -1, -1, -1 },
        { ServiceNameField, ServiceNotesField, -1 },
        { -1, -1, -1 },
        { ServicePasswordField, -1, -1 },
        { -1, -1, -1 },
        { -1, -1, -1 },
        { ServiceSubCategoryField, -1, -1 },
        { ServiceTypeField, -1, -1 },
        { ServiceUsernameField, ServiceUseCountField, ServiceUpdateTimeField },
        { -1, -1, -1 },
        { ServiceWebAddressField, -1, -1 },
        { -1, -1, -1 },
        { -1, -1, -1 },
        { -1, -1, -1 },
    };
    const char16_t c = lower(unitAt(key, at));
    if (c < u'a' || c > u'z')
        return -1;
    for (const int8_t field : byLetter[c - u'a']) {
        if (field < 0)
            return -1;
        const QStringView name = kPrefixes[field].sliced(kCommon.size());
        if (startsFolded(key, at, name))
            return field;
    }
    return -1;
}

// A key of ASCII units only, as UTF-16 or as UTF-8 bytes.
template <class View>
int asciiFieldOfKey(View key, long& number)
{
    if (key.size() <= kCommon.size() || !startsFolded(key, 0, kCommon))
        return -1;
    const int field = fieldNamedAt(key, kCommon.size());
    if (field < 0)
        return -1;
    // Digits, then the closing "x"; the first digit not 0. Each field name
    // is followed by a digit, so at most one field fits.
    const qsizetype first = kPrefixes[field].size();
    const qsizetype last = key.size() - 1;
    if (last <= first || lower(unitAt(key, last)) != u'x' || unitAt(key, first) == u'0' || last - first > 12)
        return -1;
    long n = 0;
    for (qsizetype i = first; i < last; ++i) {
        const char16_t c = unitAt(key, i);
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    number = n;
    return field;
}

} // namespace

QStringView serviceKeyPrefix(int field)
{
    return kPrefixes[field];
}

int serviceFieldOfKey(QStringView key, long& number)
{
    for (const QChar c : key)
        if (c.unicode() >= 0x80) {
            // A letter that folds to ASCII (the long s, the Kelvin sign)
            // names the same key in the dictionary.
            const QString folded = fw::text::toCaseFolded(key);
            for (const QChar d : folded)
                if (d.unicode() >= 0x80)
                    return -1;
            return asciiFieldOfKey(QStringView(folded), number);
        }
    return asciiFieldOfKey(key, number);
}

int serviceFieldOfKey(QByteArrayView utf8Key, long& number)
{
    for (const char c : utf8Key)
        if (uchar(c) >= 0x80)
            return serviceFieldOfKey(QString::fromUtf8(utf8Key), number);
    return asciiFieldOfKey(utf8Key, number);
}

void ServicePairs::expectRecords(long n)
{
    slots_.reserve(size_t(std::clamp(n, 0L, bound_)));
}

void ServicePairs::set(int field, long number, QString value)
{
    const qint64 key = qint64(number) * ServiceFieldCount + field;
    if (!beyond_.isEmpty()) {
        const auto it = beyond_.find(key);
        if (it != beyond_.end()) {
            it.value() = std::move(value);
            return;
        }
    }
    if (number > bound_) {
        beyond_.insert(key, std::move(value));
        ++keys_;
        return;
    }
    if (size_t(number) > slots_.size())
        slots_.resize(size_t(number));
    Slot& slot = slots_[size_t(number - 1)];
    const uint16_t bit = uint16_t(1u << field);
    if (!(slot.present & bit)) {
        slot.present |= bit;
        ++keys_;
    }
    slot.values[field] = std::move(value);
}

bool ServicePairs::find(int field, long number, QString& value) const
{
    if (number >= 1 && size_t(number) <= slots_.size() && (slots_[size_t(number - 1)].present & (1u << field))) {
        value = slots_[size_t(number - 1)].values[field];
        return true;
    }
    if (!beyond_.isEmpty()) {
        const auto it = beyond_.constFind(qint64(number) * ServiceFieldCount + field);
        if (it != beyond_.cend()) {
            value = it.value();
            return true;
        }
    }
    value.clear();
    return false;
}

} // namespace store
