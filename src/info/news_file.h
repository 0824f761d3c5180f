#pragma once

// The news file: one news message, enciphered and carrying a check digest,
// as the maker's news script sends it and as the central server's news is
// turned into. Its layers, innermost first: the inner text, compression
// framing (crypto/compression.h), seven CR bytes, Blowfish-ECB under news
// key 1, Blowfish-ECB under news key 2, Base64. In front of the Base64 text
// may stand CR and LF characters and a prefix that ends with the first "*";
// the reader skips both.
//
// The inner text is three lines, each ending in CR:
//   "xMD5Codex " and md5SaltedHex of everything after this line,
//   "xNewsTextx " the news text (line ends allowed) "xNewsTextxEndx",
//   "xTimeDateStampx " and the seconds since 1904 when it was written.
//
// Every comparison and search ignores letter case. The reader takes bytes
// from outside: its cost is proportional to its input and it never throws.

#include <QString>

#include <cstdint>

namespace info {

// A line field off the front of `text`: the key, one separator character,
// the value up to the first CR. On success the field's line is removed from
// the front of `text`; when `text` does not begin with the key or holds no
// CR, the result is empty and `text` stays as it was.
QString getFieldFromString(const QString& key, QString& text);

// A block field off the front of `text`: the key, one separator character,
// the value up to the first place where the key followed by "Endx" and a CR
// stands (so the value may hold line ends). On success the whole block,
// terminator included, is removed; otherwise as getFieldFromString.
QString getFieldWithTermFromString(const QString& key, QString& text);

struct NewsFileReading {
    // The digest matched: the file is the news source's own.
    bool isGood = false;
    // The news text; empty for a good file without news (or whose news block
    // lacks its terminator).
    QString newsText;
};

// Unpacks and checks a news file. A text that is not Base64, is enciphered
// under other keys, does not decompress or carries a wrong or missing digest
// reads as not good.
NewsFileReading readNewsFile(const QString& newsFile);

// The news file that carries `newsText`, time-stamped `totalSeconds`
// (seconds since 1904 in local time). Nothing random enters it: the same
// text and stamp give the same file. Empty when the news keys cannot be used
// or the text is too long to frame (16 MiB or more), which the reader
// rejects like any other damaged file.
QString makeNewsFile(const QString& newsText, int64_t totalSeconds);

// The central server's news text turned into a news file, stamped with the
// clock's current time.
QString convertEntNews(const QString& newsText);

} // namespace info
