#pragma once

// A character's union standing. A plain value; a default-constructed one belongs to no union and
// has every counter at zero.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace vosk_game_common {

inline constexpr std::size_t union_count = 10;

struct UnionMembership {
    // Absent when the character belongs to no union; a present number is never 0.
    std::optional<std::size_t> current_union;
    // One counter per union.
    std::array<std::uint32_t, union_count> points{};
    friend bool operator==(const UnionMembership&, const UnionMembership&) = default;
};

} // namespace vosk_game_common
