/*
 * Decides whether a quest trigger's conditions hold for the local player. One ConditionCheck is
 * built over the caller's references and visited with the conditions in turn, so overload
 * resolution picks the matching check. The checks read the player through the context's query,
 * decode raw numbers from the trigger with the game data's decoder and pass widened values to
 * quest_compare. The quest context is the state they share: a SelectQuest condition sets the slot
 * that later quest variable and quest item conditions read, so the order of conditions matters.
 */
#include "src/scripting/quest_condition_functions.hpp"

#include <cstddef>
#include <optional>
#include <tuple>
#include <variant>

#include "src/bundles/ability_values.hpp"
#include "src/scripting/quest_items.hpp"
#include "src/scripting/quest_variables.hpp"
#include "vosk-core/src/log.hpp"

namespace vosk_client {

namespace {

namespace cond = vosk_file_readers::qsd_condition;
namespace gc = vosk_game_common;
using vosk_file_readers::QsdConditionOperator;

constexpr std::string_view condition_log_target = "vosk_offline_client::scripting::quest_condition_functions";

// Both operands have the one type T, so signed and unsigned values never mix. An operator value
// outside the enumerators falls past the switch and compares as false.
template <class T>
bool compare_as(QsdConditionOperator op, T current, T required) noexcept {
    switch (op) {
    case QsdConditionOperator::Equals:
        return current == required;
    case QsdConditionOperator::GreaterThan:
        return current > required;
    case QsdConditionOperator::GreaterThanEqual:
        return current >= required;
    case QsdConditionOperator::LessThan:
        return current < required;
    case QsdConditionOperator::LessThanEqual:
        return current <= required;
    case QsdConditionOperator::NotEqual:
        return current != required;
    }
    return false;
}

// One condition against the player; each overload is one row of the client's condition table.
struct ConditionCheck {
    const ScriptFunctionResources& resources;
    ScriptFunctionContext& context;
    // Held by reference so that the const check overloads can still change the caller's selection.
    QuestFunctionContext& quest_context;

    // A quest the player does not have fails the condition and leaves any earlier selection in
    // place.
    bool check(const cond::SelectQuest& c) const {
        const gc::QuestState* state = player_quest_state(context);
        const auto slot = state != nullptr ? find_active_quest_slot(*state, c.id) : std::nullopt;
        if (slot) {
            quest_context.selected_quest_index = *slot;
        }
        return slot.has_value();
    }

    // A variable that cannot be read fails the condition whatever the operator, NotEqual included.
    bool check(const cond::QuestVariable& c) const {
        const auto current = get_quest_variable(resources.world_time->ticks, context,
                                                quest_context.selected_quest_index, c.variable_type, c.variable_id);
        return current && quest_compare(c.op, std::int64_t{*current}, std::int64_t{c.value});
    }

    // An unknown ability type or the lack of a single player fails outright. A known ability
    // without a value counts as 0, so LessThan 10 passes and GreaterThanEqual 1 fails.
    bool check(const cond::AbilityValue& c) const {
        const vosk_data::DataDecoder* decoder = resources.game_data->data_decoder.get();
        const auto ability_type = decoder != nullptr ? decoder->decode_ability_type(c.ability_type) : std::nullopt;
        auto player = context.query_player.single();
        if (!ability_type || !player) {
            return false;
        }
        const auto current = player_ability_value(*ability_type, *player);
        return quest_compare(c.op, std::int64_t{current.value_or(0)}, std::int64_t{c.value});
    }

    bool check(const cond::QuestItem& c) const {
        auto player = context.query_player.single();
        if (!player) {
            return false;
        }
        const gc::Equipment& equipment = std::get<const gc::Equipment&>(*player);
        const gc::Inventory& inventory = std::get<const gc::Inventory&>(*player);
        const vosk_data::DataDecoder* decoder = resources.game_data->data_decoder.get();
        const auto item = decoder != nullptr && c.item
                              ? decoder->decode_item_reference(c.item->item_number, c.item->item_type)
                              : std::nullopt;
        const auto equipment_index = decoder != nullptr && c.equipment_index
                                         ? decoder->decode_equipment_index(*c.equipment_index)
                                         : std::nullopt;
        // With an equipment slot given, the operator and count are ignored: an occupied slot must
        // hold the wanted item, and an empty one passes only when the condition names no item. The
        // empty case tests c.item and not the decoded item, so a named item that failed to decode
        // is not mistaken for none.
        if (equipment_index) {
            const auto& slot = equipment.equipped_items[static_cast<std::size_t>(*equipment_index)];
            return slot ? item && slot->item == *item : !c.item;
        }
        // An item that is not named or did not decode counts as 0 and the operator still decides:
        // 0 LessThan 1 passes, 0 GreaterThanEqual 1 fails.
        const std::uint32_t count =
            item ? quest_item_count(*item, player_quest_state(context), quest_context.selected_quest_index, inventory)
                 : 0;
        return quest_compare(c.op, std::int64_t{count}, std::int64_t{c.required_count});
    }

    // Without a quest state the condition fails, whichever switch value it asks for.
    bool check(const cond::QuestSwitch& c) const {
        const gc::QuestState* state = player_quest_state(context);
        return state != nullptr && get_quest_switch(*state, c.id) == c.value;
    }

    // The query yields the membership as a pointer that is null outside a clan. A condition with
    // has_clan false therefore asks for a player without one, yet still needs a player to pass.
    bool check(const cond::HasClan& c) const {
        auto player = context.query_player.single();
        return player && (std::get<const ClanMembership*>(*player) != nullptr) == c.has_clan;
    }

    bool check(const cond::ClanPosition& c) const {
        auto player = context.query_player.single();
        if (!player) {
            return false;
        }
        const ClanMembership* clan = std::get<const ClanMembership*>(*player);
        const vosk_data::DataDecoder* decoder = resources.game_data->data_decoder.get();
        const auto encoded =
            clan != nullptr && decoder != nullptr ? decoder->encode_clan_member_position(clan->position) : std::nullopt;
        // No clan, no decoder and a position that cannot be encoded all compare as 0, so a
        // LessThan condition can pass for a player without a clan.
        return quest_compare(c.op, std::uint64_t{encoded.value_or(0)}, std::uint64_t{c.value});
    }

    // The server decides these.
    bool check(const cond::RandomPercent&) const { return true; }
    bool check(const cond::ObjectVariable&) const { return true; }
    bool check(const cond::SelectEventObject&) const { return true; }
    bool check(const cond::SelectNpc&) const { return true; }

    // Every kind the client cannot judge.
    template <class Condition>
    bool check(const Condition& c) const {
        // A non-template overload wins over this template for the same type, so only kinds without
        // an overload of their own arrive here.
        vosk_core::logger(condition_log_target).warn("Unimplemented quest condition: {}", c);
        return false;
    }

    // A structured binding must name every element of the query in order, so stats, equipment,
    // client_entity and clan are bound although unused. A change to the query's elements has to be
    // mirrored here.
    template <class Player>
    static std::optional<std::int32_t> player_ability_value(vosk_data::AbilityType ability_type, Player& player) {
        auto& [ability_values, info, stats, equipment, experience, health, inventory, level, mana, move_speed,
               skill_points, stamina, stat_points, team, union_membership, client_entity, clan] = player;
        return ability_values_get_value(ability_type, ability_values, &info, &experience, &health.get(), &inventory,
                                        &level, &mana.get(), &move_speed, &skill_points, &stamina, &stat_points, &team,
                                        &union_membership);
    }
};

} // namespace

// Signed comparison: a current value of -1 is less than a required 0.
bool quest_compare(QsdConditionOperator op, std::int64_t current, std::int64_t required) noexcept {
    return compare_as(op, current, required);
}

bool quest_compare(QsdConditionOperator op, std::uint64_t current, std::uint64_t required) noexcept {
    return compare_as(op, current, required);
}

bool quest_trigger_check_conditions(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                                    QuestFunctionContext& quest_context,
                                    const vosk_file_readers::qsd::QsdTrigger& trigger) {
    spdlog::logger& log = vosk_core::logger("quest");
    const ConditionCheck conditions{resources, context, quest_context};
    for (const auto& condition : trigger.conditions) {
        const bool passed = std::visit([&](const auto& c) { return conditions.check(c); }, condition);
        // The text is built only when debug output is enabled, which spares other runs the
        // formatting.
        if (log.should_log(spdlog::level::debug)) {
            std::string text;
            vosk_core::debug::write(text, condition);
            if (passed) {
                log.debug("Condition Success: {}", text);
            } else {
                log.debug("Condition Failed: {}", text);
            }
        }
        // A selection made before the failing condition stays in quest_context, so the next
        // trigger of the same walk starts with it.
        if (!passed) {
            return false;
        }
    }
    return true;
}

} // namespace vosk_client
