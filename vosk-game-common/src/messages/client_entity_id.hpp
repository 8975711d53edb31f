#pragma once

// The server's number of an entity in the current zone. The wire carries its low 16 bits. A plain
// value; its debug text is "ClientEntityId(<number>)".

#include <compare>
#include <cstddef>

#include <fmt/format.h>

namespace vosk_game_common {

struct ClientEntityId {
    std::size_t value = 0;
    friend constexpr bool operator==(ClientEntityId, ClientEntityId) noexcept = default;
    friend constexpr auto operator<=>(ClientEntityId, ClientEntityId) noexcept = default;
};

} // namespace vosk_game_common

template <>
struct fmt::formatter<vosk_game_common::ClientEntityId> : fmt::formatter<std::string_view> {
    auto format(vosk_game_common::ClientEntityId id, format_context& ctx) const {
        return fmt::format_to(ctx.out(), "ClientEntityId({})", id.value);
    }
};
