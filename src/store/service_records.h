#pragma once

#include <QHash>
#include <QString>

#include "framework/text/dictionary.h"
#include "store/indexed_key.h"
#include "store/store_state.h"

namespace store::detail {

// Reads numbered service records (held apart or in the settings dictionary) into the
// service table by the load rules: a record without name, user name or
// password, or with a name already loaded in this pass, is dropped; its
// category still enters the category list. An update time that reads as 0
// becomes the pass's load time.
class ServiceRecordReader {
public:
    // `loadSeconds`: the load's current time in whole seconds; `count`: the
    // number of records the pass reads, for which the table makes room.
    ServiceRecordReader(double loadSeconds, long count);

    // Reads record i (keys "xServiceName" i "x" and so on).
    void read(long i);

private:
    enum Field {
        Name = ServiceNameField,
        Type = ServiceTypeField,
        Username = ServiceUsernameField,
        Password = ServicePasswordField,
        Notes = ServiceNotesField,
        Category = ServiceCategoryField,
        SubCategory = ServiceSubCategoryField,
        WebAddress = ServiceWebAddressField,
        UpdateTime = ServiceUpdateTimeField,
        UseCount = ServiceUseCountField,
        LastUseTime = ServiceLastUseTimeField,
        FieldCount = ServiceFieldCount
    };
    // The pair of record i: from the held service pairs of an opened core
    // block, or else from the settings dictionary.
    bool find(Field f, long i, QString& value);
    // The same; a missing pair sets PrefKeyMissing, as getPrefValue does.
    QString value(Field f, long i);
    QString categoryFor(const QString& stored);

    QString loadTime_;
    const ServicePairs* held_;
    SettingsDictionary<bool> names_;
    // One key per field, in the dictionary's folded form; only the index
    // changes from record to record.
    QString keys_[FieldCount];
    qsizetype prefixSize_[FieldCount];
    // Stored category text to the category name to keep, for this pass.
    QHash<QString, QString> categories_;
};

} // namespace store::detail
