/*
 * Reads and writes quest values addressed by a variable type and an index. Reading and writing
 * share one path: `state_variables` is asked for an array first, and an empty span means the kind
 * lives in an active quest, so the call goes on to the selected slot. Reads widen the stored value
 * to a signed 32-bit result and give none for what cannot be addressed, while writes drop such
 * requests silently. The character's own quest switches take neither path; they are bits packed 32
 * to a word.
 */
#include "src/scripting/quest_variables.hpp"

#include <algorithm>
#include <limits>
#include <span>
#include <type_traits>

namespace vosk_client {

namespace {

using vosk_file_readers::QsdVariableType;
using vosk_game_common::ActiveQuest;
using vosk_game_common::QuestState;

// Bounds the index before each shift, because shifting a 32-bit value by 32 or more is undefined.
constexpr std::size_t quest_switch_count = 32;

// The quest state's own array for Episode, Job, Planet and Union; empty for the other kinds.
template <class State>
auto state_variables(State& state, QsdVariableType variable_type) {
    using Value = std::conditional_t<std::is_const_v<State>, const std::uint16_t, std::uint16_t>;
    // The return type is deduced, so every branch must yield the same span type. A dynamic extent
    // lets arrays of different lengths share it, and a const state gives read-only elements.
    switch (variable_type) {
    case QsdVariableType::Episode:
        return std::span<Value>(state.episode_variables);
    case QsdVariableType::Job:
        return std::span<Value>(state.job_variables);
    case QsdVariableType::Planet:
        return std::span<Value>(state.planet_variables);
    case QsdVariableType::Union:
        return std::span<Value>(state.union_variables);
    default:
        return std::span<Value>();
    }
}

std::optional<std::int32_t> timer_value(vosk_data::WorldTicks now, const ActiveQuest& quest) {
    if (!quest.expire_time) {
        return std::nullopt;
    }
    const std::uint64_t expiry = quest.expire_time->get();
    // The subtraction is unsigned and would wrap after expiry, hence the comparison first: expiry
    // 130 at tick 100 leaves 30, expiry 100 at tick 130 leaves 0.
    const std::uint64_t left = expiry > now.get() ? expiry - now.get() : 0;
    // Clamped while still 64 bits wide, so 3000000000 ticks left become 2147483647 and not a
    // negative number.
    return static_cast<std::int32_t>(
        std::min<std::uint64_t>(left, static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())));
}

std::optional<std::int32_t> active_quest_variable(vosk_data::WorldTicks now, const ActiveQuest& quest,
                                                  QsdVariableType variable_type, std::size_t index) {
    switch (variable_type) {
    case QsdVariableType::Variable:
        return index < quest.variables.size() ? std::optional<std::int32_t>(quest.variables[index]) : std::nullopt;
    case QsdVariableType::Switch:
        return index < quest_switch_count ? std::optional<std::int32_t>((quest.switches >> index) & 1u) : std::nullopt;
    // The index plays no part here: each one gives the same timer.
    case QsdVariableType::Timer:
        return timer_value(now, quest);
    default:
        return std::nullopt;
    }
}

// Backs both public overloads, with the constness of the result following that of the state. The
// pointer leads into the slot itself, so it must not be kept past a change to that slot.
template <class State>
auto* selected_in(State& state, std::optional<std::size_t> selected) {
    using Quest = std::conditional_t<std::is_const_v<State>, const ActiveQuest, ActiveQuest>;
    Quest* quest = nullptr;
    if (selected && *selected < state.active_quests.size() && state.active_quests[*selected]) {
        quest = &*state.active_quests[*selected];
    }
    return quest;
}

} // namespace

const ActiveQuest* selected_active_quest(const QuestState& state, std::optional<std::size_t> selected) {
    return selected_in(state, selected);
}

ActiveQuest* selected_active_quest(QuestState& state, std::optional<std::size_t> selected) {
    return selected_in(state, selected);
}

std::optional<std::int32_t> get_quest_variable(vosk_data::WorldTicks now, const QuestState& state,
                                               std::optional<std::size_t> selected_quest_index,
                                               QsdVariableType variable_type, std::size_t index) {
    const auto values = state_variables(state, variable_type);
    if (!values.empty()) {
        return index < values.size() ? std::optional<std::int32_t>(values[index]) : std::nullopt;
    }
    const ActiveQuest* quest = selected_active_quest(state, selected_quest_index);
    return quest != nullptr ? active_quest_variable(now, *quest, variable_type, index) : std::nullopt;
}

std::optional<std::int32_t> get_quest_variable(vosk_data::WorldTicks now, ScriptFunctionContext& context,
                                               std::optional<std::size_t> selected_quest_index,
                                               QsdVariableType variable_type, std::size_t index) {
    const QuestState* state = player_quest_state(context);
    return state != nullptr ? get_quest_variable(now, *state, selected_quest_index, variable_type, index)
                            : std::nullopt;
}

void set_quest_variable(QuestState& state, std::optional<std::size_t> selected_quest_index,
                        QsdVariableType variable_type, std::size_t index, std::int64_t value) {
    const auto values = state_variables(state, variable_type);
    if (!values.empty()) {
        if (index < values.size()) {
            // 65537 is stored as 1 and -1 as 65535, which then reads back as 65535.
            values[index] = static_cast<std::uint16_t>(value);
        }
        // Leaves even when the index was out of range, so these kinds never reach the selected
        // quest.
        return;
    }
    ActiveQuest* quest = selected_active_quest(state, selected_quest_index);
    if (quest == nullptr) {
        return;
    }
    // Timer matches neither branch, which is what makes it read-only.
    if (variable_type == QsdVariableType::Variable && index < quest->variables.size()) {
        quest->variables[index] = static_cast<std::uint16_t>(value);
    } else if (variable_type == QsdVariableType::Switch && index < quest_switch_count) {
        const std::uint32_t bit = 1u << index;
        quest->switches = value != 0 ? (quest->switches | bit) : (quest->switches & ~bit);
    }
}

std::optional<bool> get_quest_switch(const QuestState& state, std::size_t id) noexcept {
    if (id >= state.quest_switches.size() * 32) {
        return std::nullopt;
    }
    // Id 70 is bit 6 of word 2.
    return ((state.quest_switches[id / 32] >> (id % 32)) & 1u) != 0;
}

bool set_quest_switch(QuestState& state, std::size_t id, bool value) noexcept {
    if (id >= state.quest_switches.size() * 32) {
        return false;
    }
    const std::uint32_t bit = 1u << (id % 32);
    auto& word = state.quest_switches[id / 32];
    word = value ? (word | bit) : (word & ~bit);
    return true;
}

} // namespace vosk_client
