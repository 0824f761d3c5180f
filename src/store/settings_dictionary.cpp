#include "store/settings_dictionary.h"

#include <algorithm>

#include "framework/loop/yield.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "store/error_reporter.h"
#include "store/links.h"
#include "store/store_state.h"

namespace store {

namespace {

constexpr int32_t kProgressTicks = 15;

} // namespace

void loadMasterNameValuePairs(const QString& text, PairsLoad mode)
{
    try {
        StoreState& s = state();
        if (mode == PairsLoad::FreshDataFile)
            s.MasterNameValuePairs = SettingsDictionary<QString>();
        const int64_t started = fw::microseconds();
        int32_t deadline = fw::ticks() + kProgressTicks;
        UnlockWindowControls& unlock = *links().unlockWindow;
        unlock.setStatusText(QStringLiteral("Status: Loading data..."));

        // Every CR-separated piece, in order, the one after the last CR
        // included.
        const char16_t cr = s.CharCR.isEmpty() ? u'\r' : s.CharCR.at(0).unicode();
        const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
        const qsizetype size = text.size();
        long n = 1;
        for (qsizetype at = text.indexOf(QChar(cr)); at >= 0; at = text.indexOf(QChar(cr), at + 1))
            ++n;
        qsizetype start = 0;
        for (long i = 1; i <= n; ++i) {
            // One pass over the line finds its first blank and its end.
            qsizetype blank = -1;
            qsizetype end = start;
            for (; end < size && chars[end] != cr; ++end)
                if (blank < 0 && chars[end] == u' ')
                    blank = end;
            if (blank > start)
                s.MasterNameValuePairs.set(QString(reinterpret_cast<const QChar*>(chars + start), blank - start),
                                           QString(reinterpret_cast<const QChar*>(chars + blank + 1), end - blank - 1));
            start = end + 1;
            // The clock is read every 64 lines (some microseconds): the bar
            // is drawn at most every 15 ticks and the yield, which itself
            // runs at most every 20 ms, keeps the windows responsive.
            if ((i & 63) == 0 || i == n) {
                if (fw::ticks() > deadline && unlock.isVisible()) {
                    deadline = fw::ticks() + kProgressTicks;
                    unlock.setProgressValue(int(i * 100 / n));
                }
                fw::yieldToBackground();
            }
        }
        unlock.setProgressValue(unlock.progressMaximum());
        const double elapsedMs = double(fw::microseconds() - started) / 1000.0;
        links().shell->writeMonitorMessage(false, QStringLiteral("Total time: ") + fw::format(elapsedMs, u"#")
                                                      + QStringLiteral("mS"));
    } catch (...) {
        reportError(QStringLiteral("CommonModule.loadMasterNameValuePairs"));
    }
}

long countTheTextCanHold(int32_t claimed, const QString& text)
{
    const StoreState& s = state();
    const long room = s.SequentialPrefReading ? long(text.count(QChar(13))) + 1 : s.MasterNameValuePairs.count();
    return std::clamp<long>(claimed, 0, room);
}

long countTheTextCanHold(int32_t claimed)
{
    return std::clamp<long>(claimed, 0, state().MasterNameValuePairs.count());
}

bool hasPrefValue(const QString& key)
{
    return state().MasterNameValuePairs.hasKey(key);
}

bool findPrefValue(const QString& key, QString& value)
{
    // One lookup: an absent key yields a copy of the marker, recognised by
    // its shared data (no stored value shares it).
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
