#pragma once

// A list of at most N values stored inline, so that records holding short lists own no heap
// memory. Values are kept in insertion order without gaps. Not thread-safe while being filled.

#include <array>
#include <cassert>
#include <cstddef>
#include <initializer_list>
#include <span>

namespace vosk_data {

template <class T, std::size_t N>
class FixedList {
public:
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
            items_[size_++] = value;
        }
    }

    [[nodiscard]] static constexpr std::size_t capacity() noexcept { return N; }
    [[nodiscard]] constexpr std::size_t size() const noexcept { return size_; }
    [[nodiscard]] constexpr bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] constexpr bool full() const noexcept { return size_ == N; }
    [[nodiscard]] constexpr const T& operator[](std::size_t i) const noexcept { return items_[i]; }
    [[nodiscard]] constexpr const T* begin() const noexcept { return items_.data(); }
    [[nodiscard]] constexpr const T* end() const noexcept { return items_.data() + size_; }
    [[nodiscard]] constexpr std::span<const T> span() const noexcept { return {items_.data(), size_}; }

    friend constexpr bool operator==(const FixedList& a, const FixedList& b) noexcept {
        if (a.size_ != b.size_) {
            return false;
        }
        for (std::size_t i = 0; i < a.size_; ++i) {
            if (!(a.items_[i] == b.items_[i])) {
                return false;
            }
        }
        return true;
    }

private:
    std::array<T, N> items_{};
    std::size_t size_ = 0;
};

} // namespace vosk_data
