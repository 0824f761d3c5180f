#pragma once

#include <QString>

#include <cstdint>

#include "framework/text/dictionary.h"

// The settings of another data text (an encrypted data export or the data
// inside a distribution text), read without touching the open account: its
// "key value" lines, and the lines of its core block when the block opens
// under the given password.
namespace transfer {

struct DataTextPairs {
    fw::Dictionary<QString> pairs;
    // The core block ("xCoreVaultx") opened under the password.
    bool coreOpened = false;
    // Keys that contain "xServiceName", head and core block together.
    int32_t serviceNameKeys = 0;

    // The value of a key, the empty text when it is missing.
    QString value(const QString& key) const { return pairs.value(key, QString()); }
    // The text was made under this password: its core block opened and holds
    // it as "xMasterPasswordx", letter for letter.
    bool madeUnder(const QString& password) const;
};

// Lines are split at CR; a line's key is the text before its first blank,
// and a later line with a key replaces an earlier one. Linear in the text.
DataTextPairs readDataTextPairs(const QString& dataText, const QString& password);

} // namespace transfer
