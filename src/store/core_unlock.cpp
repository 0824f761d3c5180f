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
#include "store/service_records.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"

namespace store {

namespace detail {

ServiceRecordReader::ServiceRecordReader(double loadSeconds, long count)
    : loadTime_(fw::format(loadSeconds, u"#"))
    , held_(state().CoreServicePairs.isEmpty() ? nullptr : &state().CoreServicePairs)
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
    if (held_)
        return held_->find(f, i, value);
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

void ServiceRecordReader::read(long i)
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
    // A stamp that begins with a digit other than 0 is not 0 (the usual
    // case, read without parsing the number).
    const QString& stamp = r.ServiceUpdateTime;
    const bool plainlyStamped = !stamp.isEmpty() && stamp[0] >= u'1' && stamp[0] <= u'9';
    if (!plainlyStamped && fw::val(stamp) == 0)
        r.ServiceUpdateTime = loadTime_;

    if (r.ServiceName.isEmpty() || r.ServiceUsername.isEmpty() || r.ServicePassword.isEmpty()
        || names_.hasKey(r.ServiceName))
        return;
    names_.set(r.ServiceName, true);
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
