#pragma once

// The derived values of a character or NPC, which the rule formulas compute from its state, and
// the part of them that comes from its active status effects. Plain values; field order is fixed
// for run-time inspection. The current maximum health is `max_health + adjust.max_health` (mana
// likewise).

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vosk-data/src/enum_names.hpp"

namespace vosk_game_common {

enum class DamageCategory : std::uint8_t { Character, Npc };
inline constexpr std::array<std::string_view, 2> damage_category_names = {"Character", "Npc"};
constexpr std::span<const std::string_view> enum_names(DamageCategory) noexcept {
    return damage_category_names;
}

enum class DamageType : std::uint8_t { Physical, Magic };
inline constexpr std::array<std::string_view, 2> damage_type_names = {"Physical", "Magic"};
constexpr std::span<const std::string_view> enum_names(DamageType) noexcept {
    return damage_type_names;
}

// Added on top of the matching base figures wherever a current value is read.
struct AbilityValuesAdjust {
    float additional_damage_multiplier = 0.0f;
    std::int32_t attack_speed = 0;
    std::int32_t attack_power = 0;
    std::int32_t avoid = 0;
    std::int32_t critical = 0;
    std::int32_t defence = 0;
    std::int32_t hit = 0;
    std::int32_t resistance = 0;
    std::int32_t max_health = 0;
    std::int32_t max_mana = 0;
    float run_speed = 0.0f;
    friend bool operator==(const AbilityValuesAdjust&, const AbilityValuesAdjust&) = default;
};

struct AbilityValues {
    // On a vehicle the vehicle figures apply instead of the personal ones.
    bool is_driving = false;
    DamageCategory damage_category = DamageCategory::Character;
    std::int32_t level = 0;
    float walk_speed = 0.0f;
    float run_speed = 0.0f;
    float vehicle_move_speed = 0.0f;
    std::int32_t strength = 0;
    std::int32_t dexterity = 0;
    std::int32_t intelligence = 0;
    std::int32_t concentration = 0;
    std::int32_t charm = 0;
    std::int32_t sense = 0;
    std::int32_t max_health = 0;
    std::int32_t max_mana = 0;
    std::int32_t additional_health_recovery = 0;
    std::int32_t additional_mana_recovery = 0;
    DamageType attack_damage_type = DamageType::Physical;
    std::int32_t attack_power = 0;
    std::int32_t attack_speed = 0;
    std::int32_t passive_attack_speed = 0;
    std::int32_t attack_range = 0;
    std::int32_t hit = 0;
    std::int32_t defence = 0;
    std::int32_t resistance = 0;
    std::int32_t critical = 0;
    std::int32_t avoid = 0;
    std::int32_t vehicle_attack_power = 0;
    std::int32_t vehicle_attack_range = 0;
    std::int32_t vehicle_attack_speed = 0;
    std::int32_t vehicle_hit = 0;
    std::int32_t vehicle_defence = 0;
    std::int32_t vehicle_critical = 0;
    std::int32_t vehicle_avoid = 0;
    std::size_t max_damage_sources = 0;
    std::int32_t drop_rate = 0;
    std::int32_t max_weight = 0;
    std::optional<std::int32_t> summon_owner_level;
    std::optional<std::int32_t> summon_skill_level;
    AbilityValuesAdjust adjust;
    std::int32_t npc_store_buy_rate = 0;
    std::int32_t npc_store_sell_rate = 0;
    std::int32_t save_mana = 0;
    friend bool operator==(const AbilityValues&, const AbilityValues&) = default;
};

} // namespace vosk_game_common
