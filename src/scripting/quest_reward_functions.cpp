/*
 * Applies a quest trigger's rewards to the client's copy of the player, or, for a check, only
 * finds where the chain would go next. Each reward variant is visited with one RewardApply, whose
 * overloads return whether the reward counts as applied; the first false ends the trigger. Rewards
 * share the quest context: SelectQuest and AddQuest choose the slot that later quest rewards work
 * on, and Trigger leaves the name the walk follows. Messages to the player and script calls leave
 * as events.
 */
#include "src/scripting/quest_reward_functions.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <variant>

#include <fmt/format.h>

#include "src/scripting/quest_items.hpp"
#include "src/scripting/quest_variables.hpp"
#include "vosk-core/src/log.hpp"
#include "vosk-core/src/numeric.hpp"

namespace vosk_client {

namespace {

namespace rew = vosk_file_readers::qsd_reward;
namespace gc = vosk_game_common;
using vosk_file_readers::QsdRewardOperator;

constexpr std::string_view reward_log_target = "vosk_offline_client::scripting::quest_reward_functions";

// Set, Zero and One ignore the current value. From 5, Add 3 gives 8 and Subtract 3 gives 2; an
// operator outside the enumerators keeps the 5.
std::int64_t reward_value(QsdRewardOperator op, std::int64_t current, std::int64_t value) noexcept {
    switch (op) {
    case QsdRewardOperator::Set:
        return value;
    case QsdRewardOperator::Add:
        return current + value;
    case QsdRewardOperator::Subtract:
        return current - value;
    case QsdRewardOperator::Zero:
        return 0;
    case QsdRewardOperator::One:
        return 1;
    }
    return current;
}

// percent × maximum ÷ 100 in 64 bits, stored clamped to 32 bits.
std::int32_t percent_of(std::uint8_t percent, std::int32_t max_value, std::int32_t max_adjust) noexcept {
    // Widening comes before the addition, so maximum plus adjustment cannot overflow. 50 percent
    // of 1200 with an adjustment of 34 is 617; 33 percent of 1001 is 330, as the division drops
    // the fraction. 255 percent of 2000000000 exceeds 32 bits and is stored as 2147483647.
    const std::int64_t value = std::int64_t{percent} * (std::int64_t{max_value} + max_adjust) / 100;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// One reward applied to the player; each overload is one row of the client's reward table.
struct RewardApply {
    const ScriptFunctionResources& resources;
    ScriptFunctionContext& context;
    // Held by reference so that the const apply overloads can write the selection and next trigger
    // name into the walk's state.
    QuestFunctionContext& quest_context;

    void notice(std::string text) const {
        context.chatbox_events.send(ChatboxEvent{ChatboxEvent::Quest{std::move(text)}});
    }

    // Null without a quest database. Callers then leave out the notice or the time limit but still
    // apply the reward.
    const vosk_data::QuestData* quest_data(std::size_t id) const {
        const auto& database = resources.game_data->quest_database;
        return database ? database->get_quest(id) : nullptr;
    }

    // A quest without data or without a time limit gets no expiry. At world tick 1000 a limit of
    // 600 gives an expiry of 1600.
    gc::ActiveQuest new_active_quest(std::size_t id) const {
        const vosk_data::QuestData* data = quest_data(id);
        std::optional<vosk_data::WorldTicks> expiry;
        if (data != nullptr && data->time_limit) {
            // A limit past the clock's end never expires rather than wrapping into the past.
            expiry = vosk_data::WorldTicks(
                vosk_core::saturating_add<std::uint64_t>(resources.world_time->ticks.get(), data->time_limit->get()));
        }
        return gc::ActiveQuest(id, expiry);
    }

    // The selected occupied slot of the player's quest state (marked changed), or null.
    gc::ActiveQuest* selected_quest() const {
        gc::QuestState* state = player_quest_state_mut(context);
        return state != nullptr ? selected_active_quest(*state, quest_context.selected_quest_index) : nullptr;
    }

    // A decoded Quest item; a reward of another kind of item has `other` set.
    struct DecodedItem {
        std::optional<vosk_data::ItemReference> item;
        bool other = false;
    };
    // Callers tell three results apart: a Quest item to handle, another item that they leave alone
    // and report as applied, and no item, which fails the reward. A missing decoder gives the
    // last.
    DecodedItem decode(const vosk_file_readers::QsdItem& qsd_item) const {
        const vosk_data::DataDecoder* decoder = resources.game_data->data_decoder.get();
        const auto item = decoder != nullptr ? decoder->decode_item_reference(qsd_item.item_number, qsd_item.item_type)
                                             : std::nullopt;
        return {item, item && item->item_type != vosk_data::ItemType::Quest};
    }

    // Needs a selection within range, but an already empty slot still succeeds, without a notice.
    bool apply(const rew::RemoveSelectedQuest&) const {
        gc::QuestState* state = player_quest_state_mut(context);
        const auto index = quest_context.selected_quest_index;
        if (state == nullptr || !index || *index >= state->active_quests.size()) {
            return false;
        }
        auto& slot = state->active_quests[*index];
        if (slot) {
            if (const vosk_data::QuestData* data = quest_data(slot->quest_id)) {
                notice(fmt::format("Completed quest \"{}\".", data->name));
            }
            // The reset follows the notice because the quest's id is read from the slot. The
            // selection is not cleared and still points at this slot, now empty.
            slot.reset();
        }
        return true;
    }

    bool apply(const rew::AddQuest& r) const {
        gc::QuestState* state = player_quest_state_mut(context);
        if (state == nullptr) {
            return false;
        }
        // The first empty slot is taken; with none left the reward fails and the trigger's
        // remaining rewards are not applied.
        const auto empty = std::ranges::find_if(state->active_quests, [](const auto& slot) { return !slot; });
        if (empty == state->active_quests.end()) {
            return false;
        }
        *empty = new_active_quest(r.id);
        // The new quest becomes the selection only when there was none. Otherwise later rewards
        // keep working on the quest selected before.
        if (!quest_context.selected_quest_index) {
            quest_context.selected_quest_index = static_cast<std::size_t>(empty - state->active_quests.begin());
        }
        if (const vosk_data::QuestData* data = quest_data(r.id)) {
            notice(fmt::format("Started quest \"{}\".", data->name));
        }
        return true;
    }

    bool apply(const rew::ChangeSelectedQuest& r) const {
        gc::ActiveQuest* quest = selected_quest();
        if (quest == nullptr) {
            return false;
        }
        // With keep_data only the id changes, so the expiry and everything else stored in the
        // quest carry over. Without it the quest starts afresh, with a time limit counted from
        // now.
        if (r.keep_data) {
            quest->quest_id = r.id;
        } else {
            *quest = new_active_quest(r.id);
        }
        if (const vosk_data::QuestData* data = quest_data(r.id)) {
            notice(fmt::format("Started quest \"{}\"", data->name));
        }
        return true;
    }

    // Uses the read-only quest state, since only the walk's selection changes. A quest that is not
    // active fails the reward and keeps the earlier selection.
    bool apply(const rew::SelectQuest& r) const {
        const gc::QuestState* state = player_quest_state(context);
        const auto slot = state != nullptr ? find_active_quest_slot(*state, r.id) : std::nullopt;
        if (slot) {
            quest_context.selected_quest_index = *slot;
        }
        return slot.has_value();
    }

    bool apply(const rew::AddItem& r) const;
    bool apply(const rew::RemoveItem& r) const;
    bool apply(const rew::QuestVariable& r) const;
    bool apply(const rew::SetHealthManaPercent& r) const;

    // Only records the name; the walk reads it once the whole trigger has passed. A second Trigger
    // reward overwrites the first.
    bool apply(const rew::Trigger& r) const {
        quest_context.next_trigger_name = r.name;
        return true;
    }

    bool apply(const rew::SetQuestSwitch& r) const {
        gc::QuestState* state = player_quest_state_mut(context);
        return state != nullptr && set_quest_switch(*state, r.id, r.value);
    }

    // Counts as applied once the event is sent, whatever the named function does later.
    bool apply(const rew::CallLuaFunction& r) const {
        context.system_func_events.send(SystemFuncEvent{r.name});
        return true;
    }

    // The server applies these.
    bool apply(const rew::AbilityValue&) const { return true; }
    bool apply(const rew::CalculatedExperiencePoints&) const { return true; }
    bool apply(const rew::CalculatedMoney&) const { return true; }
    bool apply(const rew::CalculatedItem&) const { return true; }
    bool apply(const rew::Teleport&) const { return true; }

    // Every kind the client does not apply.
    template <class Reward>
    bool apply(const Reward& r) const {
        // Returning true lets the rewards after an unsupported one still apply, unlike the
        // condition fallback, which fails the trigger.
        vosk_core::logger(reward_log_target).warn("Unimplemented quest reward: {}", r);
        return true;
    }
};

bool RewardApply::apply(const rew::AddItem& r) const {
    const DecodedItem decoded = decode(r.item);
    if (!decoded.item || decoded.other) {
        return decoded.other;
    }
    gc::ActiveQuest* quest = selected_quest();
    // A stack never holds more than the stacking limit, so a larger quantity cannot be added.
    if (quest == nullptr || r.quantity == 0 || r.quantity > gc::max_stack_quantity || decoded.item->item_number == 0) {
        return false;
    }
    // The limit check above has bounded the quantity, so the cast keeps its value.
    const gc::StackableItem stack{*decoded.item, static_cast<std::uint32_t>(r.quantity)};
    // A quest that cannot take the stack fails the reward, so the notice is sent only for an item
    // really added.
    if (!quest->try_add_item(gc::Item{stack})) {
        return false;
    }
    const auto& items = resources.game_data->item_database;
    if (const vosk_data::BaseItemData* base = items ? items->get_base_item(*decoded.item) : nullptr) {
        notice(fmt::format("You have earned {}.", base->name));
    }
    return true;
}

bool RewardApply::apply(const rew::RemoveItem& r) const {
    const DecodedItem decoded = decode(r.item);
    if (!decoded.item || decoded.other) {
        return decoded.other;
    }
    gc::ActiveQuest* quest = selected_quest();
    // The range test must precede the cast: a quantity of 4294967297 would otherwise be cut to 1
    // and take a single item.
    return quest != nullptr && r.quantity <= std::numeric_limits<std::uint32_t>::max() &&
           quest->try_take_item(*decoded.item, static_cast<std::uint32_t>(r.quantity)).has_value();
}

bool RewardApply::apply(const rew::QuestVariable& r) const {
    gc::QuestState* state = player_quest_state_mut(context);
    // The variable is read first for every operator, even Set, Zero and One that ignore the old
    // value, so one that cannot be read fails the reward and is not written.
    const auto current = state != nullptr
                             ? get_quest_variable(resources.world_time->ticks, *state,
                                                  quest_context.selected_quest_index, r.variable_type, r.variable_id)
                             : std::nullopt;
    if (!current) {
        return false;
    }
    // A value in current implies a quest state, so state is not null here.
    set_quest_variable(*state, quest_context.selected_quest_index, r.variable_type, r.variable_id,
                       reward_value(r.op, *current, r.value));
    return true;
}

// Sets both values and does not add to them: with a maximum of 1000, no adjustment and 30 percent,
// hit points become 300 even if they were 900. Without a single player the reward fails.
bool RewardApply::apply(const rew::SetHealthManaPercent& r) const {
    auto player = context.query_player.single();
    if (!player) {
        return false;
    }
    const gc::AbilityValues& ability_values = std::get<const gc::AbilityValues&>(*player);
    std::get<engine::Tracked<gc::HealthPoints>>(*player)->hp =
        percent_of(r.health_percent, ability_values.max_health, ability_values.adjust.max_health);
    std::get<engine::Tracked<gc::ManaPoints>>(*player)->mp =
        percent_of(r.mana_percent, ability_values.max_mana, ability_values.adjust.max_mana);
    return true;
}

} // namespace

// Rewards run in the trigger's order, which later ones rely on: an AddItem after an AddQuest may
// need the selection that the AddQuest made. A trigger without rewards succeeds.
bool quest_triggers_apply_rewards(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                                  QuestFunctionContext& quest_context,
                                  const vosk_file_readers::qsd::QsdTrigger& trigger) {
    spdlog::logger& log = vosk_core::logger("quest");
    const RewardApply rewards{resources, context, quest_context};
    for (const auto& reward : trigger.rewards) {
        const bool applied = std::visit([&](const auto& r) { return rewards.apply(r); }, reward);
        if (log.should_log(spdlog::level::debug)) {
            std::string text;
            vosk_core::debug::write(text, reward);
            if (applied) {
                log.debug("Reward Success: {}", text);
            } else {
                log.debug("Reward Failed: {}", text);
            }
        }
        if (!applied) {
            return false;
        }
    }
    return true;
}

// Gives a check the same next trigger that applying the rewards would. With Trigger rewards A and
// then B, applying leaves B, so the search runs from the end and stops at its first hit. Without a
// Trigger reward the context is untouched. The result is always true, so conditions alone decide a
// check.
bool quest_triggers_skip_rewards(QuestFunctionContext& quest_context,
                                 const vosk_file_readers::qsd::QsdTrigger& trigger) {
    for (auto reward = trigger.rewards.rbegin(); reward != trigger.rewards.rend(); ++reward) {
        if (const auto* next = std::get_if<rew::Trigger>(&*reward)) {
            quest_context.next_trigger_name = next->name;
            break;
        }
    }
    return true;
}

} // namespace vosk_client
