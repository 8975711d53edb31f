/*
 * Recomputes the derived values of characters and NPCs with the calculator in `GameData`, then
 * fits health, mana and move speed to them. The passes hand over through the `AbilityValues`
 * component alone: the first two write it, and that change is what selects the entity for the
 * third. The third must therefore run last if caps and speed are to follow in the same frame.
 */
#include "src/systems/combat/ability_values_system.hpp"

#include <cmath>
#include <limits>

#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

void ability_values_character_system(engine::MaybeRead<GameData> game_data, CharacterAbilityQuery characters) {
    if (!game_data || !game_data->ability_value_calculator) {
        return;
    }
    const auto& calculator = *game_data->ability_value_calculator;
    characters.for_each([&](const CharacterInfo& info, const Level& level, const Equipment& equipment,
                            const BasicStats& basic_stats, const SkillList& skill_list,
                            const StatusEffects& status_effects, engine::Tracked<AbilityValues> values) {
        *values = calculator.calculate(info, level, equipment, basic_stats, skill_list, status_effects);
    });
}

void ability_values_npc_system(engine::MaybeRead<GameData> game_data, NpcAbilityQuery npcs) {
    if (!game_data || !game_data->ability_value_calculator) {
        return;
    }
    const auto& calculator = *game_data->ability_value_calculator;
    npcs.for_each([&](const Npc& npc, const StatusEffects& status_effects, engine::Tracked<AbilityValues> values) {
        // The two summon levels live in the component that is about to be replaced, so they are
        // read from it and passed back in as inputs.
        const AbilityValues& current = values.get();
        if (auto computed = calculator.calculate_npc(npc.id, status_effects, current.summon_owner_level,
                                                     current.summon_skill_level)) {
            *values = std::move(*computed);
        }
    });
}

// Walking takes no bonus, while running and driving both add `adjust.run_speed`: a run speed of
// 400 with a bonus of 50 gives 450.
float move_speed_for(const AbilityValues& values, MoveMode mode) noexcept {
    switch (mode) {
    case MoveMode::Walk:
        return values.walk_speed;
    case MoveMode::Run:
        return values.run_speed + values.adjust.run_speed;
    case MoveMode::Drive:
        return values.vehicle_move_speed + values.adjust.run_speed;
    }
    return values.walk_speed;
}

void ability_values_system(AbilityCapsQuery entities) {
    entities.for_each([](engine::Tracked<AbilityValues> values, const MoveMode& mode, engine::Tracked<HealthPoints> hp,
                         engine::Tracked<ManaPoints> mp, engine::Tracked<MoveSpeed> speed) {
        const bool driving = mode == MoveMode::Drive;
        // Written only on a difference, so that an unchanged flag causes no write to a component
        // whose changes select entities for this very pass.
        if (values.get().is_driving != driving) {
            values->is_driving = driving;
        }
        const AbilityValues& v = values.get();
        // The sum saturates, so a huge bonus stops at the integer limit instead of wrapping to a
        // negative cap that would wipe out the health.
        const std::int32_t max_hp = vosk_core::saturating_add(v.max_health, v.adjust.max_health);
        // The cap only lowers: 120 health under a cap of 100 becomes 100, but 80 stays 80 when the
        // cap rises.
        if (hp.get().hp > max_hp) {
            hp->hp = max_hp;
        }
        if (mp) {
            const std::int32_t max_mp = vosk_core::saturating_add(v.max_mana, v.adjust.max_mana);
            if (mp.get().mp > max_mp) {
                mp->mp = max_mp;
            }
        }
        const float wanted = move_speed_for(v, mode);
        // The negated `<=` also holds when either speed is NaN, so a NaN speed gets replaced; a
        // plain `>` would leave it.
        if (!(std::fabs(speed.get().speed - wanted) <= std::numeric_limits<float>::epsilon())) {
            speed->speed = wanted;
        }
    });
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ability_values_character_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::ability_values_npc_system)
ENGINE_INSTANTIATE_SYSTEM(vosk_client::ability_values_system)
