#pragma once

// The debug text of a ClientMessage, one range of alternatives per unit
// (client_message_format_<part>.cpp); only client_message.cpp dispatches over them.

#include <cstddef>

#include <fmt/format.h>

#include "vosk-game-common/src/messages/client_message.hpp"
#include "vosk-game-common/src/messages/message_format_parts.hpp"

namespace vosk_game_common::detail {

inline constexpr std::size_t client_message_format_parts = 2;

template <std::size_t Part>
fmt::format_context::iterator format_client_message_part(const ClientMessage& message, fmt::format_context& ctx) {
    constexpr std::size_t n = client_message_kind_count;
    constexpr std::size_t parts = client_message_format_parts;
    return format_alternative_range<format_part_begin(n, parts, Part), format_part_begin(n, parts, Part + 1)>(
        message.value, ctx);
}

extern template fmt::format_context::iterator format_client_message_part<0>(const ClientMessage&, fmt::format_context&);
extern template fmt::format_context::iterator format_client_message_part<1>(const ClientMessage&, fmt::format_context&);

} // namespace vosk_game_common::detail
