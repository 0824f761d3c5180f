#include "store/core_unlock.h"

#include <cmath>

#include "crypto/core_block.h"
#include "framework/text/encoding.h"
#include "framework/text/numbers.h"
#include "framework/time/clock.h"
#include "store/category_helpers.h"
#include "store/service_records.h"
#include "store/service_table.h"
#include "store/settings_dictionary.h"
#include "store/store_state.h"
#include "store/links.h"

namespace store {

namespace detail {

ServiceRecordReader::ServiceRecordReader(double loadSeconds)
    : loadTime_(fw::format(loadSeconds, u"#"))
{
    // The keys are asked for in the settings dictionary's folded form (lower
    // case), which it takes without folding them again.
    static const char16_t* const prefixes[FieldCount] = {
        u"xservicename",          u"xservicetypearray",     u"xserviceusername",
        u"xservicepassword",      u"xservicenotes",         u"xservicecategoryarray",
        u"xservicesubcategory",   u"xservicewebaddressarray", u"xserviceupdatetimearray",
        u"xserviceusecount",      u"xservicelastusetime",
    };
    for (int f = 0; f < FieldCount; ++f) {
        keys_[f] = QString::fromUtf16(prefixes[f]);
        prefixSize_[f] = keys_[f].size();
    }
}

const QString& ServiceRecordReader::key(Field f, long i)
{
    IndexedKey::reindex(keys_[f], prefixSize_[f], i);
    return keys_[f];
}

QString ServiceRecordReader::value(Field f, long i)
{
    return getPrefValue(key(f, i));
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
    const QString name = value(Name, i);
    const QString type = value(Type, i);
    const QString username = value(Username, i);
    const QString password = value(Password, i);
    const QString notes = value(Notes, i);
    const QString category = categoryFor(value(Category, i));
    // Read only when present: a missing one takes its default.
    QString subCategory;
    findPrefValue(key(SubCategory, i), subCategory);
    const QString webAddress = value(WebAddress, i);
    QString updateTime = value(UpdateTime, i);
    QString text;
    const int32_t useCount = findPrefValue(key(UseCount, i), text) ? fw::valInt32(text) : 0;
    QString lastUse;
    if (!findPrefValue(key(LastUseTime, i), lastUse))
        lastUse = QStringLiteral("0");
    if (fw::val(updateTime) == 0)
        updateTime = loadTime_;

    if (name.isEmpty() || username.isEmpty() || password.isEmpty() || names_.hasKey(name))
        return;
    names_.set(name, true);
    StoreState& s = state();
    s.ServiceNameArray.append(name);
    s.ServiceTypeArray.append(type);
    s.ServiceUsernameArray.append(username);
    s.ServicePasswordArray.append(password);
    s.ServiceNotesArray.append(notes);
    s.ServiceCategoryArray.append(category);
    s.ServiceSubCategoryArray.append(subCategory);
    s.ServiceWebAddressArray.append(webAddress);
    s.ServiceUpdateTimeArray.append(updateTime);
    s.ServiceUseCountArray.append(useCount);
    s.ServiceLastUseTimeArray.append(lastUse);
}

} // namespace detail

namespace {

QString percentText(double p)
{
    return QStringLiteral("Loading services ( ") + fw::format(std::floor(p), u"#")
           + QStringLiteral("% )");
}

} // namespace

bool unlockCoreBlock(const QString& cipherText, const QByteArray& key)
{
    StoreState& s = state();
    Links& w = links();

    s.CategoryNameArray.clear();
    initReservedCategoryNames();

    const QString text = fw::markUtf8(crypto::decryptCoreBlock(cipherText, key));
    const double loadSeconds = fw::now().totalSeconds();
    s.ServiceDataChanged = false;
    if (text.isEmpty() || (text[0] != u'x' && text[0] != u'X'))
        return s.ServiceDataChanged;
    s.ServiceDataChanged = true;

    loadMasterNameValuePairs(text, PairsLoad::AddCoreBlock);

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
        s.MasterAnswerArray.append(
            getPrefValue(QStringLiteral("xMasterAnswer") + QString::number(n) + u'x'));
    w.recoveryEditor->setQuestionAnswerList(s.MasterQuestionArray, s.MasterAnswerArray);

    UnlockWindowControls& unlock = *w.unlockWindow;
    RecoveryWindowControls& recovery = *w.recoveryWindow;
    unlock.setProgressValue(0);
    unlock.setProgressVisible(true);

    const int32_t count = fw::valInt32(getPrefValue(QStringLiteral("xServiceCountx")));
    clearServiceArrays();
    detail::ServiceRecordReader reader(loadSeconds);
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

void loadServicesFromPairs()
{
    const double loadSeconds = fw::now().totalSeconds();
    const int32_t count = fw::valInt32(getPrefValue(QStringLiteral("xServiceCountx")));
    clearServiceArrays();
    detail::ServiceRecordReader reader(loadSeconds);
    for (long i = 1; i <= count; ++i)
        reader.read(i);
}

} // namespace store
