// An NPC's or summon's derived values from its NPC record.

#include "vosk-game-zarn/src/ability_values_data.hpp"
#include "vosk-game-zarn/src/rule_numeric.hpp"

namespace vosk_game_zarn {

using namespace rules;

// Looks the record up by id and gives nullopt for an unknown one. Whether summon_owner_level holds
// a value is the sole choice between scaled summon figures and the record's own; a skill level
// without an owner is stored but scales nothing.
std::optional<vosk_game_common::AbilityValues>
AbilityValuesData::calculate_npc(vosk_data::NpcId npc_id, const vosk_game_common::StatusEffects& status_effects,
                                 std::optional<std::int32_t> summon_owner_level,
                                 std::optional<std::int32_t> summon_skill_level) const {
    const auto* npc = npc_database->get_npc(npc_id);
    if (!npc) {
        return std::nullopt;
    }
    const std::int32_t hp = npc->health_points;
    vosk_game_common::AbilityValues out;
    if (summon_owner_level) {
        const std::int32_t o = *summon_owner_level;
        // Scaling treats an absent skill level as 1, while the result still stores the optional as
        // it was passed.
        const std::int32_t s = summon_skill_level.value_or(1);
        // Multiplies before the single integer division, so little is lost to truncation, but the
        // product wraps at 32 bits. For max_health with skill 10, owner level 15 and hp 1000: 26 ×
        // 100 × 1000 / 2600 = 1000.
        const auto scaled = [&](std::int32_t sk, std::int32_t ok, std::int32_t value, std::int32_t divisor) {
            return mul(mul(add(s, sk), add(o, ok)), value) / divisor;
        };
        out.level = o;
        out.max_health = scaled(16, 85, hp, 2600);
        out.attack_power = scaled(22, 100, npc->attack, 4000);
        out.hit = scaled(30, 50, npc->hit, 3200);
        out.defence = scaled(30, 80, npc->defence, 4400);
        out.resistance = scaled(24, 90, npc->resistance, 3600);
        out.avoid = scaled(22, 90, npc->avoid, 3400);
    } else {
        out.level = npc->level;
        // Without an owner the record's health counts per level: 50 at level 20 gives 1000.
        out.max_health = mul(hp, npc->level);
        out.attack_power = npc->attack;
        out.hit = npc->hit;
        out.defence = npc->defence;
        out.resistance = npc->resistance;
        out.avoid = npc->avoid;
    }
    out.summon_owner_level = summon_owner_level;
    out.summon_skill_level = summon_skill_level;
    // A negative count from a damaged table counts as none.
    const std::int32_t sources = add(hp / 8, 4);
    // The sign test must come before the cast, because a negative number turned into size_t
    // becomes huge. A record health of 80 gives 80 / 8 + 4 = 14, for a summon too, since the
    // scaled health is not used here.
    out.max_damage_sources = sources > 0 ? static_cast<std::size_t>(sources) : 0;
    out.walk_speed = f32(npc->walk_speed);
    out.run_speed = f32(npc->run_speed);
    out.vehicle_move_speed = 0.0f;
    // Intelligence, sense and critical follow the record's level even for a summon, whose own
    // level is its owner's.
    out.intelligence = npc->level;
    out.sense = npc->level;
    out.max_mana = 100;
    out.attack_speed = npc->attack_speed;
    out.attack_range = npc->attack_range;
    out.critical = to_i32(f32(npc->level) * 2.5f);
    out.is_driving = false;
    out.damage_category = vosk_game_common::DamageCategory::Npc;
    out.attack_damage_type =
        npc->is_attack_magic_damage ? vosk_game_common::DamageType::Magic : vosk_game_common::DamageType::Physical;
    out.adjust = vosk_game_common::ability_values_adjust(status_effects);
    return out;
}

} // namespace vosk_game_zarn
