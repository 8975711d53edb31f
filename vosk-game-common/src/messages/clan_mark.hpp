#pragma once

// A clan's emblem: one of the game's premade marks, or a custom image named by its CRC. A plain
// value.

#include <cstdint>
#include <variant>

namespace vosk_game_common {

struct ClanMark {
    // `background` is never 0.
    struct Premade {
        std::uint16_t background = 1;
        std::uint16_t foreground = 0;
        friend bool operator==(const Premade&, const Premade&) = default;
    };
    struct Custom {
        std::uint16_t crc16 = 0;
        friend bool operator==(const Custom&, const Custom&) = default;
    };

    std::variant<Premade, Custom> value = Premade{1, 0};
    friend bool operator==(const ClanMark&, const ClanMark&) = default;
};

} // namespace vosk_game_common
