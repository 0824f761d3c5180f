#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <unordered_map>
#include <vector>

#include "framework/text/dictionary.h"
#include "store/indexed_key.h"
#include "store/store_state.h"

namespace store::detail {

// The names kept in one pass, compared ignoring letter case as the settings
// dictionary compares keys (SettingsKey), without a folded copy of each
// ASCII name: an open-addressed table of the names, hashed with Qt's seeded
// hash so that no file's names can make it slow.
class NameSet {
public:
    explicit NameSet(long expected);
    // The hash of a name, the same for names equal ignoring case; from its
    // text or its UTF-8 bytes.
    static size_t hashOf(const QString& name);
    static size_t hashOf(QByteArrayView utf8);
    // Brings the place of a hash into the cache ahead of add().
    void expect(size_t hash) const;
    // Adds the name of that hash unless one equal to it ignoring case is
    // in; false when one was.
    bool add(const QString& name, size_t hash);

private:
    static size_t hashOfAscii(const char16_t* units, qsizetype n);
    static bool same(const QString& a, const QString& b);
    void grow();

    std::vector<QString> names_;
    // The high half of each name's hash above its index + 1 in names_; 0
    // for a free place.
    std::vector<uint64_t> table_;
};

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
    // Fills the (empty) record from its held service pairs of an opened
    // core block: its texts made from the views in one allocation.
    void readHeld(const ServicePairs::Value (&v)[FieldCount], ServiceRecordClass& r);
    // The same from the settings dictionary, pair by pair.
    void readFromDictionary(long i, ServiceRecordClass& r);
    // The pair of record i in the settings dictionary.
    bool find(Field f, long i, QString& value);
    // The same; a missing pair sets PrefKeyMissing, as getPrefValue does.
    QString value(Field f, long i);
    QString categoryFor(const QString& stored);
    QString categoryFor(const ServicePairs::Value& stored);
    // A short value that repeats from record to record (a type, a
    // subcategory), made text once per distinct value.
    QString repeatedText(Field f, const ServicePairs::Value& v);

    QString loadTime_;
    const ServicePairs* held_;
    NameSet names_;
    // One key per field, in the dictionary's folded form; only the index
    // changes from record to record.
    QString keys_[FieldCount];
    qsizetype prefixSize_[FieldCount];
    // Stored category text to the category name to keep, for this pass.
    QHash<QString, QString> categories_;

    // The same for the views of the held text, which stays for the pass.
    struct ViewHash {
        size_t operator()(QByteArrayView v) const { return qHash(v); }
    };
    std::unordered_map<QByteArrayView, QString, ViewHash> categoryOfBytes_;
    std::unordered_map<QByteArrayView, QString, ViewHash> repeated_;
    // The last value met of each repeating field, which the next record
    // most often holds again.
    QByteArrayView lastBytes_[FieldCount];
    const QString* lastText_[FieldCount] = {};
};

} // namespace store::detail
