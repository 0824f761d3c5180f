#pragma once

// Shared pieces of the data-cryptography tests: a table of texts every
// scheme must carry unchanged, and a fixture that starts from a clean store
// and counts the messages the error reporter showed.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <vector>

#include "store/store_state.h"
#include "support/fakes_core.h"

namespace cryptotest {

struct NamedText {
    const char* name;
    QByteArray bytes;
};

inline std::vector<NamedText> roundTripTexts()
{
    QByteArray binary;
    for (int i = 0; i < 256; ++i)
        binary += char(i);
    QByteArray megabyte;
    megabyte.reserve(1 << 20);
    for (int i = 0; megabyte.size() < (1 << 20); ++i)
        megabyte += "xServiceName" + QByteArray::number(i) + "x Service " + QByteArray::number(i * 7919) + '\r';
    megabyte.truncate(1 << 20);
    return {
        { "empty", QByteArray() },
        { "one byte", QByteArray("x") },
        { "multi-line with CR", QByteArray("xVersionx 2.0\rxMainWindowHorix 100\rxServiceNotes1x a\tb\r") },
        { "non-ASCII", QString::fromUtf8("xServiceName1x Caf\u00e9 \u65e5\u672c \U0001F511\r").toUtf8() },
        { "all byte values", binary },
        { "1 MB", megabyte },
    };
}

class CryptoTest : public ::testing::Test {
protected:
    void SetUp() override { store::resetState(); }
    void TearDown() override { store::resetState(); }

    // Messages the error reporter showed during this test.
    static QStringList reported() { return testenv::fakeMessageBox().texts(); }
};

} // namespace cryptotest
