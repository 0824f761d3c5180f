#pragma once

#include <algorithm>
#include <initializer_list>
#include <vector>

#include "framework/exceptions.h"

namespace fw {

// The framework's array: a vector whose indexing throws OutOfBoundsException
// instead of being undefined, with the framework's names alongside.
template <class T>
class Array {
public:
    Array() = default;
    Array(std::initializer_list<T> items)
        : v_(items)
    {
    }
    explicit Array(std::vector<T> items)
        : v_(std::move(items))
    {
    }

    T& operator[](long i) { return at(i); }
    const T& operator[](long i) const { return at(i); }
    T& at(long i)
    {
        if (i < 0 || i >= long(v_.size()))
            throw OutOfBoundsException();
        return v_[size_t(i)];
    }
    const T& at(long i) const
    {
        if (i < 0 || i >= long(v_.size()))
            throw OutOfBoundsException();
        return v_[size_t(i)];
    }

    long count() const { return long(v_.size()); }
    long ubound() const { return long(v_.size()) - 1; }
    bool isEmpty() const { return v_.empty(); }
    void append(T item) { v_.push_back(std::move(item)); }
    void insert(long i, T item)
    {
        if (i < 0 || i > long(v_.size()))
            throw OutOfBoundsException();
        v_.insert(v_.begin() + i, std::move(item));
    }
    void remove(long i)
    {
        if (i < 0 || i >= long(v_.size()))
            throw OutOfBoundsException();
        v_.erase(v_.begin() + i);
    }
    void clear() { v_.clear(); } // Redim -1

    std::vector<T>& std() { return v_; }
    const std::vector<T>& std() const { return v_; }
    auto begin() { return v_.begin(); }
    auto end() { return v_.end(); }
    auto begin() const { return v_.begin(); }
    auto end() const { return v_.end(); }

    bool operator==(const Array&) const = default;

private:
    std::vector<T> v_;
};

} // namespace fw
