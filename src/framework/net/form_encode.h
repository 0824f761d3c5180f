#pragma once

#include <QList>
#include <QString>

#include <concepts>
#include <type_traits>
#include <utility>

namespace fw {

// Form fields in the order they are sent.
using FormPairs = QList<std::pair<QString, QString>>;

// application/x-www-form-urlencoded as servers read it: unreserved
// characters (A-Z a-z 0-9 - . _ ~) stay, a blank becomes "+", and every other
// character, "+" included, becomes %XX of its UTF-8 bytes. QUrlQuery differs
// (blank as %20, "+" left alone), which would turn the "+" of Base64 data
// into blanks at the server.
QString formEncode(const FormPairs& pairs);

// Any dictionary with positional keys (count(), key(i), value(key)) whose
// values are texts or numbers, in its own order.
template <class Dict>
concept PositionalDictionary = requires(const Dict& d, int i)
{
    {
        d.count()
        } -> std::convertible_to<long>;
    {
        d.key(i)
        } -> std::convertible_to<QString>;
    d.value(d.key(i));
};

template <PositionalDictionary Dict>
FormPairs formPairs(const Dict& dict)
{
    FormPairs pairs;
    const auto n = dict.count();
    for (std::decay_t<decltype(n)> i = 0; i < n; ++i) {
        const QString key = dict.key(i);
        const auto& value = dict.value(key);
        if constexpr (std::is_arithmetic_v<std::decay_t<decltype(value)>>)
            pairs.append({ key, QString::number(value) });
        else
            pairs.append({ key, QString(value) });
    }
    return pairs;
}

} // namespace fw
