/*
 * Declares an abstract calculator with const operations and a factory that returns an
 * implementation behind a unique_ptr. Callers pass in the state they hold and get a result back;
 * the arguments are const, so applying a result is left to the caller. The operations chain
 * through AbilityValues: calculate and calculate_npc produce them, and the damage, skill damage
 * and recovery formulas take them as input. Prices read the item database handed to the call, or
 * for repairs just the item.
 */
#pragma once

// The rule formulas of the game: derived values, attacks, rewards, prices, wear, recovery and
// clan size. One implementation is built at start-up and then only read; every operation may run
// on any thread at the same time. The attack, skill and wear formulas use the calling thread's
// own random generator.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "vosk-data/src/ids.hpp"
#include "vosk-data/src/item_database.hpp"
#include "vosk-data/src/npc_database.hpp"
#include "vosk-data/src/skill_database.hpp"
#include "vosk-game-common/src/ability_values.hpp"
#include "vosk-game-common/src/character_info.hpp"
#include "vosk-game-common/src/character_state.hpp"
#include "vosk-game-common/src/damage.hpp"
#include "vosk-game-common/src/equipment.hpp"
#include "vosk-game-common/src/item.hpp"
#include "vosk-game-common/src/item_slot.hpp"
#include "vosk-game-common/src/skill_list.hpp"
#include "vosk-game-common/src/status_effects.hpp"

namespace vosk_game_zarn {

using vosk_game_common::Damage;

class AbilityValueCalculator {
public:
    // Needed because the factory hands out the object as a pointer to this base; deleting it
    // through that pointer without a virtual destructor would be undefined behaviour.
    virtual ~AbilityValueCalculator() = default;

    // Derives the full set of values from the character's parts in one go. The result is a
    // snapshot: after a change of level, equipment, stats, skills or status effects it has to be
    // computed again.
    [[nodiscard]] virtual vosk_game_common::AbilityValues
    calculate(const vosk_game_common::CharacterInfo& character_info, const vosk_game_common::Level& level,
              const vosk_game_common::Equipment& equipment, const vosk_game_common::BasicStats& basic_stats,
              const vosk_game_common::SkillList& skill_list,
              const vosk_game_common::StatusEffects& status_effects) const = 0;
    // None when the NPC has no record.
    [[nodiscard]] virtual std::optional<vosk_game_common::AbilityValues>
    calculate_npc(vosk_data::NpcId npc_id, const vosk_game_common::StatusEffects& status_effects,
                  std::optional<std::int32_t> summon_owner_level,
                  std::optional<std::int32_t> summon_skill_level) const = 0;
    // Both sides are given as AbilityValues, so characters and NPCs go through the same formula.
    // The two parameters have the same type, and swapping them compiles without complaint.
    [[nodiscard]] virtual Damage calculate_damage(const vosk_game_common::AbilityValues& attacker,
                                                  const vosk_game_common::AbilityValues& defender,
                                                  std::int32_t hit_count) const = 0;
    // Takes the caster's intelligence and the current value of the ability, and returns a number
    // without storing it anywhere.
    [[nodiscard]] virtual std::int32_t calculate_skill_adjust_value(const vosk_data::SkillAddAbility& add_ability,
                                                                    std::int32_t caster_intelligence,
                                                                    std::int32_t current_value) const = 0;
    // Takes the same inputs as calculate_damage plus the skill's record. As a random generator is
    // involved, equal arguments need not give equal damage.
    [[nodiscard]] virtual Damage calculate_skill_damage(const vosk_game_common::AbilityValues& attacker,
                                                        const vosk_game_common::AbilityValues& defender,
                                                        const vosk_data::SkillData& skill,
                                                        std::int32_t hit_count) const = 0;
    // Six parameters of one type with bare letters for names: the compiler cannot notice a wrong
    // order, so compare each call with the implementation before changing it.
    [[nodiscard]] virtual std::int32_t calculate_give_xp(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                                                         std::int32_t e, std::int32_t f) const = 0;
    // The same care with argument order applies to these three integers.
    [[nodiscard]] virtual std::int32_t calculate_give_stamina(std::int32_t a, std::int32_t b, std::int32_t c) const = 0;
    // None: the stat cannot be raised.
    [[nodiscard]] virtual std::optional<std::uint32_t>
    calculate_basic_stat_increase_cost(const vosk_game_common::BasicStats& basic_stats,
                                       vosk_game_common::BasicStatType stat) const = 0;
    // The result has 64 bits although the level has 32, so storing it in a 32-bit variable can cut
    // it short.
    [[nodiscard]] virtual std::uint64_t calculate_levelup_require_xp(std::uint32_t level) const = 0;
    // Skill points and stat points for a level come from two separate calls, and a level-up that
    // grants both needs both.
    [[nodiscard]] virtual std::uint32_t calculate_levelup_reward_skill_points(std::uint32_t level) const = 0;
    [[nodiscard]] virtual std::uint32_t calculate_levelup_reward_stat_points(std::uint32_t level) const = 0;
    // `equation` is 0 to 6; any other number gives 0.
    [[nodiscard]] virtual std::int32_t calculate_reward_value(const std::uint8_t& equation, std::int32_t a,
                                                              std::int32_t b, std::int32_t c, std::int32_t d,
                                                              std::int32_t e, std::int32_t f) const = 0;
    // The result is empty when no price can be given, which callers must tell apart from a price
    // of 0. The item is named by reference alone, since a store's stock has no individual state.
    [[nodiscard]] virtual std::optional<std::int32_t>
    calculate_npc_store_item_buy_price(const vosk_data::ItemDatabase& item_database,
                                       const vosk_data::ItemReference& item, std::int32_t buy_rate,
                                       std::int32_t item_price_rate, std::int32_t town_price_rate) const = 0;
    // Unlike the buy price this takes the actual item, so the state of that one piece is available
    // to the formula. It also has a world rate, placed before the item and town rates; the four
    // rates share one type and are easily passed in the wrong order.
    [[nodiscard]] virtual std::optional<std::int32_t> calculate_npc_store_item_sell_price(
        const vosk_data::ItemDatabase& item_database, const vosk_game_common::Item& item, std::int32_t sell_rate,
        std::int32_t world_price_rate, std::int32_t item_price_rate, std::int32_t town_price_rate) const = 0;
    // Returns an amount for the caller to add. The seated flag is passed in because AbilityValues
    // is computed without any posture.
    [[nodiscard]] virtual std::int32_t calculate_passive_recover_hp(const vosk_game_common::AbilityValues& values,
                                                                    bool seated) const = 0;
    // The counterpart for mana, with the same inputs, so one AbilityValues serves both calls.
    [[nodiscard]] virtual std::int32_t calculate_passive_recover_mp(const vosk_game_common::AbilityValues& values,
                                                                    bool seated) const = 0;
    // The slot whose item wears, if any.
    [[nodiscard]] virtual std::optional<vosk_game_common::ItemSlot>
    calculate_decrease_weapon_life(bool is_driving, const vosk_game_common::Equipment& equipment) const = 0;
    // The equipment is const and the result names a slot, so lowering the item's life is up to the
    // caller. An empty result means that nothing wears this time. Unlike the weapon version this
    // one also takes the damage received.
    [[nodiscard]] virtual std::optional<vosk_game_common::ItemSlot>
    calculate_decrease_armour_life(bool is_driving, const vosk_game_common::Equipment& equipment,
                                   const Damage& damage) const = 0;
    // Takes an EquipmentItem and not a general Item, so stackable items cannot be passed. The
    // price is 64 bits wide, unlike the 32-bit store prices.
    [[nodiscard]] virtual std::int64_t
    calculate_repair_from_npc_price(const vosk_game_common::EquipmentItem& item) const = 0;
    // `clan_level` is at least 1; 0 counts as 1.
    [[nodiscard]] virtual std::size_t calculate_clan_max_members(std::uint32_t clan_level) const = 0;
};

// Builds the calculator over the three databases, which it keeps alive. Cannot fail.
[[nodiscard]] std::unique_ptr<AbilityValueCalculator>
get_ability_value_calculator(std::shared_ptr<const vosk_data::ItemDatabase> item_database,
                             std::shared_ptr<const vosk_data::SkillDatabase> skill_database,
                             std::shared_ptr<const vosk_data::NpcDatabase> npc_database);

} // namespace vosk_game_zarn
