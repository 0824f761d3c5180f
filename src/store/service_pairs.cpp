#include "store/service_pairs.h"

#include <algorithm>
#include <array>
#include <cstring>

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
// NextServiceKey compares a prefix as three words of 8 bytes, which cover
// prefixes of 8 to 24 bytes.
static_assert([] {
    for (const QStringView prefix : kPrefixes)
        if (prefix.size() < 8 || prefix.size() > 24)
            return false;
    return true;
}());

constexpr QStringView kCommon = u"xservice";

// The fields whose name (after "xService") begins with each letter, A to Z.
constexpr int8_t kFieldsByLetter[26][3] = {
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
    const char16_t c = lower(unitAt(key, at));
    if (c < u'a' || c > u'z')
        return -1;
    for (const int8_t field : kFieldsByLetter[c - u'a']) {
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

// A key as the writer spells it: the prefix exactly, digits from 1 (the
// first not 0, at most 12) and "x". -1 for any other key, which the folded
// reading then takes, so the answer is the same; this only spares the
// folding for the 110,000 keys of a block of 10,000 services.
int writersFieldOfKey(QByteArrayView key, long& number)
{
    const qsizetype common = kCommon.size();
    if (key.size() <= common + 2 || std::memcmp(key.data(), "xService", size_t(common)) != 0)
        return -1;
    const char letter = key[common];
    if (letter < 'A' || letter > 'Z')
        return -1;
    for (const int8_t field : kFieldsByLetter[letter - 'A']) {
        if (field < 0)
            return -1;
        const QStringView prefix = kPrefixes[field];
        const qsizetype first = prefix.size();
        if (key.size() < first + 2)
            continue;
        bool same = true;
        for (qsizetype i = common + 1; i < first && same; ++i)
            same = key[i] == char(prefix[i].unicode());
        if (!same)
            continue;
        const qsizetype last = key.size() - 1;
        if (key[last] != 'x' || key[first] == '0' || last - first > 12)
            return -1;
        long n = 0;
        for (qsizetype i = first; i < last; ++i) {
            const char c = key[i];
            if (c < '0' || c > '9')
                return -1;
            n = n * 10 + (c - '0');
        }
        number = n;
        return field;
    }
    return -1;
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
    const int exact = writersFieldOfKey(utf8Key, number);
    if (exact >= 0)
        return exact;
    for (const char c : utf8Key)
        if (uchar(c) >= 0x80)
            return serviceFieldOfKey(QString::fromUtf8(utf8Key), number);
    return asciiFieldOfKey(utf8Key, number);
}

int NextServiceKey::match(QByteArrayView key, long& number) const
{
    // The prefixes as bytes, made once.
    static const std::array<QByteArray, ServiceFieldCount> prefixes = [] {
        std::array<QByteArray, ServiceFieldCount> p;
        for (int f = 0; f < ServiceFieldCount; ++f)
            p[size_t(f)] = kPrefixes[f].toLatin1();
        return p;
    }();
    const QByteArray& prefix = prefixes[size_t(field_)];
    const qsizetype size = prefix.size();
    if (key.size() != size + digitCount_ + 1 || key[key.size() - 1] != 'x')
        return -1;
    // Every prefix has 8 to 24 bytes: its first 8, the 8 from the middle
    // on (from 8, or from the start of the last 16 when it is shorter) and
    // its last 8, compared as words, cover every byte of it. The prefixes
    // of 17 bytes and more have bytes that neither the first nor the last
    // 8 hold ("xServiceTypeArray" is 17).
    const auto word = [](const char* at) {
        uint64_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    const qsizetype middle = std::min<qsizetype>(8, size - 8);
    if (word(key.data()) != word(prefix.constData())
        || word(key.data() + middle) != word(prefix.constData() + middle)
        || word(key.data() + size - 8) != word(prefix.constData() + size - 8))
        return -1;
    for (qsizetype i = 0; i < digitCount_; ++i)
        if (key[size + i] != digits_[i])
            return -1;
    number = number_;
    return field_;
}

void NextServiceKey::follow(int field, long number)
{
    const long next = field + 1 < ServiceFieldCount ? number : number + 1;
    field_ = field + 1 < ServiceFieldCount ? field + 1 : ServiceNameField;
    if (next == number_)
        return;
    number_ = next;
    // Decimal, as the keys write it (a number read from a key is at least 1).
    char reversed[24];
    qsizetype n = 0;
    for (unsigned long v = static_cast<unsigned long>(std::max(next, 0L)); n == 0 || v > 0; v /= 10)
        reversed[n++] = char('0' + v % 10);
    std::reverse_copy(reversed, reversed + n, digits_);
    digitCount_ = n;
}

void ServicePairs::expectRecords(long n)
{
    slots_.reserve(size_t(std::clamp(n, 0L, bound_)));
}

void ServicePairs::holdText(const QByteArray& utf8)
{
    for (size_t i = 0; i < slots_.size(); ++i) {
        Slot& slot = slots_[i];
        for (int field = 0; field < ServiceFieldCount; ++field) {
            const uint16_t bit = uint16_t(1u << field);
            if ((slot.present & bit) && !(slot.owned & bit)) {
                owned_.insert(keyOf(field, long(i + 1)),
                              QString::fromUtf8(QByteArrayView(text_).sliced(slot.at[field], slot.size[field])));
                slot.owned |= bit;
            }
        }
    }
    text_ = utf8;
}

ServicePairs::Slot& ServicePairs::slotFor(int field, long number)
{
    if (size_t(number) > slots_.size())
        slots_.resize(size_t(number));
    Slot& slot = slots_[size_t(number - 1)];
    const uint16_t bit = uint16_t(1u << field);
    if (!(slot.present & bit)) {
        slot.present |= bit;
        ++keys_;
    }
    return slot;
}

void ServicePairs::setView(int field, long number, QByteArrayView value)
{
    if (number > bound_ || (!beyond_.isEmpty() && beyond_.contains(keyOf(field, number)))) {
        set(field, number, QString::fromUtf8(value));
        return;
    }
    Slot& slot = slotFor(field, number);
    const uint16_t bit = uint16_t(1u << field);
    if (slot.owned & bit) {
        slot.owned &= uint16_t(~bit);
        owned_.remove(keyOf(field, number));
    }
    slot.at[field] = uint32_t(value.data() - text_.constData());
    slot.size[field] = uint32_t(value.size());
}

void ServicePairs::set(int field, long number, QString value)
{
    const qint64 key = keyOf(field, number);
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
    Slot& slot = slotFor(field, number);
    slot.owned |= uint16_t(1u << field);
    owned_.insert(key, std::move(value));
}

ServicePairs::Value ServicePairs::value(int field, long number) const
{
    Value v;
    if (number >= 1 && size_t(number) <= slots_.size()) {
        const Slot& slot = slots_[size_t(number - 1)];
        const uint16_t bit = uint16_t(1u << field);
        if (slot.present & bit) {
            v.present = true;
            if (slot.owned & bit)
                v.text = &*owned_.constFind(keyOf(field, number));
            else
                v.utf8 = QByteArrayView(text_).sliced(slot.at[field], slot.size[field]);
            return v;
        }
    }
    if (!beyond_.isEmpty()) {
        const auto it = beyond_.constFind(keyOf(field, number));
        if (it != beyond_.cend()) {
            v.present = true;
            v.text = &it.value();
        }
    }
    return v;
}

void ServicePairs::record(long number, Value (&values)[ServiceFieldCount]) const
{
    if (number < 1 || size_t(number) > slots_.size() || !beyond_.isEmpty()) {
        for (int field = 0; field < ServiceFieldCount; ++field)
            values[field] = value(field, number);
        return;
    }
    const Slot& slot = slots_[size_t(number - 1)];
    const char* text = text_.constData();
    // The table is read record after record: the slot of the record after
    // next and the start of the next record's values (its slot fetched by
    // the call before) are fetched into the cache meanwhile.
    if (size_t(number) + 1 < slots_.size()) {
        const char* later = reinterpret_cast<const char*>(&slots_[size_t(number) + 1]);
        __builtin_prefetch(later);
        __builtin_prefetch(later + sizeof(Slot) - 1);
    }
    if (size_t(number) < slots_.size()) {
        const Slot& next = slots_[size_t(number)];
        if (next.present & 1u)
            __builtin_prefetch(text + next.at[ServiceNameField]);
    }
    for (int field = 0; field < ServiceFieldCount; ++field) {
        const uint16_t bit = uint16_t(1u << field);
        Value& v = values[field];
        v = Value();
        if (!(slot.present & bit))
            continue;
        v.present = true;
        if (slot.owned & bit)
            v.text = &*owned_.constFind(keyOf(field, number));
        else
            v.utf8 = QByteArrayView(text + slot.at[field], slot.size[field]);
    }
}

bool ServicePairs::find(int field, long number, QString& value) const
{
    const Value v = this->value(field, number);
    if (!v.present) {
        value.clear();
        return false;
    }
    value = v.toString();
    return true;
}

} // namespace store
