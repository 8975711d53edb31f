/*
 * Splits the printing of a message by alternative index into four template instances that can be
 * compiled separately. Each instance turns its part number into a pair of index bounds at compile
 * time and hands the held value on with the caller's format context.
 */
#pragma once

// The debug text of a ServerMessage, one range of alternatives per unit
// (server_message_format_<part>.cpp); only server_message.cpp dispatches over them.

#include <cstddef>

#include <fmt/format.h>

#include "vosk-game-common/src/messages/message_format_parts.hpp"
#include "vosk-game-common/src/messages/server_message.hpp"

namespace vosk_game_common::detail {

inline constexpr std::size_t server_message_format_parts = 4;

template <std::size_t Part>
fmt::format_context::iterator format_server_message_part(const ServerMessage& message, fmt::format_context& ctx) {
    // A part's end is computed as the next part's begin, so neighbouring ranges can't drift apart
    // when the number of alternatives changes.
    constexpr std::size_t n = server_message_kind_count;
    constexpr std::size_t parts = server_message_format_parts;
    return format_alternative_range<format_part_begin(n, parts, Part), format_part_begin(n, parts, Part + 1)>(
        message.value, ctx);
}

// These keep including units from instantiating the parts; each needs one explicit instantiation,
// and the list must follow server_message_format_parts.
extern template fmt::format_context::iterator format_server_message_part<0>(const ServerMessage&, fmt::format_context&);
extern template fmt::format_context::iterator format_server_message_part<1>(const ServerMessage&, fmt::format_context&);
extern template fmt::format_context::iterator format_server_message_part<2>(const ServerMessage&, fmt::format_context&);
extern template fmt::format_context::iterator format_server_message_part<3>(const ServerMessage&, fmt::format_context&);

} // namespace vosk_game_common::detail
