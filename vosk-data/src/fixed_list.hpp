#pragma once

// A list of at most N values stored inline, so that records holding short lists own no heap
// memory. Values are kept in insertion order without gaps. Not thread-safe while being filled.

#include <array>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <type_traits>

namespace vosk_data {

template <class T, std::size_t N>
class FixedList {
    // Values without a default (the non-zero ids) sit in an optional slot.
    static constexpr bool plain = std::is_default_constructible_v<T>;
    using Slot = std::conditional_t<plain, T, std::optional<T>>;

public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        constexpr Iterator() = default;
        constexpr Iterator(const FixedList* list, std::size_t index) : list_(list), index_(index) {}
        constexpr const T& operator*() const noexcept { return (*list_)[index_]; }
        constexpr const T* operator->() const noexcept { return &(*list_)[index_]; }
        constexpr Iterator& operator++() noexcept {
            ++index_;
            return *this;
        }
        constexpr Iterator operator++(int) noexcept {
            Iterator old = *this;
            ++index_;
            return old;
        }
        friend constexpr bool operator==(const Iterator&, const Iterator&) = default;

    private:
        const FixedList* list_ = nullptr;
        std::size_t index_ = 0;
    };

    constexpr FixedList() = default;
    constexpr FixedList(std::initializer_list<T> values) {
        for (const T& value : values) {
            push_back(value);
        }
    }

    // Appending to a full list is a caller error.
    constexpr void push_back(const T& value) noexcept {
        assert(size_ < N);
        if (size_ < N) {
            slots_[size_++] = value;
        }
    }

    [[nodiscard]] static constexpr std::size_t capacity() noexcept { return N; }
    [[nodiscard]] constexpr std::size_t size() const noexcept { return size_; }
    [[nodiscard]] constexpr bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] constexpr const T& operator[](std::size_t i) const noexcept {
        if constexpr (plain) {
            return slots_[i];
        } else {
            return *slots_[i];
        }
    }
    [[nodiscard]] constexpr Iterator begin() const noexcept { return Iterator(this, 0); }
    [[nodiscard]] constexpr Iterator end() const noexcept { return Iterator(this, size_); }

    friend constexpr bool operator==(const FixedList& a, const FixedList& b) noexcept {
        if (a.size_ != b.size_) {
            return false;
        }
        for (std::size_t i = 0; i < a.size_; ++i) {
            if (!(a[i] == b[i])) {
                return false;
            }
        }
        return true;
    }

private:
    std::array<Slot, N> slots_{};
    std::size_t size_ = 0;
};

} // namespace vosk_data
