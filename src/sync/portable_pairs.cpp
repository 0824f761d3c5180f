#include "sync/portable_pairs.h"

#include <array>

#include "framework/exceptions.h"
#include "framework/text/numbers.h"
#include "store/service_pairs.h"
#include "store/settings_dictionary.h"

namespace portable {

namespace {

// The store's field of each of the merge's fields.
constexpr std::array<store::ServiceField, RecordFieldCount> kStoreFields = {
    store::ServiceNameField,       store::ServiceCategoryField,    store::ServiceSubCategoryField,
    store::ServiceUsernameField,   store::ServicePasswordField,    store::ServiceTypeField,
    store::ServiceWebAddressField, store::ServiceUpdateTimeField,  store::ServiceNotesField,
    store::ServiceUseCountField,   store::ServiceLastUseTimeField,
};

std::array<QString, RecordFieldCount> recordValues(const store::ServiceRecordClass& r)
{
    return { r.ServiceName,        r.ServiceCategory,
             r.ServiceSubCategory, r.ServiceUsername,
             r.ServicePassword,    r.ServiceType,
             r.ServiceWebAddress,  r.ServiceUpdateTime,
             r.ServiceNotes,       fw::format(double(r.ServiceUseCount), u"#"),
             r.ServiceLastUseTime };
}

} // namespace

const QString& serviceCountKey()
{
    static const QString key = QStringLiteral("xServiceCountx");
    return key;
}

QString recordKey(int field, long number)
{
    return store::serviceKeyPrefix(kStoreFields.at(size_t(field))).toString() + QString::number(qlonglong(number))
           + u'x';
}

void storePair(PairDictionary* pairs, const QString& key, const QString& value)
{
    if (!pairs)
        throw fw::NilObjectException();
    pairs->set(key, value);
}

void storeMasterPair(const QString& key, const QString& value)
{
    store::settingsPairs();
    store::state().MasterNameValuePairs.set(key, value);
}

store::SettingsDictionary<QString> copyOfPairs(const PairDictionary* source)
{
    if (!source)
        throw fw::NilObjectException();
    store::SettingsDictionary<QString> copy;
    for (const auto& [key, value] : *source)
        copy.set(key, value);
    return copy;
}

void replaceServiceRecords(PairDictionary& pairs, const store::ServiceTable& services)
{
    // The old records run from 1 to the first number without a name; that
    // number's other keys go as well.
    long last = 1;
    while (pairs.hasKey(recordKey(RecordName, last)))
        ++last;

    // One pass keeps every other entry in its order; removing the keys one
    // by one would move the rest of the dictionary for each of them.
    PairDictionary kept;
    for (const auto& [key, value] : pairs) {
        long number = 0;
        if (store::serviceFieldOfKey(key, number) >= 0 && number >= 1 && number <= last)
            continue;
        kept.set(key, value);
    }
    pairs = std::move(kept);

    for (long i = 0; i < services.count(); ++i) {
        const auto values = recordValues(services.at(i));
        for (int field = 0; field < RecordFieldCount; ++field)
            pairs.set(recordKey(field, i + 1), values.at(size_t(field)));
    }
    pairs.set(serviceCountKey(), fw::format(double(services.count()), u"#"));
}

} // namespace portable
