/*
 * Picks one of two build settings by number: 1 reads "news.key1", while 0, 2 or a negative number
 * reads "news.key2".
 */
#include "crypto/news_key.h"

#include "config/build_settings.h"
#include "crypto/guard.h"

namespace crypto {

QByteArray keyNews(int32_t which)
{
    return detail::guarded("CommonModule.keyNews", QByteArray(),
                           [&] { return config::hexSetting(which == 1 ? "news.key1" : "news.key2"); });
}

} // namespace crypto
