#pragma once

#include <cstdint>

namespace vosk_game_common {

// The result of an attack, as the rule formulas compute it and as the server reports it.
struct Damage {
    std::uint32_t amount = 0;
    bool is_critical = false;
    bool apply_hit_stun = false;
    friend bool operator==(const Damage&, const Damage&) = default;
};

} // namespace vosk_game_common
