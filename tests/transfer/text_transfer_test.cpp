#include "text_transfer_test.h"

#include <QFile>

#include "store/data_text_writer.h"
#include "store/store_state.h"
#include "support/service_records.h"

namespace transfertest {

transfer::FieldRow requiredRow(const QString& text)
{
    return { text, false, false };
}

transfer::FieldRow optionalRow(const QString& text, bool checked)
{
    return { text, true, checked };
}

QByteArray fixtureBytes(const QString& name)
{
    QFile f(QStringLiteral(QUENDREL_FIXTURES_DIR "/") + name);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

QByteArray utf16Bytes(const QString& text, bool littleEndian)
{
    QByteArray out;
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out.append(littleEndian ? low : high).append(littleEndian ? high : low);
    }
    return out;
}

void holdGoldenTable()
{
    using testenv::serviceRecord;
    store::StoreState& s = store::state();
    s.CategoryNameArray = store::TextArray { "Work", "Finance", "Unsorted" };
    s.Services.clear();
    const QString up = "Username/Password";
    s.Services.append(serviceRecord("Bank", up, "alice", "pw1", "line1\tline2", "Finance", "Online/Home",
                                    "https://bank.example", "3800000000", 5, "3800000100"));
    s.Services.append(serviceRecord("Old Mail", up, "O", "O", "", "Deleted", "", "", "-3800000200", 0, ""));
    s.Services.append(serviceRecord("Mail", up, "bob\tsmith", "NoPassword", "", "Work", "", "", "3700000000", 0, ""));
    s.Services.append(serviceRecord(QString("Shop") + QChar(1), up, "NoUsername", "p", "a\tb\tc", "unsorted", "",
                                    "http://shop.example", "", 0, ""));
    s.Services.append(serviceRecord("Card", "Account No/PIN", "carol", "1234567890123456", "pin\t", "Finance", "", "",
                                    "3900000000", 0, ""));
    s.Services.append(serviceRecord("Twenty-char-name-abc", up, "sixteen-chars-16", "short", "", "Work", "",
                                    "http://t.example", "3600000000", 0, ""));
    s.Services.append(
        serviceRecord("A name of twenty-five chr", up, "u", "p", "note only", "Work", "", "", "3600000001", 0, ""));
    s.Services.append(serviceRecord("", up, "u", "p", "", "Work", "", "w", "3600000002", 0, ""));
}

QString dataText()
{
    return store::buildServiceDataText({}, store::state().MasterPassword);
}

} // namespace transfertest
