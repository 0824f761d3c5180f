#pragma once

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

#include "framework/exceptions.h"
#include "framework/text/text.h"

namespace fw {

class KeyNotFoundException : public RuntimeException {
public:
    explicit KeyNotFoundException(const std::string& what = "KeyNotFoundException")
        : RuntimeException(what)
    {
    }
    const char* typeName() const override { return "KeyNotFoundException"; }
};

namespace detail {
struct FoldedKey {
    static QString of(const QString& key) { return text::toCaseFolded(key); }
};
struct ExactKey {
    static const QString& of(const QString& key) { return key; }
};
} // namespace detail

// A text-keyed dictionary that keeps its entries in insertion order, so that
// key(i) is reproducible. KeyPolicy decides when two keys are the same key;
// the first spelling of a key is the one kept.
template <class V, class KeyPolicy>
class BasicDictionary {
public:
    using Entry = std::pair<QString, V>;

    bool hasKey(const QString& key) const { return index_.contains(KeyPolicy::of(key)); }

    // The value of a key; KeyNotFoundException when the key is absent.
    const V& value(const QString& key) const
    {
        const auto it = index_.constFind(KeyPolicy::of(key));
        if (it == index_.cend())
            throw KeyNotFoundException("KeyNotFoundException: " + key.toStdString());
        return entries_[size_t(*it)].second;
    }
    // The value of a key, or `fallback` when the key is absent.
    V value(const QString& key, const V& fallback) const
    {
        const auto it = index_.constFind(KeyPolicy::of(key));
        return it == index_.cend() ? fallback : entries_[size_t(*it)].second;
    }

    // Sets the value; a new key goes to the end, an existing one keeps its
    // place and its first spelling.
    void set(const QString& key, V value) { slot(key) = std::move(value); }

    // The value of a key, added with a default value when absent.
    V& operator[](const QString& key) { return slot(key); }

    // Removes the key; false when it was absent.
    bool remove(const QString& key)
    {
        const auto it = index_.find(KeyPolicy::of(key));
        if (it == index_.end())
            return false;
        const long at = *it;
        entries_.erase(entries_.begin() + at);
        index_.erase(it);
        for (auto& i : index_)
            if (i > at)
                --i;
        return true;
    }

    void clear()
    {
        entries_.clear();
        index_.clear();
    }

    long count() const { return long(entries_.size()); }
    bool isEmpty() const { return entries_.empty(); }

    // Entry i in insertion order, 0 ≤ i < count(); OutOfBoundsException otherwise.
    const QString& key(long i) const { return entry(i).first; }
    const V& value(long i) const { return entry(i).second; }

    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.cbegin(); }
    auto end() const { return entries_.cend(); }

private:
    V& slot(const QString& key)
    {
        const QString k = KeyPolicy::of(key);
        const auto it = index_.constFind(k);
        if (it != index_.cend())
            return entries_[size_t(*it)].second;
        index_.insert(k, long(entries_.size()));
        entries_.emplace_back(key, V {});
        return entries_.back().second;
    }
    const Entry& entry(long i) const
    {
        if (i < 0 || i >= long(entries_.size()))
            throw OutOfBoundsException("Dictionary index");
        return entries_[size_t(i)];
    }

    std::vector<Entry> entries_;
    QHash<QString, long> index_;
};

// Keys compared ignoring letter case (simple case folding).
template <class V>
using Dictionary = BasicDictionary<V, detail::FoldedKey>;

// Keys compared exactly.
template <class V>
using ExactDictionary = BasicDictionary<V, detail::ExactKey>;

} // namespace fw
