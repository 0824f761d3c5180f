#include "store/core_unlock.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "crypto/core_block.h"
#include "framework/text/encoding.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "store/category_helpers.h"
#include "store/links.h"
#include "store/record_texts.h"
#include "store/service_records.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"

namespace store {

namespace detail {

namespace {

bool isAscii(QByteArrayView bytes)
{
    uchar seen = 0;
    for (const char c : bytes)
        seen |= uchar(c);
    return seen < 0x80;
}

// What fw::valInt32 reads from a text, read from its UTF-8 bytes when they
// are a plain number of up to nine digits (the usual use count).
int32_t countOf(const ServicePairs::Value& v)
{
    const QByteArrayView b = v.utf8;
    if (!v.text && !b.isEmpty() && b.size() <= 9) {
        int32_t n = 0;
        qsizetype i = 0;
        for (; i < b.size() && b[i] >= '0' && b[i] <= '9'; ++i)
            n = n * 10 + (b[i] - '0');
        if (i == b.size())
            return n;
    }
    return fw::valInt32(v.toString());
}

} // namespace

NameSet::NameSet(long expected)
{
    size_t size = 16;
    while (size < size_t(std::max(expected, 0L)) * 2)
        size *= 2;
    table_.assign(size, 0);
    names_.reserve(size_t(std::max(expected, 0L)));
    hashes_.reserve(size_t(std::max(expected, 0L)));
}

size_t NameSet::hashOf(const QString& name)
{
    // ASCII names are folded on the stack as the settings dictionary folds
    // them; any other name through SettingsKey itself.
    constexpr qsizetype kOnStack = 256;
    char16_t folded[kOnStack];
    const qsizetype n = name.size();
    if (n <= kOnStack) {
        const auto* in = reinterpret_cast<const char16_t*>(name.constData());
        bool ascii = true;
        for (qsizetype i = 0; i < n && ascii; ++i) {
            const char16_t c = in[i];
            ascii = c < 0x80;
            folded[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
        }
        if (ascii)
            return qHash(QStringView(folded, n), QHashSeed::globalSeed());
    }
    return qHash(SettingsKey::of(name), QHashSeed::globalSeed());
}

bool NameSet::same(const QString& a, const QString& b)
{
    return SettingsKey::of(a) == SettingsKey::of(b);
}

void NameSet::grow()
{
    std::vector<uint32_t> bigger(table_.size() * 2, 0);
    const size_t mask = bigger.size() - 1;
    for (size_t i = 0; i < names_.size(); ++i) {
        size_t at = hashes_[i] & mask;
        while (bigger[at])
            at = (at + 1) & mask;
        bigger[at] = uint32_t(i + 1);
    }
    table_.swap(bigger);
}

bool NameSet::add(const QString& name)
{
    const size_t hash = hashOf(name);
    const size_t mask = table_.size() - 1;
    size_t at = hash & mask;
    for (; table_[at]; at = (at + 1) & mask) {
        const size_t i = table_[at] - 1;
        if (hashes_[i] == hash && same(names_[i], name))
            return false;
    }
    table_[at] = uint32_t(names_.size() + 1);
    names_.push_back(name);
    hashes_.push_back(hash);
    if (names_.size() * 2 > table_.size())
        grow();
    return true;
}

ServiceRecordReader::ServiceRecordReader(double loadSeconds, long count)
    : loadTime_(fw::format(loadSeconds, u"#"))
    , held_(state().CoreServicePairs.isEmpty() ? nullptr : &state().CoreServicePairs)
    , names_(std::clamp(count, 0L, settingsKeyCount()))
{
    // Every record kept has a name pair of its own, so the number of keys
    // bounds the table whatever count a damaged file gives.
    state().Services.reserve(std::clamp(count, 0L, settingsKeyCount()));
    if (held_)
        return;

    // The keys are asked for in the settings dictionary's folded form (lower
    // case), which it takes without folding them again.
    for (int f = 0; f < FieldCount; ++f) {
        keys_[f] = serviceKeyPrefix(f).toString().toLower();
        prefixSize_[f] = keys_[f].size();
    }
}

bool ServiceRecordReader::find(Field f, long i, QString& value)
{
    IndexedKey::reindex(keys_[f], prefixSize_[f], i);
    return findPrefValue(keys_[f], value);
}

QString ServiceRecordReader::value(Field f, long i)
{
    QString v;
    if (!find(f, i, v))
        state().PrefKeyMissing = true;
    return v;
}

// addCategoryIfNew gives the same name for the same stored text throughout
// a pass (the list only grows), so each text is looked up once.
QString ServiceRecordReader::categoryFor(const QString& stored)
{
    const auto it = categories_.constFind(stored);
    if (it != categories_.cend())
        return it.value();
    const QString kept = addCategoryIfNew(stored, false);
    categories_.insert(stored, kept);
    return kept;
}

QString ServiceRecordReader::categoryFor(const ServicePairs::Value& stored)
{
    if (!stored.present || stored.text)
        return categoryFor(stored.present ? *stored.text : QString());
    const QByteArrayView bytes = stored.utf8;
    if (!lastText_[Category].isNull() && lastBytes_[Category] == bytes)
        return lastText_[Category];
    auto it = categoryOfBytes_.find(bytes);
    if (it == categoryOfBytes_.end())
        it = categoryOfBytes_.emplace(bytes, categoryFor(QString::fromUtf8(bytes))).first;
    lastBytes_[Category] = bytes;
    lastText_[Category] = it->second;
    return it->second;
}

QString ServiceRecordReader::repeatedText(Field f, const ServicePairs::Value& v)
{
    if (v.text)
        return *v.text;
    const QByteArrayView bytes = v.utf8;
    if (!lastText_[f].isNull() && lastBytes_[f] == bytes)
        return lastText_[f];
    auto it = repeated_.find(bytes);
    if (it == repeated_.end())
        it = repeated_.emplace(bytes, QString::fromUtf8(bytes)).first;
    lastBytes_[f] = bytes;
    lastText_[f] = it->second;
    return it->second;
}

ServiceRecordClass ServiceRecordReader::heldRecord(long i)
{
    ServicePairs::Value v[FieldCount];
    for (int f = 0; f < FieldCount; ++f)
        v[f] = held_->value(f, i);
    // A missing pair reads as the empty text and sets PrefKeyMissing, as
    // getPrefValue does; the three optional ones only take their defaults.
    for (const Field f : { Name, Type, Username, Password, Notes, Category, WebAddress, UpdateTime })
        if (!v[f].present)
            state().PrefKeyMissing = true;

    // Short values that repeat are shared from record to record; the rest
    // of the record's texts, in one block. A value beyond ASCII is made
    // text on its own first, which gives its length.
    constexpr qsizetype kRepeatingSize = 32;
    const auto repeats = [&](Field f) { return v[f].present && !v[f].text && v[f].utf8.size() <= kRepeatingSize; };
    const bool sharedType = repeats(Type);
    const bool sharedSubCategory = repeats(SubCategory);
    constexpr Field inBlock[] = { Name, Type, Username, Password, Notes, SubCategory, WebAddress, UpdateTime, LastUseTime };
    QString converted[FieldCount];
    bool blocked[FieldCount] = {};
    qsizetype units = 0;
    int texts = 0;
    for (const Field f : inBlock) {
        if (!v[f].present || v[f].text || (f == Type && sharedType) || (f == SubCategory && sharedSubCategory))
            continue;
        blocked[f] = true;
        ++texts;
        if (isAscii(v[f].utf8)) {
            units += v[f].utf8.size();
        } else {
            converted[f] = QString::fromUtf8(v[f].utf8);
            units += converted[f].size();
        }
    }
    RecordTexts block(units, texts);
    const auto text = [&](Field f) -> QString {
        if (blocked[f])
            return converted[f].isNull() ? block.addAscii(v[f].utf8.data(), v[f].utf8.size())
                                         : block.addCopy(converted[f]);
        return v[f].present ? *v[f].text : QString();
    };

    ServiceRecordClass r;
    r.ServiceName = text(Name);
    r.ServiceType = sharedType ? repeatedText(Type, v[Type]) : text(Type);
    r.ServiceUsername = text(Username);
    r.ServicePassword = text(Password);
    r.ServiceNotes = text(Notes);
    r.ServiceCategory = categoryFor(v[Category]);
    // Read only when present: a missing one takes its default.
    if (v[SubCategory].present)
        r.ServiceSubCategory = sharedSubCategory ? repeatedText(SubCategory, v[SubCategory]) : text(SubCategory);
    r.ServiceWebAddress = text(WebAddress);
    r.ServiceUpdateTime = text(UpdateTime);
    r.ServiceUseCount = v[UseCount].present ? countOf(v[UseCount]) : 0;
    r.ServiceLastUseTime = v[LastUseTime].present ? text(LastUseTime) : QStringLiteral("0");
    return r;
}

ServiceRecordClass ServiceRecordReader::dictionaryRecord(long i)
{
    ServiceRecordClass r;
    r.ServiceName = value(Name, i);
    r.ServiceType = value(Type, i);
    r.ServiceUsername = value(Username, i);
    r.ServicePassword = value(Password, i);
    r.ServiceNotes = value(Notes, i);
    r.ServiceCategory = categoryFor(value(Category, i));
    // Read only when present: a missing one takes its default.
    find(SubCategory, i, r.ServiceSubCategory);
    r.ServiceWebAddress = value(WebAddress, i);
    r.ServiceUpdateTime = value(UpdateTime, i);
    QString text;
    r.ServiceUseCount = find(UseCount, i, text) ? fw::valInt32(text) : 0;
    if (!find(LastUseTime, i, r.ServiceLastUseTime))
        r.ServiceLastUseTime = QStringLiteral("0");
    return r;
}

void ServiceRecordReader::read(long i)
{
    ServiceRecordClass r = held_ ? heldRecord(i) : dictionaryRecord(i);
    // A stamp that begins with a digit other than 0 is not 0 (the usual
    // case, read without parsing the number).
    const QString& stamp = r.ServiceUpdateTime;
    const bool plainlyStamped = !stamp.isEmpty() && stamp[0] >= u'1' && stamp[0] <= u'9';
    if (!plainlyStamped && fw::val(stamp) == 0)
        r.ServiceUpdateTime = loadTime_;

    if (r.ServiceName.isEmpty() || r.ServiceUsername.isEmpty() || r.ServicePassword.isEmpty()
        || !names_.add(r.ServiceName))
        return;
    state().Services.append(std::move(r));
}

} // namespace detail

namespace {

QString percentText(double p)
{
    return QStringLiteral("Loading services ( ") + fw::format(std::floor(p), u"#") + QStringLiteral("% )");
}

} // namespace

bool unlockCoreBlock(const QString& cipherText, const QByteArray& key)
{
    StoreState& s = state();
    Links& w = links();

    s.CategoryNameArray.clear();
    initReservedCategoryNames();

    // Kept as UTF-8: the pairs are cut from the bytes, each value made text
    // on its own.
    const QByteArray text = crypto::decryptCoreBlock(cipherText, key);
    const double loadSeconds = fw::now().totalSeconds();
    s.ServiceDataChanged = false;
    if (text.isEmpty() || (text[0] != 'x' && text[0] != 'X'))
        return s.ServiceDataChanged;
    s.ServiceDataChanged = true;

    loadCoreBlockPairs(text);

    s.MasterPassword = getPrefValue(QStringLiteral("xMasterPasswordx"));
    s.MasterPasswordLast = getPrefValue(QStringLiteral("xMasterPasswordLastx"));
    s.OnlineSyncUsername = getPrefValue(QStringLiteral("xOnlineSyncUsernamex"));
    w.onlineSync->setUsernameField(s.OnlineSyncUsername);
    s.OnlineSyncPassword = getPrefValue(QStringLiteral("xOnlineSyncPasswordx"));
    w.onlineSync->setPasswordField(s.OnlineSyncPassword);
    s.OnlineEncryptSyncPassword = getPrefValue(QStringLiteral("xOnlineEncryptSyncPasswordx"));
    w.onlineSync->setEncryptPasswordField(s.OnlineEncryptSyncPassword);

    s.MasterAnswerArray.clear();
    for (long n = 1; n <= s.MasterQuestionArray.count(); ++n)
        s.MasterAnswerArray.append(getPrefValue(QStringLiteral("xMasterAnswer") + QString::number(n) + u'x'));
    w.recoveryEditor->setQuestionAnswerList(s.MasterQuestionArray, s.MasterAnswerArray);

    UnlockWindowControls& unlock = *w.unlockWindow;
    RecoveryWindowControls& recovery = *w.recoveryWindow;
    unlock.setProgressValue(0);
    unlock.setProgressVisible(true);

    const long count = countTheTextCanHold(fw::valInt32(getPrefValue(QStringLiteral("xServiceCountx"))));
    s.Services.clear();
    detail::ServiceRecordReader reader(loadSeconds, count);
    const int32_t interval = w.shell->isVistaDetected() ? 15 : 6;
    int32_t nextRedraw = 0;
    for (long i = 1; i <= count; ++i) {
        if (fw::ticks() > nextRedraw) {
            nextRedraw = fw::ticks() + interval;
            const double p = double(i - 1) * 100.0 / double(count);
            if (unlock.isVisible())
                unlock.setProgressValue(int(p));
            if (recovery.isVisible())
                recovery.setStatusText(percentText(p));
        }
        reader.read(i);
    }
    if (unlock.isVisible())
        unlock.setProgressValue(unlock.progressMaximum());
    if (recovery.isVisible())
        recovery.setStatusText(percentText(unlock.progressMaximum()));
    return s.ServiceDataChanged;
}

qsizetype prepareMemoryForUnlock(qsizetype coreBlockSize)
{
    static bool prepared = false;
    if (prepared || coreBlockSize <= 0)
        return 0;
    prepared = true;
    // The table in memory takes about 20 times its enciphered Base64 (the
    // texts in UTF-16 with their heads, the records, the pairs held apart,
    // the list's copies).
    const qsizetype bytes = std::min<qsizetype>(coreBlockSize * 20, kUnlockMemoryLimit);
    // Freed memory stays in the heap instead of going back to the system,
    // and the large buffers of the unlock (the block, its plain text) come
    // from it too rather than from fresh mappings.
    mallopt(M_TRIM_THRESHOLD, int(std::min<qsizetype>(bytes * 2, kUnlockMemoryLimit * 2)));
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    constexpr size_t kChunk = 64 * 1024;
    std::vector<void*> chunks;
    chunks.reserve(size_t(bytes) / kChunk + 1);
    for (qsizetype done = 0; done < bytes; done += qsizetype(kChunk)) {
        void* p = std::malloc(kChunk);
        if (!p)
            break;
        std::memset(p, 0, kChunk);
        chunks.push_back(p);
    }
    for (void* p : chunks)
        std::free(p);
    return qsizetype(chunks.size() * kChunk);
}

void loadServicesFromPairs()
{
    const double loadSeconds = fw::now().totalSeconds();
    const long count = countTheTextCanHold(fw::valInt32(getPrefValue(QStringLiteral("xServiceCountx"))));
    state().Services.clear();
    detail::ServiceRecordReader reader(loadSeconds, count);
    for (long i = 1; i <= count; ++i)
        reader.read(i);
}

} // namespace store
