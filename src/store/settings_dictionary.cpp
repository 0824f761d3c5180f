#include "store/settings_dictionary.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <QHash>

#include "framework/loop/yield.h"
#include "framework/text/encoding.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "store/error_reporter.h"
#include "store/links.h"
#include "store/store_state.h"

namespace store {

namespace {

constexpr int32_t kProgressTicks = 15;

char16_t lineEnd()
{
    const StoreState& s = state();
    return s.CharCR.isEmpty() ? u'\r' : s.CharCR.at(0).unicode();
}

// How often `unit` stands in the text: sixteen bytes at a time, without a
// branch per match, since a data file's text and its core block are
// megabytes.
template <class Unit>
long countOf(const Unit* p, qsizetype n, Unit unit)
{
    qsizetype i = 0;
    long marks = 0;
#if defined(__SSE2__)
    constexpr qsizetype step = 16 / qsizetype(sizeof(Unit));
    const __m128i zero = _mm_setzero_si128();
    const __m128i wanted = sizeof(Unit) == 1 ? _mm_set1_epi8(char(unit)) : _mm_set1_epi16(short(unit));
    const auto total = [&](__m128i bytes) {
        const __m128i sums = _mm_sad_epu8(bytes, zero);
        return long(_mm_cvtsi128_si32(sums)) + long(_mm_extract_epi16(sums, 4));
    };
    // Each byte of a match is all ones: taken away from a byte's count, it
    // adds one, for at most 255 steps before the counts are summed.
    __m128i counts = zero;
    int steps = 0;
    for (; i + step <= n; i += step) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        counts = _mm_sub_epi8(counts, sizeof(Unit) == 1 ? _mm_cmpeq_epi8(v, wanted) : _mm_cmpeq_epi16(v, wanted));
        if (++steps == 255) {
            marks += total(counts);
            counts = zero;
            steps = 0;
        }
    }
    marks += total(counts);
#endif
    // A unit found marks each of its bytes.
    return marks / long(sizeof(Unit)) + long(std::count(p + i, p + n, unit));
}

// Lines of the text: every CR-separated piece, the one after the last CR
// included.
long lineCount(QStringView text, char16_t cr)
{
    return countOf(text.utf16(), text.size(), cr) + 1;
}

long lineCount(QByteArrayView text, char16_t cr)
{
    return countOf(text.data(), text.size(), char(cr)) + 1;
}

// The end of the line that begins at `start`, and its first blank (-1 when
// it has none), in one pass over a text.
qsizetype lineEndAt(QStringView text, qsizetype start, char16_t cr, qsizetype& blank)
{
    qsizetype end = text.indexOf(QChar(cr), start);
    if (end < 0)
        end = text.size();
    blank = text.sliced(start, end - start).indexOf(u' ');
    if (blank >= 0)
        blank += start;
    return end;
}

// The same over UTF-8 bytes, where a line end (ASCII) never lies inside a
// character.
qsizetype lineEndAt(QByteArrayView text, qsizetype start, char16_t cr, qsizetype& blank)
{
    const char* base = text.data();
    const auto* found = static_cast<const char*>(std::memchr(base + start, char(cr), size_t(text.size() - start)));
    const qsizetype end = found ? found - base : text.size();
    const auto* space = static_cast<const char*>(std::memchr(base + start, ' ', size_t(end - start)));
    blank = space ? space - base : -1;
    return end;
}

QString textOf(QStringView piece)
{
    return piece.toString();
}

QString textOf(QByteArrayView piece)
{
    return QString::fromUtf8(piece);
}

// Splits the text at CR into its lines (every piece, the one after the last
// CR included) and hands each line that has a key to pair(key, value), with
// progress in the visible unlock window and the yield. The lines are
// counted, for the bar's share, only when the bar is first drawn: a split
// that ends before that reads the text once.
template <class View, class Pair>
void splitIntoPairs(View text, char16_t cr, const char* where, Pair&& pair)
{
    // The bytes of no text at all (no data file, a file that did not
    // decipher) have no address, which memchr must not be given even for
    // nothing to search: they are cut as an empty piece that has one.
    if constexpr (std::is_same_v<View, QByteArrayView>) {
        static constexpr char kNothing = 0;
        if (!text.data())
            text = QByteArrayView(&kNothing, 0);
    }
    try {
        const int64_t started = fw::microseconds();
        int32_t deadline = fw::ticks() + kProgressTicks;
        UnlockWindowControls& unlock = *links().unlockWindow;
        unlock.setStatusText(QStringLiteral("Status: Loading data..."));

        long n = -1;
        qsizetype start = 0;
        for (long i = 1;; ++i) {
            qsizetype blank = -1;
            const qsizetype end = lineEndAt(text, start, cr, blank);
            if (blank > start)
                pair(text.sliced(start, blank - start), text.sliced(blank + 1, end - blank - 1));
            const bool last = end >= text.size();
            // The clock is read every 64 lines (some microseconds): the bar
            // is drawn at most every 15 ticks and the yield, which itself
            // runs at most every 20 ms, keeps the windows responsive.
            if ((i & 63) == 0 || last) {
                if (fw::ticks() > deadline && unlock.isVisible()) {
                    deadline = fw::ticks() + kProgressTicks;
                    if (n < 0)
                        n = lineCount(text, cr);
                    unlock.setProgressValue(int(i * 100 / n));
                }
                fw::yieldToBackground();
            }
            if (last)
                break;
            start = end + 1;
        }
        unlock.setProgressValue(unlock.progressMaximum());
        const double elapsedMs = double(fw::microseconds() - started) / 1000.0;
        links().shell->writeMonitorMessage(false, QStringLiteral("Total time: ") + fw::format(elapsedMs, u"#")
                                                      + QStringLiteral("mS"));
    } catch (...) {
        reportError(QString::fromLatin1(where));
    }
}

// The core block's pairs from its text, as UTF-16 or as the UTF-8 bytes it
// was deciphered to. The bytes are held with the service pairs, which view
// their values in them: no text is made of a value until it is asked for
// (the service table reads the views), which spares converting the whole
// block (megabytes for 10,000 services) and an allocation per value.
template <class View>
void loadCoreBlockPairsFrom(View text)
{
    StoreState& s = state();
    SettingsDictionary<QString>& pairs = s.MasterNameValuePairs;
    ServicePairs& services = s.CoreServicePairs;

    // Service keys the data file itself holds are held apart too, so that
    // the block's values win over them as they would in the dictionary.
    long field = 0;
    const auto isService = [&](const QString& key) { return serviceFieldOfKey(key, field) >= 0; };
    if (std::any_of(pairs.begin(), pairs.end(), [&](const auto& e) { return isService(e.first); })) {
        SettingsDictionary<QString> others;
        services.allowMore(pairs.count());
        for (const auto& [key, value] : pairs) {
            long number = 0;
            const int f = serviceFieldOfKey(key, number);
            if (f >= 0)
                services.set(f, number, value);
            else
                others.set(key, value);
        }
        pairs = std::move(others);
    }

    // Room for records numbered up to the keys held and the service keys
    // this text can add: each takes a line of at least kShortestLine
    // characters. A record has a line for each of its fields.
    const char16_t cr = lineEnd();
    constexpr qsizetype kShortestLine = 16; // "xServiceName1x " and the line end
    const long serviceLines = long(text.size() / kShortestLine) + 1;
    services.allowMore(pairs.count() + serviceLines);
    services.expectRecords(serviceLines / ServiceFieldCount + 1);
    NextServiceKey expected;
    splitIntoPairs(text, cr, "CommonModule.loadMasterNameValuePairs", [&](View key, View value) {
        long number = 0;
        int f = -1;
        if constexpr (std::is_same_v<View, QByteArrayView>) {
            f = expected.match(key, number);
            if (f < 0)
                f = serviceFieldOfKey(key, number);
            if (f >= 0)
                expected.follow(f, number);
        } else {
            f = serviceFieldOfKey(key, number);
        }
        if (f < 0)
            pairs.set(textOf(key), textOf(value));
        else if constexpr (std::is_same_v<View, QByteArrayView>)
            services.setView(f, number, value);
        else
            services.set(f, number, textOf(value));
    });
}

// Whether a key the lookups are asked for may be a service key: the
// dictionary holds none while an opened core block's pairs are held apart.
bool isHeldApart(const QString& key, int& field, long& number)
{
    if (state().CoreServicePairs.isEmpty())
        return false;
    field = serviceFieldOfKey(key, number);
    return field >= 0;
}

template <class View>
void loadPairsFrom(View text, PairsLoad mode)
{
    StoreState& s = state();
    if (mode == PairsLoad::FreshDataFile)
        clearSettingsPairs();
    else
        settingsPairs(); // the held service pairs join the dictionary first
    splitIntoPairs(text, lineEnd(), "CommonModule.loadMasterNameValuePairs",
                   [&](View key, View value) { s.MasterNameValuePairs.set(textOf(key), textOf(value)); });
}

} // namespace

void loadMasterNameValuePairs(const QString& text, PairsLoad mode)
{
    loadPairsFrom(QStringView(text), mode);
}

void loadMasterNameValuePairsUtf8(const QByteArray& utf8, PairsLoad mode)
{
    // A line end beyond ASCII (never set by the program) could lie inside
    // a character's bytes: such a text is cut as UTF-16.
    if (lineEnd() >= 0x80)
        loadPairsFrom(QStringView(fw::markUtf8(utf8)), mode);
    else
        loadPairsFrom(QByteArrayView(utf8), mode);
}

void loadCoreBlockPairs(const QByteArray& utf8)
{
    // A line end beyond ASCII (never set by the program) could lie inside
    // a character's bytes: such a text is cut as UTF-16.
    if (lineEnd() >= 0x80) {
        const QString text = fw::markUtf8(utf8);
        loadCoreBlockPairsFrom(QStringView(text));
    } else {
        ServicePairs& services = state().CoreServicePairs;
        services.holdText(utf8);
        loadCoreBlockPairsFrom(QByteArrayView(services.heldText()));
    }
}

const SettingsDictionary<QString>& settingsPairs()
{
    StoreState& s = state();
    if (!s.CoreServicePairs.isEmpty()) {
        s.CoreServicePairs.forEach(
            [&](const QString& key, const QString& value) { s.MasterNameValuePairs.set(key, value); });
        s.CoreServicePairs.clear();
    }
    return s.MasterNameValuePairs;
}

void clearSettingsPairs()
{
    StoreState& s = state();
    s.MasterNameValuePairs = SettingsDictionary<QString>();
    s.CoreServicePairs.clear();
}

long settingsKeyCount()
{
    const StoreState& s = state();
    return s.MasterNameValuePairs.count() + s.CoreServicePairs.keyCount();
}

long countTheTextCanHold(int32_t claimed, const QString& text)
{
    const StoreState& s = state();
    const long room = s.SequentialPrefReading ? long(text.count(QChar(13))) + 1 : settingsKeyCount();
    return std::clamp<long>(claimed, 0, room);
}

long countTheTextCanHold(int32_t claimed)
{
    return std::clamp<long>(claimed, 0, settingsKeyCount());
}

bool hasPrefValue(const QString& key)
{
    int field = 0;
    long number = 0;
    if (isHeldApart(key, field, number)) {
        QString value;
        return state().CoreServicePairs.find(field, number, value);
    }
    return state().MasterNameValuePairs.hasKey(key);
}

bool findPrefValue(const QString& key, QString& value)
{
    // One lookup: an absent key yields a copy of the marker, recognised by
    // its shared data (no stored value shares it).
    int field = 0;
    long number = 0;
    if (isHeldApart(key, field, number))
        return state().CoreServicePairs.find(field, number, value);
    static const QString absent = QStringLiteral("\x01absent");
    value = state().MasterNameValuePairs.value(key, absent);
    if (value.constData() == absent.constData()) {
        value.clear();
        return false;
    }
    return true;
}

QString getPrefValue(const QString& key, QString& text)
{
    try {
        StoreState& s = state();
        if (s.SequentialPrefReading)
            return readTaggedLine(key, text);
        QString value;
        if (!findPrefValue(key, value))
            s.PrefKeyMissing = true;
        return value;
    } catch (...) {
        reportError(QStringLiteral("CommonModule.getPrefValue"));
        return {};
    }
}

QString getPrefValue(const QString& key)
{
    QString none;
    return getPrefValue(key, none);
}

QString readTaggedLine(const QString& key, QString& text)
{
    try {
        StoreState& s = state();
        if (!fw::text::startsWith(text, key)) {
            s.PrefKeyMissing = true;
            return {};
        }
        const qsizetype cr = text.indexOf(s.CharCR);
        if (cr < 0) {
            s.PrefKeyMissing = true;
            return {};
        }
        // The character right after the key is the separator, whatever it is.
        const qsizetype start = key.size() + 1;
        const QString value = cr > start ? text.mid(start, cr - start) : QString();
        text.remove(0, cr + 1);
        return value;
    } catch (...) {
        reportError(QStringLiteral("Module1.getPrefValue"));
        return {};
    }
}

QString readTaggedBlock(const QString& key, QString& text)
{
    StoreState& s = state();
    const QString endMarker = key + QStringLiteral("Endx") + s.CharCR;
    if (!fw::text::startsWith(text, key)) {
        s.PrefKeyMissing = true;
        return {};
    }
    const qsizetype end = text.indexOf(endMarker, 0, Qt::CaseSensitive);
    if (end < 0) {
        s.PrefKeyMissing = true;
        return {};
    }
    const qsizetype start = key.size() + 1;
    const QString value = end > start ? text.mid(start, end - start) : QString();
    text.remove(0, end + endMarker.size());
    return value;
}

} // namespace store
