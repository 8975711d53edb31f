/*
 * Binds the calculator interface to the free rule functions. The factory hands the three databases
 * to the object, and the methods here pass their arguments on unchanged and return what the rule
 * returns. Of these methods only the armour wear one reads a member, the item database. Both
 * damage methods and both wear methods also pass rules::thread_draw as the source of chance, so
 * their results can differ between calls with equal arguments.
 */
#include "vosk-game-zarn/src/ability_values_data.hpp"

#include "vosk-game-zarn/src/attack_formulas.hpp"
#include "vosk-game-zarn/src/reward_formulas.hpp"
#include "vosk-game-zarn/src/wear_formulas.hpp"

namespace vosk_game_zarn {

// The pointers are taken by value and moved on, so the calculator shares ownership of the
// databases while the caller solely owns the calculator. The item and skill databases must not be
// null: calculate dereferences both without a check.
std::unique_ptr<AbilityValueCalculator>
get_ability_value_calculator(std::shared_ptr<const vosk_data::ItemDatabase> item_database,
                             std::shared_ptr<const vosk_data::SkillDatabase> skill_database,
                             std::shared_ptr<const vosk_data::NpcDatabase> npc_database) {
    return std::make_unique<AbilityValuesData>(std::move(item_database), std::move(skill_database),
                                               std::move(npc_database));
}

// A missed attack comes back as a default Damage, not as an error. A caller that needs a fixed
// outcome can call rules::damage with its own Draw.
Damage AbilityValuesData::calculate_damage(const vosk_game_common::AbilityValues& attacker,
                                           const vosk_game_common::AbilityValues& defender,
                                           std::int32_t hit_count) const {
    return rules::damage(attacker, defender, hit_count, rules::thread_draw);
}

std::int32_t AbilityValuesData::calculate_skill_adjust_value(const vosk_data::SkillAddAbility& add_ability,
                                                             std::int32_t caster_intelligence,
                                                             std::int32_t current_value) const {
    return rules::skill_adjust_value(add_ability, caster_intelligence, current_value);
}

// Differs from the normal attack in that the skill's damage type selects the formula and the
// result is never marked critical.
Damage AbilityValuesData::calculate_skill_damage(const vosk_game_common::AbilityValues& attacker,
                                                 const vosk_game_common::AbilityValues& defender,
                                                 const vosk_data::SkillData& skill, std::int32_t hit_count) const {
    return rules::skill_damage(attacker, defender, skill, hit_count, rules::thread_draw);
}

// The six numbers share one type, so a swapped pair would still compile. Their order must match
// rules::give_xp exactly.
std::int32_t AbilityValuesData::calculate_give_xp(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                                  std::int32_t e, std::int32_t f) const {
    return rules::give_xp(a, b, c, d, e, f);
}

std::int32_t AbilityValuesData::calculate_give_stamina(std::int32_t a, std::int32_t b, std::int32_t c) const {
    return rules::give_stamina(a, b, c);
}

// The cost depends on the current value of the chosen stat alone; the other five have no
// influence.
std::optional<std::uint32_t>
AbilityValuesData::calculate_basic_stat_increase_cost(const vosk_game_common::BasicStats& stats,
                                                      vosk_game_common::BasicStatType stat) const {
    using T = vosk_game_common::BasicStatType;
    // There is no default case, so compilers that warn about unhandled enumerators can point here
    // when a stat is added.
    switch (stat) {
    case T::Strength:
        return rules::basic_stat_increase_cost(stats.strength);
    case T::Dexterity:
        return rules::basic_stat_increase_cost(stats.dexterity);
    case T::Intelligence:
        return rules::basic_stat_increase_cost(stats.intelligence);
    case T::Concentration:
        return rules::basic_stat_increase_cost(stats.concentration);
    case T::Charm:
        return rules::basic_stat_increase_cost(stats.charm);
    case T::Sense:
        return rules::basic_stat_increase_cost(stats.sense);
    }
    // Reached when the value matches no case, such as a number cast to the enum.
    return std::nullopt;
}

std::uint64_t AbilityValuesData::calculate_levelup_require_xp(std::uint32_t level) const {
    return rules::levelup_require_xp(level);
}

std::uint32_t AbilityValuesData::calculate_levelup_reward_skill_points(std::uint32_t level) const {
    return rules::levelup_reward_skill_points(level);
}

std::uint32_t AbilityValuesData::calculate_levelup_reward_stat_points(std::uint32_t level) const {
    return rules::levelup_reward_stat_points(level);
}

// As with the experience rule, a to f are told apart by position only.
std::int32_t AbilityValuesData::calculate_reward_value(const std::uint8_t& equation, std::int32_t a, std::int32_t b,
                                                       std::int32_t c, std::int32_t d, std::int32_t e,
                                                       std::int32_t f) const {
    return rules::reward_value(equation, a, b, c, d, e, f);
}

std::int32_t AbilityValuesData::calculate_passive_recover_hp(const vosk_game_common::AbilityValues& values,
                                                             bool seated) const {
    return rules::passive_recover_hp(values, seated);
}

std::int32_t AbilityValuesData::calculate_passive_recover_mp(const vosk_game_common::AbilityValues& values,
                                                             bool seated) const {
    return rules::passive_recover_mp(values, seated);
}

// The equipment is const, so this only names a slot; lowering the item's life is left to the
// caller.
std::optional<vosk_game_common::ItemSlot>
AbilityValuesData::calculate_decrease_weapon_life(bool is_driving, const vosk_game_common::Equipment& equipment) const {
    return rules::decrease_weapon_life(is_driving, equipment, rules::thread_draw);
}

// Takes the Damage of a hit, so the attack has to be resolved before this is called.
std::optional<vosk_game_common::ItemSlot>
AbilityValuesData::calculate_decrease_armour_life(bool is_driving, const vosk_game_common::Equipment& equipment,
                                                  const Damage& damage) const {
    // Dereferences the item database, which therefore has to be set.
    return rules::decrease_armour_life(is_driving, equipment, *item_database, damage, rules::thread_draw);
}

std::size_t AbilityValuesData::calculate_clan_max_members(std::uint32_t clan_level) const {
    return rules::clan_max_members(clan_level);
}

} // namespace vosk_game_zarn
