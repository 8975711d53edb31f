/*
 * Declares the concrete calculator behind the AbilityValueCalculator interface. Data flows through
 * it in two steps: calculate and calculate_npc produce AbilityValues, and the damage and passive
 * recovery methods take such values back as input. The remaining methods work from plain numbers,
 * items or equipment. Every method is const and the object stores only its three database
 * pointers, so no call order is needed beyond having the values first.
 */
#pragma once

// The edition's calculator: the rule formulas over the item, skill and NPC databases. Immutable;
// shared read-only between threads.

#include <memory>

#include "vosk-game-zarn/src/ability_value_calculator.hpp"
#include "vosk-game-zarn/src/scratch_ability_values.hpp"

namespace vosk_game_zarn {

// The pointers are public and can be reassigned, so the read-only sharing between threads holds
// only while nobody changes them after construction.
class AbilityValuesData final : public AbilityValueCalculator {
public:
    // Moves the arguments into the members, so no further reference counts are taken. Nothing is
    // checked for null here.
    AbilityValuesData(std::shared_ptr<const vosk_data::ItemDatabase> items,
                      std::shared_ptr<const vosk_data::SkillDatabase> skills,
                      std::shared_ptr<const vosk_data::NpcDatabase> npcs)
        : item_database(std::move(items)), skill_database(std::move(skills)), npc_database(std::move(npcs)) {}

    // Builds the whole set anew on each call and caches nothing. After a change of equipment,
    // level, stats, skills or status effects the caller has to call it again, or it keeps working
    // with old values.
    vosk_game_common::AbilityValues calculate(const vosk_game_common::CharacterInfo& character_info,
                                              const vosk_game_common::Level& level,
                                              const vosk_game_common::Equipment& equipment,
                                              const vosk_game_common::BasicStats& basic_stats,
                                              const vosk_game_common::SkillList& skill_list,
                                              const vosk_game_common::StatusEffects& status_effects) const override;
    // The result is optional, so a caller has to handle an NPC without values before passing them
    // on to a damage method.
    std::optional<vosk_game_common::AbilityValues>
    calculate_npc(vosk_data::NpcId npc_id, const vosk_game_common::StatusEffects& status_effects,
                  std::optional<std::int32_t> summon_owner_level,
                  std::optional<std::int32_t> summon_skill_level) const override;
    // hit_count multiplies the damage before the upper limits apply, so those limits hold for the
    // sum of the hits, not for each one.
    Damage calculate_damage(const vosk_game_common::AbilityValues& attacker,
                            const vosk_game_common::AbilityValues& defender, std::int32_t hit_count) const override;
    std::int32_t calculate_skill_adjust_value(const vosk_data::SkillAddAbility& add_ability,
                                              std::int32_t caster_intelligence,
                                              std::int32_t current_value) const override;
    // The least damage is 5 per hit here, while a normal attack that lands has one least amount
    // for all its hits together.
    Damage calculate_skill_damage(const vosk_game_common::AbilityValues& attacker,
                                  const vosk_game_common::AbilityValues& defender, const vosk_data::SkillData& skill,
                                  std::int32_t hit_count) const override;
    std::int32_t calculate_give_xp(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t e,
                                   std::int32_t f) const override;
    std::int32_t calculate_give_stamina(std::int32_t a, std::int32_t b, std::int32_t c) const override;
    // An empty result means there is no cost to pay with, which is different from a cost of 0.
    std::optional<std::uint32_t>
    calculate_basic_stat_increase_cost(const vosk_game_common::BasicStats& basic_stats,
                                       vosk_game_common::BasicStatType stat) const override;
    std::uint64_t calculate_levelup_require_xp(std::uint32_t level) const override;
    std::uint32_t calculate_levelup_reward_skill_points(std::uint32_t level) const override;
    std::uint32_t calculate_levelup_reward_stat_points(std::uint32_t level) const override;
    std::int32_t calculate_reward_value(const std::uint8_t& equation, std::int32_t a, std::int32_t b, std::int32_t c,
                                        std::int32_t d, std::int32_t e, std::int32_t f) const override;
    // The item_database parameter has the same name as the member. In a body that keeps this name
    // the parameter is the one found, so the member needs this-> there.
    std::optional<std::int32_t> calculate_npc_store_item_buy_price(const vosk_data::ItemDatabase& item_database,
                                                                   const vosk_data::ItemReference& item,
                                                                   std::int32_t buy_rate, std::int32_t item_price_rate,
                                                                   std::int32_t town_price_rate) const override;
    // Takes a whole Item where the buy price takes an ItemReference, and a world rate besides; the
    // order of the rates also differs between the two methods.
    std::optional<std::int32_t> calculate_npc_store_item_sell_price(
        const vosk_data::ItemDatabase& item_database, const vosk_game_common::Item& item, std::int32_t sell_rate,
        std::int32_t world_price_rate, std::int32_t item_price_rate, std::int32_t town_price_rate) const override;
    std::int32_t calculate_passive_recover_hp(const vosk_game_common::AbilityValues& values,
                                              bool seated) const override;
    std::int32_t calculate_passive_recover_mp(const vosk_game_common::AbilityValues& values,
                                              bool seated) const override;
    std::optional<vosk_game_common::ItemSlot>
    calculate_decrease_weapon_life(bool is_driving, const vosk_game_common::Equipment& equipment) const override;
    // Needs the Damage as well as the equipment, unlike the weapon method above.
    std::optional<vosk_game_common::ItemSlot>
    calculate_decrease_armour_life(bool is_driving, const vosk_game_common::Equipment& equipment,
                                   const Damage& damage) const override;
    std::int64_t calculate_repair_from_npc_price(const vosk_game_common::EquipmentItem& item) const override;
    std::size_t calculate_clan_max_members(std::uint32_t clan_level) const override;

    // Shared ownership keeps the tables alive as long as the calculator, and pointing to const
    // keeps its methods from changing them.
    std::shared_ptr<const vosk_data::ItemDatabase> item_database;
    std::shared_ptr<const vosk_data::SkillDatabase> skill_database;
    std::shared_ptr<const vosk_data::NpcDatabase> npc_database;
};

} // namespace vosk_game_zarn
