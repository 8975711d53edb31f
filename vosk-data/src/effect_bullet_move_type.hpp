#pragma once

// How an effect that travels as a projectile moves: in a straight line after its target, in an arc
// onto the point it was aimed at, or not at all (it arrives at once).

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"

namespace vosk_data {

enum class EffectBulletMoveType : std::uint8_t {
    Straight,
    Arc,
    Immediate,
};
inline constexpr std::size_t effect_bullet_move_type_count = 3;
inline constexpr std::array<std::string_view, effect_bullet_move_type_count> effect_bullet_move_type_names = {
    "Straight", "Arc", "Immediate"};
constexpr std::span<const std::string_view> enum_names(EffectBulletMoveType) noexcept {
    return effect_bullet_move_type_names;
}

} // namespace vosk_data
