/*
 * Builds and prints service records for tests. The two builders name each field they set, and
 * withDefaults fills the gaps of a sparse record from a fuller one.
 */
#include "support/service_records.h"

namespace store {

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the record's own
// namespace.
void PrintTo(const ServiceRecordClass& r, std::ostream* os)
{
    *os << '{' << r.ServiceName.toStdString() << '|' << r.ServiceType.toStdString() << '|'
        << r.ServiceUsername.toStdString() << '|' << r.ServicePassword.toStdString() << '|'
        << r.ServiceNotes.toStdString() << '|' << r.ServiceCategory.toStdString() << '|'
        << r.ServiceSubCategory.toStdString() << '|' << r.ServiceWebAddress.toStdString() << '|'
        << r.ServiceUpdateTime.toStdString() << '|' << r.ServiceUseCount << '|' << r.ServiceLastUseTime.toStdString()
        << '}';
}

} // namespace store

namespace testenv {

store::ServiceRecordClass withDefaults(store::ServiceRecordClass r, const store::ServiceRecordClass& defaults)
{
    using Record = store::ServiceRecordClass;
    // Walks the text fields through member pointers; a text field missing from this list would
    // never get its default. Given notes "" and no username, the record keeps its empty notes and
    // takes the default username, since only a null QString is replaced.
    for (QString Record::*field :
         { &Record::ServiceName, &Record::ServiceCategory, &Record::ServiceLastUseTime, &Record::ServiceNotes,
           &Record::ServicePassword, &Record::ServiceSubCategory, &Record::ServiceType, &Record::ServiceUpdateTime,
           &Record::ServiceUsername, &Record::ServiceWebAddress })
        if ((r.*field).isNull())
            r.*field = defaults.*field;
    return r;
}

store::ServiceRecordClass plainService(const QString& name, const QString& username, const QString& password)
{
    // Designated initializers must follow the order in which the struct declares its members, not
    // that of the parameters. Notes, subcategory, web address and use count are not named, so they
    // keep the struct's own initial values.
    return { .ServiceName = name,
             .ServiceCategory = QStringLiteral("Unsorted"),
             .ServiceLastUseTime = QStringLiteral("0"),
             .ServicePassword = password,
             .ServiceType = QStringLiteral("Username/Password"),
             .ServiceUpdateTime = QStringLiteral("3800000000"),
             .ServiceUsername = username };
}

store::ServiceRecordClass serviceRecord(const QString& name, const QString& type, const QString& username,
                                        const QString& password, const QString& notes, const QString& category,
                                        const QString& subCategory, const QString& webAddress,
                                        const QString& updateTime, int32_t useCount, const QString& lastUseTime)
{
    // Ten of the eleven parameters are QStrings, so the compiler can't notice two swapped
    // arguments at a call.
    return { .ServiceName = name,
             .ServiceCategory = category,
             .ServiceLastUseTime = lastUseTime,
             .ServiceNotes = notes,
             .ServicePassword = password,
             .ServiceSubCategory = subCategory,
             .ServiceType = type,
             .ServiceUpdateTime = updateTime,
             .ServiceUseCount = useCount,
             .ServiceUsername = username,
             .ServiceWebAddress = webAddress };
}

} // namespace testenv
