/*
 * Ties three clearing kinds to their names through the enumerator's value, which `enum_names`
 * exposes by overload.
 */
#pragma once

// Which clearing effect removes a status effect.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"

namespace vosk_data {

enum class StatusEffectClearedByType : std::uint8_t {
    None,
    Good,
    Bad,
};
inline constexpr std::size_t status_effect_cleared_by_type_count = 3;
// Indexed by the enumerator's value: `Bad` is 2 and its name is entry 2.
inline constexpr std::array<std::string_view, status_effect_cleared_by_type_count> status_effect_cleared_by_type_names =
    {"None", "Good", "Bad"};
constexpr std::span<const std::string_view> enum_names(StatusEffectClearedByType) noexcept {
    return status_effect_cleared_by_type_names;
}

} // namespace vosk_data
