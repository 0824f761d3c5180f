#pragma once

#include <QByteArray>
#include <QString>

#include "framework/text/dictionary.h"

// Central-server commands: a table of tagged fields, written as tagged text
// and sealed in the envelope that both directions use: the compressed form,
// 31 CR, AES-256-CBC under the command key, Base64 with "+" -> "-" and
// "/" -> ".".
namespace server {

using FieldTable = fw::Dictionary<QString>;

// Command codes with fields.
enum QNSCommandCode : int {
    kQNSValidate = 0,
    kQNSUserLogin = 1,
    kQNSReadData = 5,
    kQNSWriteData = 6,
    kQNSPing = 9,
};

// The name of a command code ("QNServerValidate", ...); empty for a code
// without a name.
QString qnsCommandName(int code);

// The envelope text of the command with that code; empty for a code without
// fields. The login command carries the settings window's fields (the
// stored settings take them only when the server confirms the
// registration); the write command sets DistributionPassword to the
// built-in distribution password.
// A write whose service data cannot be made gives the empty text (nothing
// to upload), as does a command that cannot be sealed.
QString buildQNSCommand(int code);

// The fields of a command (before sealing), in the order they are added.
FieldTable buildQNSCommandFields(int code);

// One element per entry, in the table's order.
QString dictionaryToTaggedText(const FieldTable& table);

// Outbound envelope of a tagged text; empty when it cannot be sealed.
QString encryptQNSCommand(const QString& text);
// Inbound: the tagged text of an envelope; empty when it cannot be opened.
QString decryptQNSCommand(const QString& text);

// The 32-byte command key, and the envelope's fixed IV.
QByteArray buildQNSCommandKey();
QByteArray qnsCommandIv();

// builtInDistributionPassword: the distribution password of the data that
// travels through the central server.
QString builtInDistributionPassword();

} // namespace server
