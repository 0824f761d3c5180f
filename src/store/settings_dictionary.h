#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "store/store_state.h"

// The settings dictionary (store::state().MasterNameValuePairs) and the
// lookups every reader of a data text uses, plus the two readers of the
// version-1.0 layout, which take values one after the other from the front
// of the remaining text.
namespace store {

enum class PairsLoad {
    // A data file's text: the pairs replace whatever an earlier file left,
    // so a key missing from this file reads as missing.
    FreshDataFile,
    // A deciphered core block: its pairs join those of its data file, its
    // values winning for keys present in both.
    AddCoreBlock,
};

// Splits the text into its lines (at CR) and sets one entry per line that
// has a key: the text before the first blank is the key, the rest the value.
// Shows progress in the unlock window while it is visible.
void loadMasterNameValuePairs(const QString& text, PairsLoad mode = PairsLoad::FreshDataFile);
// The same from the text's UTF-8 bytes (what readDataFile gives), each key
// and value made text on its own, as the whole text made text first would
// give them.
void loadMasterNameValuePairsUtf8(const QByteArray& utf8, PairsLoad mode = PairsLoad::FreshDataFile);

// The pairs of a deciphered core block (its UTF-8 bytes), joining those of its data file as
// with PairsLoad::AddCoreBlock, with the same progress; but the service
// records' pairs go to CoreServicePairs, where the service table is read
// from, rather than into the dictionary. Every lookup below answers as if
// they were in the dictionary.
void loadCoreBlockPairs(const QByteArray& utf8);

// The whole settings dictionary, the held service pairs moved into it first
// (record by record, in the writer's order of keys).
const SettingsDictionary<QString>& settingsPairs();

// Empties the dictionary and the held service pairs.
void clearSettingsPairs();

// The number of distinct keys, the held service pairs included.
long settingsKeyCount();

bool hasPrefValue(const QString& key);

// hasPrefValue and the value in one lookup; changes no flag. `value` is the
// empty text when the key is absent.
bool findPrefValue(const QString& key, QString& value);

// The value of the key, or the empty text with PrefKeyMissing set. While
// SequentialPrefReading is set the value is read from the front of `text`
// by readTaggedLine instead.
QString getPrefValue(const QString& key, QString& text);
QString getPrefValue(const QString& key);

// A count that a data text claims ("xServiceCountx", "xMasterQuestionCountx"),
// no larger than the text can hold: every counted item needs a pair of its
// own, or a line of `text` while SequentialPrefReading is set. The text's
// head is readable by anyone with the program, so a forged count must cost
// no more time or memory than the text's own size. Below 0 counts as 0.
long countTheTextCanHold(int32_t claimed, const QString& text);
long countTheTextCanHold(int32_t claimed);

// Version-1.0 readers. A line is the key, one separator character, the value
// and CR; a block ends with a line of the key followed by "Endx". When the
// text does not begin with the key, or the line or block has no end, they
// return the empty text, set PrefKeyMissing and leave the text as it was;
// otherwise they remove what they read from the front of the text.
QString readTaggedLine(const QString& key, QString& text);
QString readTaggedBlock(const QString& key, QString& text);

} // namespace store
