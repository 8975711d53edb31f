#pragma once

// An owned value on the heap with value semantics: copies copy the value, equality compares it.
// Keeps large message payloads out of the message itself. Never null unless moved from.

#include <memory>
#include <utility>

#include <fmt/format.h>

namespace vosk_game_common {

template <class T>
class Box {
public:
    Box() : value_(std::make_unique<T>()) {}
    Box(T value) : value_(std::make_unique<T>(std::move(value))) {} // NOLINT: boxing reads like the value
    Box(const Box& other) : value_(std::make_unique<T>(*other)) {}
    Box(Box&&) noexcept = default;
    Box& operator=(const Box& other) {
        if (this != &other) {
            value_ = std::make_unique<T>(*other);
        }
        return *this;
    }
    Box& operator=(Box&&) noexcept = default;
    ~Box() = default;

    [[nodiscard]] T& operator*() noexcept { return *value_; }
    [[nodiscard]] const T& operator*() const noexcept { return *value_; }
    [[nodiscard]] T* operator->() noexcept { return value_.get(); }
    [[nodiscard]] const T* operator->() const noexcept { return value_.get(); }

    friend bool operator==(const Box& a, const Box& b) { return *a == *b; }

private:
    std::unique_ptr<T> value_;
};

} // namespace vosk_game_common

template <class T>
struct fmt::formatter<vosk_game_common::Box<T>> {
    constexpr auto parse(fmt::format_parse_context& ctx) { return ctx.begin(); }
    auto format(const vosk_game_common::Box<T>& box, fmt::format_context& ctx) const {
        return fmt::format_to(ctx.out(), "{}", *box);
    }
};
