#include "framework/text/collation.h"

#include <QCollator>
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <memory>

namespace fw::text {

namespace {

// The locale whose collation is used: the user's, unless it is C or POSIX,
// which order by code point; English then stands in, whose collation is the
// language-neutral one.
QLocale collationLocale(const QLocale& user)
{
    return user.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : user;
}

// The collator of the user's locale and the keys it has made. A key costs
// about as much as a few dozen comparisons, so each text gets its key once;
// the keys are kept as long as they stay in proportion to the lists sorted.
class Collation {
public:
    // Ready for a list of `count` texts in the current default locale.
    void prepare(qsizetype count)
    {
        const QLocale user;
        if (!collator_ || user != user_) {
            user_ = user;
            collator_ = std::make_unique<QCollator>(collationLocale(user));
            collator_->setCaseSensitivity(Qt::CaseInsensitive);
            collator_->setNumericMode(false);
            collator_->setIgnorePunctuation(false);
            keys_.clear();
        }
        longest_ = std::max(longest_, count);
        // Renamed and removed names leave their keys behind.
        if (keys_.size() > 2 * longest_ + 1000)
            keys_.clear();
    }

    QCollatorSortKey key(const QString& text)
    {
        auto it = keys_.constFind(text);
        if (it == keys_.constEnd())
            it = keys_.insert(text, collator_->sortKey(text));
        return it.value();
    }

private:
    QLocale user_;
    std::unique_ptr<QCollator> collator_;
    QHash<QString, QCollatorSortKey> keys_;
    qsizetype longest_ = 0;
};

Collation& collation()
{
    static Collation c;
    return c;
}

template <class Texts>
std::vector<int32_t> orderOf(const Texts& texts, qsizetype count)
{
    Collation& c = collation();
    c.prepare(count);
    std::vector<QCollatorSortKey> keys;
    keys.reserve(size_t(count));
    for (const QString& text : texts)
        keys.push_back(c.key(text));
    std::vector<int32_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int32_t(i);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t x, int32_t y) { return keys[size_t(x)].compare(keys[size_t(y)]) < 0; });
    return order;
}

// The texts moved into their order: positions are sorted, not texts.
template <class Texts>
void sortInPlace(Texts& texts, qsizetype count)
{
    if (count < 2)
        return;
    const std::vector<int32_t> order = orderOf(texts, count);
    std::vector<QString> sorted;
    sorted.reserve(order.size());
    auto first = texts.begin();
    for (const int32_t i : order)
        sorted.push_back(std::move(first[i]));
    std::move(sorted.begin(), sorted.end(), texts.begin());
}

} // namespace

std::vector<int32_t> alphabeticalOrder(const QStringList& texts)
{
    return orderOf(texts, texts.size());
}

void sortAlphabetically(QStringList& texts)
{
    sortInPlace(texts, texts.size());
}

void sortAlphabetically(Array<QString>& texts)
{
    sortInPlace(texts, qsizetype(texts.count()));
}

} // namespace fw::text
