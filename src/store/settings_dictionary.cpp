#include "store/settings_dictionary.h"

#include "framework/loop/yield.h"
#include "framework/text/numbers.h"
#include "framework/text/text.h"
#include "framework/time/clock.h"
#include "store/error_reporter.h"
#include "store/store_state.h"
#include "store/window_controls.h"

namespace store {

namespace {

constexpr int32_t kProgressTicks = 15;

} // namespace

void loadMasterNameValuePairs(const QString& text, PairsLoad mode)
{
    try {
        StoreState& s = state();
        if (mode == PairsLoad::FreshDataFile)
            s.MasterNameValuePairs = fw::Dictionary<QString>();
        const int64_t started = fw::microseconds();
        int32_t deadline = fw::ticks() + kProgressTicks;
        UnlockWindowControls& unlock = *windows().unlockWindow;
        unlock.setStatusText(QStringLiteral("Status: Loading data..."));

        fw::text::Splitter lines;
        if (lines.split(text, s.CharCR)) {
            const long n = lines.count();
            for (long i = 1; i <= n; ++i) {
                const QString& line = lines.item(i);
                const qsizetype blank = line.indexOf(u' ');
                if (blank > 0)
                    s.MasterNameValuePairs.set(line.left(blank), line.mid(blank + 1));
                if (fw::ticks() > deadline && unlock.isVisible()) {
                    deadline = fw::ticks() + kProgressTicks;
                    unlock.setProgressValue(int(i * 100 / n));
                }
                fw::yieldToBackground();
            }
            unlock.setProgressValue(unlock.progressMaximum());
        }
        const double elapsedMs = double(fw::microseconds() - started) / 1000.0;
        windows().shell->writeMonitorMessage(
            false, QStringLiteral("Total time: ") + fw::format(elapsedMs, u"#") + QStringLiteral("mS"));
    } catch (...) {
        reportError(QStringLiteral("CommonModule.loadMasterNameValuePairs"));
    }
}

bool hasPrefValue(const QString& key)
{
    return state().MasterNameValuePairs.hasKey(key);
}

QString getPrefValue(const QString& key, QString& text)
{
    try {
        StoreState& s = state();
        if (s.SequentialPrefReading)
            return readTaggedLine(key, text);
        const auto& pairs = s.MasterNameValuePairs;
        if (pairs.hasKey(key))
            return pairs.value(key);
        s.PrefKeyMissing = true;
        return {};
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
