#pragma once

// The recovery clue and its hexadecimal helpers. The clue is the
// master-password digest masked with a digest of the recovery answers; the
// right answers unmask the digest, which opens the core block without the
// password.

#include <QByteArray>
#include <QString>

#include "framework/text/array.h"

namespace store {

// Two uppercase hexadecimal digits per byte, high half first.
QString textToHex(const QByteArray& bytes);

// The bytes spelt by hexadecimal digits (either case); empty for an odd
// length or a character that is not a hexadecimal digit.
QByteArray hexToText(const QString& hex);

// The digit-by-digit exclusive or of two hexadecimal texts, in uppercase.
// Empty when the first is empty or the lengths differ; "ConversionError"
// when a character is not a hexadecimal digit.
QString xorHexStrings(const QString& first, const QString& second);

// True when every character is 0-9, a-f or A-F (so also for the empty text).
bool isHexText(const QString& text);

// HMAC-SHA-256 keyed with the recovery key text (a build setting, as ASCII)
// over the answers, each lower-cased, joined with nothing between them, as
// 64 uppercase hexadecimal digits; empty for an empty list.
QString hashRecoveryAnswers(const fw::Array<QString>& answers);

// Empties MasterQuestionArray and MasterAnswerArray of the store.
void clearRecoveryQuestionArrays();

// The clue a save writes: xorHexStrings(textToHex(hashMasterPassword(pw)),
// hashRecoveryAnswers(answers)); empty when there are no answers.
QString recoveryClue(const QString& masterPassword, const fw::Array<QString>& answers);

// The recovery road back: hexToText(xorHexStrings(clue,
// hashRecoveryAnswers(answers))). With the answers of the save, this is the
// master-password digest; otherwise another key (or empty), which opens
// nothing.
QByteArray recoveryKey(const QString& clue, const fw::Array<QString>& answers);

} // namespace store
