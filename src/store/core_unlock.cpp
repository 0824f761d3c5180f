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

// What fw::valInt32 reads from a text, read from its UTF-8 bytes when they
// are a plain number of up to nine digits (the usual use count).
int32_t useCountOf(const ServicePairs::Value& v)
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
    const size_t n = size_t(std::max(expected, 0L));
    size_t size = 16;
    while (size < n * 2)
        size *= 2;
    table_.assign(size, 0);
    names_.reserve(n);
}

size_t NameSet::hashOfAscii(const char16_t* units, qsizetype n)
{
    // Folded as the settings dictionary folds ASCII (A to Z lowered), and
    // hashed as bytes.
    constexpr qsizetype kOnStack = 256;
    char folded[kOnStack];
    if (n > kOnStack)
        return hashOf(QString(reinterpret_cast<const QChar*>(units), n));
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = units[i];
        folded[i] = char(c + (unsigned(c - u'A') < 26u ? (u'a' - u'A') : 0));
    }
    return qHash(QByteArrayView(folded, n), QHashSeed::globalSeed());
}

size_t NameSet::hashOf(QByteArrayView utf8)
{
    constexpr qsizetype kOnStack = 256;
    char folded[kOnStack];
    const qsizetype n = utf8.size();
    uchar seen = 0;
    for (qsizetype i = 0; i < n && i < kOnStack; ++i) {
        const char c = utf8[i];
        seen |= uchar(c);
        folded[i] = char(c + (unsigned(c - 'A') < 26u ? ('a' - 'A') : 0));
    }
    if (n <= kOnStack && seen < 0x80)
        return qHash(QByteArrayView(folded, n), QHashSeed::globalSeed());
    return hashOf(QString::fromUtf8(utf8));
}

size_t NameSet::hashOf(const QString& name)
{
    const auto* units = reinterpret_cast<const char16_t*>(name.constData());
    const qsizetype n = name.size();
    char16_t seen = 0;
    for (qsizetype i = 0; i < n; ++i)
        seen |= units[i];
    if (seen < 0x80 && n <= 256)
        return hashOfAscii(units, n);
    // Any other name folded by SettingsKey itself: what folds to ASCII is
    // hashed as ASCII is, so that names the dictionary takes for the same
    // get the same hash.
    const QString folded = SettingsKey::of(name);
    const auto* f = reinterpret_cast<const char16_t*>(folded.constData());
    seen = 0;
    for (qsizetype i = 0; i < folded.size(); ++i)
        seen |= f[i];
    if (seen < 0x80 && folded.size() <= 256)
        return hashOfAscii(f, folded.size());
    return qHash(folded, QHashSeed::globalSeed());
}

void NameSet::expect(size_t hash) const
{
    __builtin_prefetch(&table_[size_t(hash >> 32) & (table_.size() - 1)]);
}

bool NameSet::same(const QString& a, const QString& b)
{
    return SettingsKey::of(a) == SettingsKey::of(b);
}

void NameSet::grow()
{
    std::vector<uint64_t> bigger(table_.size() * 2, 0);
    const size_t mask = bigger.size() - 1;
    for (const uint64_t entry : table_) {
        if (!entry)
            continue;
        size_t at = size_t(entry >> 32) & mask;
        while (bigger[at])
            at = (at + 1) & mask;
        bigger[at] = entry;
    }
    table_.swap(bigger);
}

bool NameSet::add(const QString& name, size_t hash)
{
    // Each entry: the hash's high half, then the name's index + 1.
    const uint64_t mark = uint64_t(hash) & 0xffffffff00000000u;
    const size_t mask = table_.size() - 1;
    size_t at = size_t(hash >> 32) & mask;
    for (; table_[at]; at = (at + 1) & mask) {
        const uint64_t entry = table_[at];
        if ((entry & 0xffffffff00000000u) == mark && same(names_[size_t(uint32_t(entry)) - 1], name))
            return false;
    }
    names_.push_back(name);
    table_[at] = mark | uint64_t(names_.size());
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
    if (lastText_[Category] && lastBytes_[Category] == bytes)
        return *lastText_[Category];
    auto it = categoryOfBytes_.find(bytes);
    if (it == categoryOfBytes_.end())
        it = categoryOfBytes_.emplace(bytes, categoryFor(QString::fromUtf8(bytes))).first;
    lastBytes_[Category] = bytes;
    lastText_[Category] = &it->second;
    return it->second;
}

QString ServiceRecordReader::repeatedText(Field f, const ServicePairs::Value& v)
{
    if (v.text)
        return *v.text;
    const QByteArrayView bytes = v.utf8;
    if (lastText_[f] && lastBytes_[f] == bytes)
        return *lastText_[f];
    auto it = repeated_.find(bytes);
    if (it == repeated_.end())
        it = repeated_.emplace(bytes, QString::fromUtf8(bytes)).first;
    lastBytes_[f] = bytes;
    lastText_[f] = &it->second;
    return it->second;
}

void ServiceRecordReader::readHeld(const ServicePairs::Value (&v)[FieldCount], ServiceRecordClass& r)
{
    // A missing pair reads as the empty text and sets PrefKeyMissing, as
    // getPrefValue does; the three optional ones only take their defaults.
    for (const Field f : { Name, Type, Username, Password, Notes, Category, WebAddress, UpdateTime })
        if (!v[f].present)
            state().PrefKeyMissing = true;

    // Short values that repeat are shared from record to record; the rest
    // of the record's texts, in one block.
    constexpr qsizetype kRepeatingSize = 32;
    const auto repeats = [&](Field f) { return v[f].present && !v[f].text && v[f].utf8.size() <= kRepeatingSize; };
    const bool sharedType = repeats(Type);
    const bool sharedSubCategory = repeats(SubCategory);
    bool blocked[FieldCount] = {};
    qsizetype units = 0;
    int texts = 0;
    for (const Field f : { Name, Type, Username, Password, Notes, SubCategory, WebAddress, UpdateTime, LastUseTime }) {
        if (!v[f].present || v[f].text || (f == Type && sharedType) || (f == SubCategory && sharedSubCategory))
            continue;
        blocked[f] = true;
        ++texts;
        units += v[f].utf8.size();
    }
    RecordTexts block(units, texts);
    const auto text = [&](Field f) -> QString {
        if (blocked[f])
            return block.addUtf8(v[f].utf8);
        return v[f].present ? *v[f].text : QString();
    };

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
    r.ServiceUseCount = v[UseCount].present ? useCountOf(v[UseCount]) : 0;
    r.ServiceLastUseTime = v[LastUseTime].present ? text(LastUseTime) : QStringLiteral("0");
}

void ServiceRecordReader::readFromDictionary(long i, ServiceRecordClass& r)
{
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
}

void ServiceRecordReader::read(long i)
{
    // The name's place in the name set is looked up while the record is
    // made: from its bytes when they are held, else from the text.
    ServicePairs::Value held[FieldCount];
    size_t nameHash = 0;
    bool hashed = false;
    if (held_) {
        held_->record(i, held);
        const ServicePairs::Value& name = held[Name];
        if (name.present && !name.text) {
            nameHash = NameSet::hashOf(name.utf8);
            hashed = true;
            names_.expect(nameHash);
        }
    }
    // The record is made in its place at the end of the table, and taken
    // out again when it is dropped (or its reading fails half-way).
    ServiceTable& table = state().Services;
    ServiceRecordClass& r = table.appendEmpty();
    bool kept = false;
    try {
        if (held_)
            readHeld(held, r);
        else
            readFromDictionary(i, r);
        // A stamp that begins with a digit other than 0 is not 0 (the usual
        // case, read without parsing the number).
        const QString& stamp = r.ServiceUpdateTime;
        const bool plainlyStamped = !stamp.isEmpty() && stamp[0] >= u'1' && stamp[0] <= u'9';
        if (!plainlyStamped && fw::val(stamp) == 0)
            r.ServiceUpdateTime = loadTime_;
        kept = !r.ServiceName.isEmpty() && !r.ServiceUsername.isEmpty() && !r.ServicePassword.isEmpty()
               && names_.add(r.ServiceName, hashed ? nameHash : NameSet::hashOf(r.ServiceName));
    } catch (...) {
        table.removeLast();
        throw;
    }
    if (!kept)
        table.removeLast();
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
        return false;

    // The load lets timers, sockets and posted calls run between its steps
    // (a signal, the session manager's question, a job): until the table and
    // the master data are whole, nothing of them is the user's data to save,
    // and a save asked meanwhile leaves the file as it is.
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
    s.ServiceDataChanged = true;
    return true;
}

qsizetype prepareMemoryForUnlock(qsizetype coreBlockSize)
{
    static bool prepared = false;
    if (prepared || coreBlockSize <= 0)
        return 0;
    prepared = true;
    const qsizetype bytes = std::min<qsizetype>(tableBytesFor(coreBlockSize), kUnlockMemoryLimit);
    // The large buffers of the unlock (the block, its plain text) come from
    // the heap as well.
    keepFreedMemoryFor(bytes);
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

void keepFreedMemoryFor(qsizetype tableBytes)
{
    static qsizetype kept = 0;
    const qsizetype trim = std::min<qsizetype>(std::max<qsizetype>(tableBytes, 0) * 2, kUnlockMemoryLimit * 2);
    if (trim <= kept)
        return;
    kept = trim;
    mallopt(M_TRIM_THRESHOLD, int(trim));
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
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
