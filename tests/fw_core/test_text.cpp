#include <gtest/gtest.h>

#include "framework/text/dictionary.h"
#include "framework/text/encoding.h"
#include "framework/text/text.h"

using namespace fw;
using namespace fw::text;

namespace {

// A character outside the basic plane: two UTF-16 units, one character.
const QString kClef = QString::fromUcs4(U"\U0001D11E", 1);

TEST(TextCompare, IgnoresCaseAcrossScripts)
{
    EXPECT_TRUE(eq(u"Bookmark", u"BOOKMARK"));
    EXPECT_TRUE(eq(u"Ärger", u"äRGER"));
    EXPECT_TRUE(eq(u"ΣΊΣΥΦΟΣ", u"σίσυφος"));
    EXPECT_FALSE(eq(u"abc", u"abcd"));
    EXPECT_FALSE(eq(u"Straße", u"STRASSE")); // simple folding, no expansion
    // Capital and small Deseret letters live outside the basic plane.
    EXPECT_TRUE(eq(QString::fromUcs4(U"\U00010400", 1), QString::fromUcs4(U"\U00010428", 1)));

    EXPECT_TRUE(less(u"apple", u"Banana"));
    EXPECT_FALSE(less(u"Banana", u"apple"));
    EXPECT_FALSE(less(u"bob", u"Bob"));
    EXPECT_TRUE(less(u"Bob", u"bobby"));
    EXPECT_TRUE(startsWith(u"HTTP://x", u"http"));
    EXPECT_FALSE(startsWith(u"ht", u"http"));
    EXPECT_TRUE(endsWith(u"Prefs.TXT", u".txt"));
}

// Hash tables keyed by names that ignore case rely on equal texts hashing
// alike, outside the basic plane too.
TEST(TextCompare, FoldedHashAgreesWithEquality)
{
    const std::pair<QString, QString> same[] = {
        { "Bookmark", "BOOKMARK" },
        { "ΣΊΣΥΦΟΣ", "σίσυφος" },
        { QString::fromUcs4(U"\U00010400x", 2), QString::fromUcs4(U"\U00010428X", 2) },
        { "", "" },
    };
    for (const auto& [a, b] : same) {
        ASSERT_TRUE(eq(a, b));
        EXPECT_EQ(foldedHash(a, 7), foldedHash(b, 7)) << a.toStdString();
        EXPECT_EQ(foldedHash(a), foldedHash(toCaseFolded(a)));
    }
    EXPECT_NE(foldedHash(u"Bank"), foldedHash(u"Bang"));
    EXPECT_NE(foldedHash(u"Bank", 1), foldedHash(u"Bank", 2));
}

TEST(TextSort, CaseInsensitiveAndStable)
{
    QStringList list { u"bob"_qs, u"Alice"_qs, u"Bob"_qs, u"alice"_qs, u"BOB"_qs, u"carl"_qs };
    sortTexts(list);
    EXPECT_EQ(list, (QStringList { u"Alice"_qs, u"alice"_qs, u"bob"_qs, u"Bob"_qs, u"BOB"_qs, u"carl"_qs }));

    Array<QString> arr { u"b"_qs, u"B"_qs, u"a"_qs };
    sortTexts(arr);
    EXPECT_EQ(arr, (Array<QString> { u"a"_qs, u"b"_qs, u"B"_qs }));
    EXPECT_EQ(indexOf(arr, u"b"), 1);
    EXPECT_EQ(indexOf(arr, u"b", 2), 2);
    EXPECT_EQ(indexOf(arr, u"c"), -1);
}

TEST(TextSearch, InStrAndReplace)
{
    EXPECT_EQ(inStr(1, u"Hello World", u"WORLD"), 7);
    EXPECT_EQ(inStr(8, u"Hello World", u"o"), 8);
    EXPECT_EQ(inStr(9, u"Hello World", u"o"), 0);
    EXPECT_EQ(inStr(1, u"abc", u""), 0);
    EXPECT_EQ(inStr(0, u"abc", u"a"), 1);
    EXPECT_EQ(inStr(10, u"abc", u"a"), 0);
    EXPECT_EQ(inStrExact(1, u"aA", u"A"), 2);
    // Positions count characters, not UTF-16 units.
    EXPECT_EQ(inStr(1, kClef + u"x"_qs, u"X"), 2);
    EXPECT_EQ(inStr(2, kClef + u"x"_qs + kClef + u"x"_qs, u"x"), 2);
    EXPECT_EQ(inStr(3, kClef + u"x"_qs + kClef + u"x"_qs, u"x"), 4);

    EXPECT_EQ(replaceAll(u"a-A-b", u"a", u"xy"), u"xy-xy-b");
    EXPECT_EQ(replaceAll(u"aaa", u"aa", u"b"), u"ba"); // left to right, no overlap
    EXPECT_EQ(replaceAll(u"abc", u"", u"x"), u"abc");
    EXPECT_EQ(replace(u"Cat cat", u"CAT", u"dog"), u"dog cat");
    EXPECT_EQ(replaceAllExact(u"a-A-b", u"a", u"x"), u"x-A-b");
}

TEST(TextCuts, CountCharactersAndKeepSurrogatePairs)
{
    const QString s = u"ab"_qs + kClef + u"cd"_qs; // 5 characters, 6 units
    EXPECT_EQ(len(s), 5);
    EXPECT_EQ(left(s, 3), u"ab"_qs + kClef);
    EXPECT_EQ(left(s, 2), u"ab");
    EXPECT_EQ(left(s, 99), s);
    EXPECT_EQ(left(s, -1), u"");
    EXPECT_EQ(right(s, 3), kClef + u"cd"_qs);
    EXPECT_EQ(right(s, 0), u"");
    EXPECT_EQ(mid(s, 3, 1), kClef);
    EXPECT_EQ(mid(s, 4), u"cd");
    EXPECT_EQ(mid(s, 0, 2), u"ab");
    EXPECT_EQ(mid(s, 9), u"");
    EXPECT_EQ(mid(s, 2, 0), u"");
    // A cut that counts units would end in half a pair.
    const QString sixty = QString(59, u'x') + kClef + u"tail"_qs;
    EXPECT_EQ(len(left(sixty, 60)), 60);
    EXPECT_TRUE(left(sixty, 60).endsWith(kClef));
    // A cut at a limit keeps whole what the reader sees as one character.
    const QString marked = u"ae\u0301"_qs;
    EXPECT_EQ(leftWhole(marked, 2), u"a");
    EXPECT_EQ(leftWhole(marked, 3), marked);
    EXPECT_EQ(leftWhole(s, 3), u"ab"_qs + kClef);
    EXPECT_EQ(leftWhole(u"\U0001F1F3\U0001F1F4"_qs, 1), u"");
    EXPECT_EQ(leftWhole(marked, 0), u"");
    EXPECT_EQ(leftWhole(marked, 99), marked);

    EXPECT_EQ(trim(u" \t a b \r"), u"a b");
    EXPECT_EQ(ltrim(u"  a "), u"a ");
    EXPECT_EQ(rtrim(u"  a "), u"  a");
    EXPECT_EQ(chr(13), u"\r");
    EXPECT_EQ(asc(kClef), U'\U0001D11E');
    EXPECT_EQ(asc(u""), 0u);
}

TEST(TextFields, NthFieldAndCountFields)
{
    struct Case {
        const char16_t* text;
        const char16_t* sep;
        long count;
        const char16_t* second;
    } cases[] = {
        // clang-format off
        {u"", u"/", 0, u""},
        {u"a", u"/", 1, u""},
        {u"a/b", u"/", 2, u"b"},
        {u"/b", u"/", 2, u"b"},
        {u"a/", u"/", 2, u""},
        {u"a//c", u"/", 3, u""},
        {u"\tx\ty", u"\t", 3, u"x"},
        {u"25x25", u"x", 2, u"25"},
        {u"25X25", u"x", 2, u"25"}, // the separator ignores case
        {u"a--b--c", u"--", 3, u"b"},
        {u"abc", u"", 1, u""},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(countFields(c.text, c.sep), c.count);
        EXPECT_EQ(nthField(c.text, c.sep, 2), QStringView(c.second));
    }
    EXPECT_EQ(nthField(u"a/b", u"/", 1), u"a");
    EXPECT_EQ(nthField(u"a/b", u"/", 3), u"");
    EXPECT_EQ(nthField(u"a/b", u"/", 0), u"");
    EXPECT_EQ(nthField(u"PrefsDOW-Default-3000", u"-", 3), u"3000");
}

TEST(TextSplitter, NumbersFromOneAndKeepsEmptyItems)
{
    Splitter sp;
    ASSERT_TRUE(sp.split(u"\tGmail\tBank", u"\t"));
    ASSERT_EQ(sp.count(), 3);
    EXPECT_EQ(sp.item(1), u"");
    EXPECT_EQ(sp.item(2), u"Gmail");
    EXPECT_EQ(sp.item(3), u"Bank");
    EXPECT_THROW(sp.item(0), OutOfBoundsException);
    EXPECT_THROW(sp.item(4), OutOfBoundsException);

    ASSERT_TRUE(sp.split(u"a\r\rb\r", u"\r"));
    EXPECT_EQ(sp.items(), (QStringList { u"a"_qs, u""_qs, u"b"_qs, u""_qs }));
    ASSERT_TRUE(sp.split(u"no separator", u"\t"));
    EXPECT_EQ(sp.count(), 1);
    ASSERT_TRUE(sp.split(u"", u"\t"));
    EXPECT_EQ(sp.count(), 1);
    ASSERT_TRUE(sp.split(u"aXbxc", u"x")); // exact, unlike fields
    EXPECT_EQ(sp.count(), 2);
    EXPECT_FALSE(sp.split(u"abc", u""));
    EXPECT_EQ(sp.count(), 0);

    EXPECT_EQ(join(QStringList { u"a"_qs, u""_qs, u"b"_qs }, u"\t"), u"a\t\tb");
    EXPECT_EQ(join(Array<QString> { u"x"_qs, u"y"_qs }, u", "), u"x, y");
    EXPECT_EQ(join(Array<QString> {}, u", "), u"");
}

TEST(Dictionary, KeysIgnoreCaseKeepFirstSpellingAndOrder)
{
    Dictionary<QString> d;
    d.set(u"xName"_qs, u"1"_qs);
    d.set(u"Alpha"_qs, u"2"_qs);
    d[u"XNAME"_qs] = u"3"_qs;
    d.set(u"zeta"_qs, u"4"_qs);
    EXPECT_TRUE(d.hasKey(u"xname"_qs));
    EXPECT_EQ(d.count(), 3);
    EXPECT_EQ(d.key(0), u"xName"); // first spelling kept, place kept
    EXPECT_EQ(d.value(u"XNaMe"_qs), u"3");
    EXPECT_EQ(d.value(0), u"3");
    EXPECT_EQ(d.key(2), u"zeta");
    EXPECT_EQ(d.value(u"missing"_qs, u"dflt"_qs), u"dflt");
    EXPECT_THROW(d.value(u"missing"_qs), KeyNotFoundException);
    EXPECT_THROW(d.key(3), OutOfBoundsException);

    EXPECT_TRUE(d.remove(u"ALPHA"_qs));
    EXPECT_FALSE(d.remove(u"alpha"_qs));
    ASSERT_EQ(d.count(), 2);
    EXPECT_EQ(d.key(1), u"zeta");
    EXPECT_EQ(d.value(u"Zeta"_qs), u"4"); // index still right after the removal
    d.set(u"alpha"_qs, u"5"_qs);
    EXPECT_EQ(d.key(2), u"alpha"); // a removed key comes back at the end

    ExactDictionary<int> e;
    e.set(u"Key"_qs, 1);
    e.set(u"key"_qs, 2);
    EXPECT_EQ(e.count(), 2);
    EXPECT_FALSE(e.hasKey(u"KEY"_qs));
    EXPECT_EQ(e.value(u"key"_qs), 2);
}

TEST(Encoding, MarkUtf8DecodesOnlyAtTheBoundary)
{
    const QByteArray legacy("a\xC2"
                            "b",
                            3);
    EXPECT_EQ(legacy.at(1), '\xC2'); // byte tests see the lone byte
    EXPECT_EQ(markUtf8(QByteArray("\xC2\xAC")), u"\u00AC");
    EXPECT_EQ(utf8Bytes(u"\u00AC"_qs), QByteArray("\xC2\xAC"));
}

} // namespace
