#pragma once

// One active status effect, and the table of them that an entity carries: one optional entry per
// `StatusEffectType`, indexed by the type's number. Plain values.

#include <array>
#include <cstdint>
#include <optional>

#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/status_effect_type.hpp"

namespace vosk_game_common {

struct ActiveStatusEffect {
    vosk_data::StatusEffectId id{1};
    // The strength of the effect.
    std::int32_t value = 0;
    friend bool operator==(const ActiveStatusEffect&, const ActiveStatusEffect&) = default;
};

using StatusEffectTable = std::array<std::optional<ActiveStatusEffect>, vosk_data::status_effect_type_count>;

} // namespace vosk_game_common
