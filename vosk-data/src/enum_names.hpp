#pragma once

// The text form shared by the game enumerations: `{}` prints the variant's name. An enumeration
// opts in by declaring `enum_names(E)` returning its names in variant order; the build checks that
// they are the enumerators' own names, every one of them.

#include <array>
#include <concepts>
#include <cstddef>
#include <span>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "vosk-core/src/enumerators.hpp"

namespace vosk_data {

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enum_names(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

// The name of `value`, or "?" for a value outside the enumeration.
template <NamedEnum E>
[[nodiscard]] constexpr std::string_view enum_name(E value) noexcept {
    constexpr std::span<const std::string_view> all = enum_names(E{});
    static_assert(vosk_core::names_every_enumerator<E, all.size()>(all),
                  "enum_names(E) must name every enumerator of E, in order, as it is spelt");
    const std::span<const std::string_view> names = enum_names(value);
    const auto index = static_cast<std::size_t>(value);
    return index < names.size() ? names[index] : std::string_view("?");
}

// Every variant of a contiguous enumeration, in order.
template <class E, std::size_t N>
[[nodiscard]] constexpr std::array<E, N> all_enum_values() noexcept {
    std::array<E, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = static_cast<E>(i);
    }
    return values;
}

} // namespace vosk_data

template <vosk_data::NamedEnum E>
struct fmt::formatter<E> : fmt::formatter<std::string_view> {
    auto format(E value, format_context& ctx) const {
        return fmt::formatter<std::string_view>::format(vosk_data::enum_name(value), ctx);
    }
};
