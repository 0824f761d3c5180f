#pragma once

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace store {

// The numbered keys of a service record in a data text: "xServiceName" n
// "x" and ten more, in the order the writer puts them.
enum ServiceField : int8_t {
    ServiceNameField,
    ServiceTypeField,
    ServiceUsernameField,
    ServicePasswordField,
    ServiceNotesField,
    ServiceCategoryField,
    ServiceSubCategoryField,
    ServiceWebAddressField,
    ServiceUpdateTimeField,
    ServiceUseCountField,
    ServiceLastUseTimeField,
    ServiceFieldCount
};

// The key prefix of a field as the writer spells it ("xServiceName").
QStringView serviceKeyPrefix(int field);

// The field and record number of a service key, letter case ignored as the
// settings dictionary ignores it; the number is plain decimal from 1, as
// the writer writes it ("xServiceName01x" and "xServiceName0x" are other
// keys, which no reader asks for). -1 for every other key.
int serviceFieldOfKey(QStringView key, long& number);
// The same for a key in UTF-8.
int serviceFieldOfKey(QByteArrayView utf8Key, long& number);

// The service key a text most likely holds next, as the writer orders them:
// the next field of the same record, or the first field of the next record.
// A key is checked against it with a few word comparisons instead of being
// read.
class NextServiceKey {
public:
    // The field of the key, and its number, when it is the one expected;
    // otherwise -1.
    int match(QByteArrayView key, long& number) const;
    // Field `field` of record `number` was read: expects what follows it.
    void follow(int field, long number);

private:
    int field_ = ServiceNameField;
    long number_ = 1;
    char digits_[24] = { '1' };
    qsizetype digitCount_ = 1;
};

// The service pairs of opened core blocks, held by record number instead of
// in the settings dictionary: a data file of 10,000 services has 110,000 of
// them, and hashing each into the dictionary only to read it back by key was
// most of an unlock. A pair of a block is a view of the block's deciphered
// text (UTF-8), which is held with them: no text is made of a value until it
// is asked for, and the service table is read from the views. Setting a key
// again replaces its value, as in the dictionary. Keys numbered beyond what
// any count can reach (which only a damaged or forged text holds) are kept
// in a hash instead, so that a table indexed by number stays proportional to
// the text.
class ServicePairs {
public:
    // A pair's value: bytes of the held text, or a text of its own (a
    // service key of a data file, a key beyond the table).
    struct Value {
        QByteArrayView utf8;
        const QString* text = nullptr;
        bool present = false;

        // The value as a text.
        QString toString() const { return text ? *text : QString::fromUtf8(utf8); }
    };

    // Room for record numbers up to `bound` more than held now (the pairs a
    // text can add at most).
    void allowMore(long bound) { bound_ = long(slots_.size()) + bound; }
    // Room made at once for records numbered up to `n` (within the bound),
    // so that filling them moves none.
    void expectRecords(long n);

    // Holds the deciphered text that the views set next lie in. The values
    // still viewed in an earlier text become texts of their own first.
    void holdText(const QByteArray& utf8);
    const QByteArray& heldText() const { return text_; }

    // A value that lies in the held text.
    void setView(int field, long number, QByteArrayView value);
    // A value of its own.
    void set(int field, long number, QString value);

    Value value(int field, long number) const;
    // The values of all fields of record `number` at once.
    void record(long number, Value (&values)[ServiceFieldCount]) const;
    bool find(int field, long number, QString& value) const;

    // Distinct keys held.
    long keyCount() const { return keys_; }
    bool isEmpty() const { return keys_ == 0; }
    void clear() { *this = ServicePairs(); }

    // Calls f(key, value) for every pair: record by record, each record's
    // fields in the writer's order.
    template <class F>
    void forEach(F&& f) const;

private:
    // Where each field's value lies in the held text; a field whose bit is
    // set in `owned` has a text of its own in owned_ instead.
    struct Slot {
        uint32_t at[ServiceFieldCount];
        uint32_t size[ServiceFieldCount];
        uint16_t present = 0;
        uint16_t owned = 0;
    };
    static qint64 keyOf(int field, long number) { return qint64(number) * ServiceFieldCount + field; }
    // The slot of a number within the bound, made when new; the key counted.
    Slot& slotFor(int field, long number);

    std::vector<Slot> slots_;
    QByteArray text_;
    long bound_ = 0;
    long keys_ = 0;
    QHash<qint64, QString> owned_;
    QHash<qint64, QString> beyond_;
};

template <class F>
void ServicePairs::forEach(F&& f) const
{
    QString key;
    for (size_t i = 0; i < slots_.size(); ++i) {
        const long number = long(i + 1);
        for (int field = 0; field < ServiceFieldCount; ++field) {
            if (!(slots_[i].present & (1u << field)))
                continue;
            key = serviceKeyPrefix(field).toString() + QString::number(qlonglong(number)) + u'x';
            f(key, value(field, number).toString());
        }
    }
    for (auto it = beyond_.cbegin(); it != beyond_.cend(); ++it) {
        key = serviceKeyPrefix(int(it.key() % ServiceFieldCount)).toString()
              + QString::number(qlonglong(it.key() / ServiceFieldCount)) + u'x';
        f(key, it.value());
    }
}

} // namespace store
