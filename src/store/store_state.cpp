#include "store/store_state.h"

#include "framework/text/text.h"

namespace store {

QString SettingsKey::of(const QString& key)
{
    const qsizetype n = key.size();
    const char16_t* in = reinterpret_cast<const char16_t*>(key.constData());
    qsizetype i = 0;
    while (i < n && in[i] < 0x80 && !(in[i] >= u'A' && in[i] <= u'Z'))
        ++i;
    if (i == n)
        return key; // nothing to fold: shares the key's data
    QString out(n, Qt::Uninitialized);
    char16_t* o = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype j = 0; j < i; ++j)
        o[j] = in[j];
    for (; i < n; ++i) {
        const char16_t c = in[i];
        if (c >= 0x80)
            return fw::text::toCaseFolded(key);
        o[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + (u'a' - u'A')) : c;
    }
    return out;
}

StoreState& state()
{
    // Never destroyed: at exit the process ends and the system takes its
    // pages back, so the table of 10,000 services is not freed record by
    // record (a tenth of an open as a whole process).
    static StoreState* s = new StoreState;
    return *s;
}

void resetState()
{
    state() = StoreState {};
}

} // namespace store
