/*
 * Keeps elements in an inline array until more than N are needed, then in a heap block. data()
 * picks the storage by whether heap_ is set, and element access goes through it. reserve is the
 * one place that allocates; copies go through assign and moves through take. Growing or moving a
 * list can change where its elements live, so pointers and iterators do not survive it.
 */
#pragma once

// A list of plain values (trivially destructible) that keeps up to N of them inline and only allocates past
// that. Readers that build many short lists (one per table entry) use it so that an entry costs no
// allocation of its own. Value semantics like std::vector; not thread-safe while written.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <vector>

namespace vosk_file_readers {

template <class T, std::size_t N>
class SmallList {
    // Trivial destruction lets clear and a shrinking resize just lower size_. Nothrow assignment
    // lets the noexcept moves copy inline elements.
    static_assert(std::is_trivially_destructible_v<T> && std::is_nothrow_copy_assignable_v<T> && N > 0);

public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = const T*;

    SmallList() noexcept = default;
    SmallList(std::initializer_list<T> values) { assign(values.begin(), values.size()); }
    SmallList(const SmallList& other) { assign(other.data(), other.size_); }
    SmallList(SmallList&& other) noexcept { take(other); }
    SmallList& operator=(const SmallList& other) {
        if (this != &other) {
            assign(other.data(), other.size_);
        }
        return *this;
    }
    SmallList& operator=(SmallList&& other) noexcept {
        if (this != &other) {
            // The old block must go first: take sets heap_ only when the source has one, and
            // otherwise data() would still return the old block instead of the inline elements
            // just copied.
            heap_.reset();
            take(other);
        }
        return *this;
    }
    ~SmallList() = default;

    // Makes the list `count` long; new values are value-initialised.
    void resize(std::size_t count) {
        reserve(count);
        if (count > size_) {
            // Needed even without growth, since the slots past size_ may be uninitialised or hold
            // values from before a clear.
            std::fill(data() + size_, data() + count, T{});
        }
        size_ = count;
    }
    void reserve(std::size_t count) {
        if (count <= capacity()) {
            return;
        }
        // heap_ is replaced only after the copy, because data() must still give the old storage; a
        // failed allocation leaves the list as it was.
        auto grown = std::make_unique_for_overwrite<T[]>(count);
        std::copy_n(data(), size_, grown.get());
        heap_ = std::move(grown);
        heap_capacity_ = count;
    }
    void push_back(const T& value) {
        if (size_ == capacity()) {
            // With N = 4 the capacity goes 4, 8, 16.
            reserve(std::max<std::size_t>(2 * capacity(), N));
        }
        data()[size_++] = value;
    }
    template <class... Args>
    T& emplace_back(Args&&... args) {
        push_back(T{std::forward<Args>(args)...});
        return data()[size_ - 1];
    }
    void clear() noexcept { size_ = 0; }

    [[nodiscard]] T* data() noexcept { return heap_ ? heap_.get() : inline_; }
    [[nodiscard]] const T* data() const noexcept { return heap_ ? heap_.get() : inline_; }
    [[nodiscard]] std::size_t size() const noexcept { return size_; }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] T& operator[](std::size_t i) noexcept { return data()[i]; }
    [[nodiscard]] const T& operator[](std::size_t i) const noexcept { return data()[i]; }
    [[nodiscard]] T* begin() noexcept { return data(); }
    [[nodiscard]] T* end() noexcept { return data() + size_; }
    [[nodiscard]] const T* begin() const noexcept { return data(); }
    [[nodiscard]] const T* end() const noexcept { return data() + size_; }

    friend bool operator==(const SmallList& a, const SmallList& b) noexcept {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const SmallList& a, const std::vector<T>& b) noexcept {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    [[nodiscard]] std::size_t capacity() const noexcept { return heap_ ? heap_capacity_ : N; }
    void assign(const T* values, std::size_t count) {
        // Emptied first so that a growing reserve does not copy old elements about to be
        // overwritten.
        size_ = 0;
        reserve(count);
        std::copy_n(values, count, data());
        size_ = count;
    }
    void take(SmallList& other) noexcept {
        size_ = other.size_;
        if (other.heap_) {
            heap_ = std::move(other.heap_);
            heap_capacity_ = other.heap_capacity_;
        } else {
            std::copy_n(other.inline_, other.size_, inline_);
        }
        // The source is left empty and usable; if its block was taken, it is back on its inline
        // storage.
        other.size_ = 0;
    }

    std::size_t size_ = 0;
    // Means something only while heap_ is set; a moved-from list may keep an old number here.
    std::size_t heap_capacity_ = 0;
    std::unique_ptr<T[]> heap_;
    T inline_[N];
};

} // namespace vosk_file_readers
