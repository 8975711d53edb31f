#pragma once

// The debug text of a message type with many alternatives, spread over several units: each unit
// instantiates the formatting of one range of alternatives, so no unit compiles all of them (with
// every alternative in one unit, that unit alone took minutes to compile).

#include <cstddef>
#include <utility>
#include <variant>

#include <fmt/format.h>

namespace vosk_game_common::detail {

// The first alternative of part `part` of `parts` over `count` alternatives.
constexpr std::size_t format_part_begin(std::size_t count, std::size_t parts, std::size_t part) noexcept {
    return count * part / parts;
}

template <std::size_t First, class Variant, std::size_t... I>
fmt::format_context::iterator format_alternative_in(const Variant& value, fmt::format_context& ctx,
                                                    std::index_sequence<I...>) {
    fmt::format_context::iterator out = ctx.out();
    static_cast<void>(
        ((value.index() == First + I ? (out = fmt::format_to(ctx.out(), "{}", *std::get_if<First + I>(&value)), true)
                                     : false) ||
         ...));
    return out;
}

// Writes `value` when it holds an alternative in [First, Last); nothing otherwise.
template <std::size_t First, std::size_t Last, class Variant>
fmt::format_context::iterator format_alternative_range(const Variant& value, fmt::format_context& ctx) {
    return format_alternative_in<First>(value, ctx, std::make_index_sequence<Last - First>{});
}

} // namespace vosk_game_common::detail
