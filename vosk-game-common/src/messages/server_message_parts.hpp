#pragma once

// Copying, moving, comparing and printing a ServerMessage each dispatch over every alternative and
// compile each alternative's own members; one unit doing one of them took close to a minute. They
// are split by alternative index into parts: the message's members (server_message.cpp) pick the
// part that holds the index, and each part of each operation is a unit of its own
// (server_message_copy_<part>.cpp, server_message_move_<part>.cpp, server_message_compare_<part>.cpp).

#include <array>
#include <cstddef>
#include <utility>
#include <variant>

#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_game_common::server_message_parts {

using Value = decltype(ServerMessage::value);

// The first index of each part, then the end.
inline constexpr std::array<std::size_t, 4> part_bounds{0, 38, 76, server_message_kind_count};
inline constexpr std::size_t part_count = part_bounds.size() - 1;

constexpr std::size_t part_of(std::size_t index) {
    std::size_t part = 0;
    while (index >= part_bounds[part + 1]) {
        ++part;
    }
    return part;
}
static_assert(part_of(0) == 0 && part_of(server_message_kind_count - 1) == part_count - 1);

// f.template operator()<First + offset>(), through a table of one entry per index: a single jump,
// and the result is built in place.
template <std::size_t First, std::size_t Count, class F>
decltype(auto) call_indexed(std::size_t offset, F& f) {
    using Result = decltype(f.template operator()<First>());
    return [&]<std::size_t... I>(std::index_sequence<I...>)->Result {
        static constexpr std::array<Result (*)(F&), Count> table{
            +[](F& g) -> Result { return g.template operator()<First + I>(); }...};
        return table[offset](f);
    }
    (std::make_index_sequence<Count>{});
}

// f.template operator()<index>() for an index of the part.
template <std::size_t Part, class F>
decltype(auto) in_part(std::size_t index, F& f) {
    return call_indexed<part_bounds[Part], part_bounds[Part + 1] - part_bounds[Part]>(index - part_bounds[Part], f);
}

// f.template operator()<part>() for the part holding the index.
template <class F>
decltype(auto) by_part(std::size_t index, F&& f) {
    return call_indexed<0, part_count>(part_of(index), f);
}

// Each works on an alternative of its part only (the caller picks the part); the value is never
// valueless.
template <std::size_t Part>
Value copy_part(const Value& value) {
    auto copy = [&]<std::size_t I>() { return Value(std::in_place_index<I>, *std::get_if<I>(&value)); };
    return in_part<Part>(value.index(), copy);
}

template <std::size_t Part>
Value move_part(Value&& value) noexcept {
    auto move = [&]<std::size_t I>() { return Value(std::in_place_index<I>, std::move(*std::get_if<I>(&value))); };
    return in_part<Part>(value.index(), move);
}

// Both hold the same alternative.
template <std::size_t Part>
bool equal_part(const Value& a, const Value& b) {
    auto equal = [&]<std::size_t I>() -> bool { return *std::get_if<I>(&a) == *std::get_if<I>(&b); };
    return in_part<Part>(a.index(), equal);
}

template <std::size_t Part>
fmt::format_context::iterator format_part(const Value& value, fmt::format_context& ctx) {
    auto format = [&]<std::size_t I>() { return fmt::format_to(ctx.out(), "{}", *std::get_if<I>(&value)); };
    return in_part<Part>(value.index(), format);
}

// Each part is instantiated in its own unit only.
extern template Value copy_part<0>(const Value&);
extern template Value copy_part<1>(const Value&);
extern template Value copy_part<2>(const Value&);
extern template Value move_part<0>(Value&&) noexcept;
extern template Value move_part<1>(Value&&) noexcept;
extern template Value move_part<2>(Value&&) noexcept;
extern template bool equal_part<0>(const Value&, const Value&);
extern template bool equal_part<1>(const Value&, const Value&);
extern template bool equal_part<2>(const Value&, const Value&);
extern template fmt::format_context::iterator format_part<0>(const Value&, fmt::format_context&);
extern template fmt::format_context::iterator format_part<1>(const Value&, fmt::format_context&);
extern template fmt::format_context::iterator format_part<2>(const Value&, fmt::format_context&);

} // namespace vosk_game_common::server_message_parts
