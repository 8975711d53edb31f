#pragma once

// The clan value types shared by the components, the messages and the packets. Plain values.

#include <cstdint>

namespace vosk_game_common {

// A clan's number; never 0.
struct ClanUniqueId {
    std::uint32_t value = 1;
    friend bool operator==(ClanUniqueId, ClanUniqueId) = default;
};

// Never 0.
struct ClanLevel {
    std::uint32_t value = 1;
    friend bool operator==(ClanLevel, ClanLevel) = default;
};

struct ClanPoints {
    std::uint64_t value = 0;
    friend bool operator==(ClanPoints, ClanPoints) = default;
};

} // namespace vosk_game_common
