#pragma once

// The timed status effects of a character, NPC or monster, at most one per type, and the running
// health and mana potions. A new effect of a type replaces the old one whole. Plain values;
// default-constructed, nothing is active. Not thread-safe.

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>

#include "vosk-data/src/status_effect_database.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/active_status_effect.hpp"

namespace vosk_game_common {

// The state of one running potion; the per-frame update advances it.
struct ActiveStatusEffectRegen {
    std::chrono::nanoseconds applied_duration{0};
    std::int32_t total_value = 0;
    std::int32_t value_per_second = 0;
    std::int32_t applied_value = 0;
    friend bool operator==(const ActiveStatusEffectRegen&, const ActiveStatusEffectRegen&) = default;
};

struct StatusEffectsRegen {
    // Only the `IncreaseHp` and `IncreaseMp` entries are ever set.
    std::array<std::optional<ActiveStatusEffectRegen>, vosk_data::status_effect_type_count> regens{};
    // Frame time accumulated towards the once-per-second effects.
    std::chrono::nanoseconds per_second_tick_counter{0};
    friend bool operator==(const StatusEffectsRegen&, const StatusEffectsRegen&) = default;
};

struct StatusEffects {
    using Instant = std::chrono::steady_clock::time_point;

    // Activates the record's effect with `value` until `expire_time`. The clearing and life-time
    // types are not applied: they log a warning and give false.
    bool apply_status_effect(const vosk_data::StatusEffectData& status_effect, Instant expire_time, std::int32_t value);
    // Starts a health or mana potion, replacing one still running (what it had not restored is
    // lost). Any other type changes nothing and gives false.
    bool apply_potion(StatusEffectsRegen& regen, const vosk_data::StatusEffectData& status_effect, Instant expire_time,
                      std::int32_t value, std::int32_t value_per_second);
    // Activates the record's effect with value 0 for 10,000,000 s from now on the steady clock.
    bool apply_summon_decrease_life_status_effect(const vosk_data::StatusEffectData& status_effect);

    StatusEffectTable active{};
    std::array<std::optional<Instant>, vosk_data::status_effect_type_count> expire_times{};
    friend bool operator==(const StatusEffects&, const StatusEffects&) = default;
};

// The adjustment that the active effects add to the derived values.
[[nodiscard]] AbilityValuesAdjust ability_values_adjust(const StatusEffects& status_effects) noexcept;

} // namespace vosk_game_common
