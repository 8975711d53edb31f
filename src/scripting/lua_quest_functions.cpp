/*
 * Implements the quest functions that scripts call to read the player's quest state and to check
 * or request quest triggers. Each one converts its arguments, looks up the state it needs through
 * the context and returns exactly one number. Lookups mostly answer -1 when an argument, the quest
 * state or the entry is missing, while the count, the NPC and event owner lookups and the two
 * trigger functions answer 0. Slots are the link between calls: QF_findQuest turns a quest id into
 * a slot, which the functions for quest id, variables and switches take as their first argument.
 */
#include "src/scripting/lua_quest_functions.hpp"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>

#include "src/scripting/lua_user_value_entity.hpp"
#include "src/scripting/quest_functions.hpp"
#include "src/scripting/quest_items.hpp"
#include "src/scripting/quest_variables.hpp"

namespace vosk_client {

namespace {

using lua4::Lua4Value;
using vosk_game_common::ActiveQuest;
using vosk_game_common::QuestState;

ScriptResults result(double value) {
    return {Lua4Value::number(value)};
}

// Treats a position past the end like a value that does not convert, so callers need no separate
// check of the argument count.
std::optional<std::uint64_t> index_argument(const ScriptArguments& arguments, std::size_t i) {
    if (i >= arguments.size()) {
        return std::nullopt;
    }
    auto index = arguments[i].to_usize();
    return index ? std::optional(*index) : std::nullopt;
}

// The player's occupied active-quest slot named by the first argument, or null.
const ActiveQuest* active_quest_argument(ScriptFunctionContext& context, const ScriptArguments& arguments) {
    const QuestState* state = player_quest_state(context);
    const auto slot = index_argument(arguments, 0);
    // The order matters: the slot is compared with the size before it is used as an index, and
    // only then is the optional at that place tested.
    if (state == nullptr || !slot || *slot >= state->active_quests.size() || !state->active_quests[*slot]) {
        return nullptr;
    }
    // Points into the player's quest state and owns nothing, so use it before anything can change
    // that state.
    return &*state->active_quests[*slot];
}

// The first active-quest slot with this quest id; a quest id beyond a machine word matches none.
std::optional<std::size_t> find_quest_slot(const QuestState& state, std::uint64_t quest_id) {
    // Without the comparison, a 32-bit build would cut the id down in the cast, and 4294967301
    // would match quest 5.
    return quest_id <= std::numeric_limits<std::size_t>::max()
               ? find_active_quest_slot(state, static_cast<std::size_t>(quest_id))
               : std::nullopt;
}

// The trigger named by the first argument, hashed: a string as it is, a number as its text.
std::optional<vosk_data::QuestTriggerHash> trigger_argument(const ScriptArguments& arguments) {
    if (arguments.empty()) {
        return std::nullopt;
    }
    auto name = arguments.front().to_string();
    return name ? std::optional(vosk_data::QuestTriggerHash::from(*name)) : std::nullopt;
}

// One of the quest state's variable arrays, read at the first argument.
ScriptResults quest_state_variable(ScriptFunctionContext& context, const ScriptArguments& arguments,
                                   std::span<const std::uint16_t> (*variables)(const QuestState&)) {
    const QuestState* state = player_quest_state(context);
    const auto index = index_argument(arguments, 0);
    if (state == nullptr || !index) {
        return result(-1);
    }
    // The callback picks the array, and the span hides its length, so arrays of different sizes
    // share this one bounds check. The values are unsigned 16-bit numbers, so -1 cannot be
    // mistaken for a stored one.
    const std::span<const std::uint16_t> values = variables(*state);
    return *index < values.size() ? result(values[*index]) : result(-1);
}

} // namespace

ScriptResults QF_findQuest(const ScriptFunctionResources&, ScriptFunctionContext& context, ScriptArguments arguments) {
    const QuestState* state = player_quest_state(context);
    const auto quest_id = index_argument(arguments, 0);
    if (state == nullptr || !quest_id) {
        return result(-1);
    }
    // The slot counts from 0, so 0 is a successful answer and scripts have to compare with -1.
    const auto slot = find_quest_slot(*state, *quest_id);
    return slot ? result(static_cast<double>(*slot)) : result(-1);
}

ScriptResults QF_getQuestID(const ScriptFunctionResources&, ScriptFunctionContext& context, ScriptArguments arguments) {
    const ActiveQuest* quest = active_quest_argument(context, arguments);
    return quest != nullptr ? result(static_cast<double>(quest->quest_id)) : result(-1);
}

// Counts the occupied slots, as empty ones may lie between them. Without a quest state the answer
// is 0, not -1.
ScriptResults QF_getQuestCount(const ScriptFunctionResources&, ScriptFunctionContext& context, ScriptArguments) {
    const QuestState* state = player_quest_state(context);
    if (state == nullptr) {
        return result(0);
    }
    std::size_t count = 0;
    for (const auto& quest : state->active_quests) {
        count += quest.has_value() ? 1 : 0;
    }
    return result(static_cast<double>(count));
}

// The first argument is a slot, not a quest id; the second is the position of the variable within
// that quest.
ScriptResults QF_getQuestVar(const ScriptFunctionResources&, ScriptFunctionContext& context,
                             ScriptArguments arguments) {
    const ActiveQuest* quest = active_quest_argument(context, arguments);
    const auto variable = index_argument(arguments, 1);
    if (quest == nullptr || !variable || *variable >= quest->variables.size()) {
        return result(-1);
    }
    return result(quest->variables[*variable]);
}

ScriptResults QF_getQuestSwitch(const ScriptFunctionResources&, ScriptFunctionContext& context,
                                ScriptArguments arguments) {
    const ActiveQuest* quest = active_quest_argument(context, arguments);
    const auto bit = index_argument(arguments, 1);
    // The limit has to come before the shift below, since shifting a 32-bit value by 32 or more is
    // undefined in C++.
    if (quest == nullptr || !bit || *bit >= 32) {
        return result(-1);
    }
    // Moves the wanted bit to the lowest place and masks the rest: switches of binary 101 give 1
    // for bit 2 and 0 for bit 1.
    return result((quest->switches >> *bit) & 1u);
}

ScriptResults QF_getEpisodeVAR(const ScriptFunctionResources&, ScriptFunctionContext& context,
                               ScriptArguments arguments) {
    // A lambda without captures converts to the plain function pointer that quest_state_variable
    // expects; a capture would break this.
    return quest_state_variable(
        context, arguments, [](const QuestState& s) { return std::span<const std::uint16_t>(s.episode_variables); });
}

ScriptResults QF_getJobVAR(const ScriptFunctionResources&, ScriptFunctionContext& context, ScriptArguments arguments) {
    return quest_state_variable(context, arguments,
                                [](const QuestState& s) { return std::span<const std::uint16_t>(s.job_variables); });
}

ScriptResults QF_getPlanetVAR(const ScriptFunctionResources&, ScriptFunctionContext& context,
                              ScriptArguments arguments) {
    return quest_state_variable(context, arguments,
                                [](const QuestState& s) { return std::span<const std::uint16_t>(s.planet_variables); });
}

ScriptResults QF_getUserSwitch(const ScriptFunctionResources&, ScriptFunctionContext& context,
                               ScriptArguments arguments) {
    const QuestState* state = player_quest_state(context);
    const auto bit = index_argument(arguments, 0);
    // The bit is compared with the size_t range before the cast, so a large number is not cut down
    // to a valid switch. The result has three outcomes: 1 for on, 0 for off, and -1 when there is
    // no such switch or no quest state.
    const auto on = state != nullptr && bit && *bit <= std::numeric_limits<std::size_t>::max()
                        ? get_quest_switch(*state, static_cast<std::size_t>(*bit))
                        : std::nullopt;
    return on ? result(*on ? 1 : 0) : result(-1);
}

ScriptResults QF_getQuestItemQuantity(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                                      ScriptArguments arguments) {
    const auto quest_id = index_argument(arguments, 0);
    const auto item_code = index_argument(arguments, 1);
    const vosk_data::DataDecoder* decoder = resources.game_data->data_decoder.get();
    // The decoder is held by pointer and can be null; without it an item code cannot be resolved,
    // so the answer is -1.
    if (!quest_id || !item_code || decoder == nullptr) {
        return result(-1);
    }
    const auto item = decoder->decode_item_base1000(*item_code);
    const QuestState* state = player_quest_state(context);
    if (!item || state == nullptr) {
        return result(-1);
    }
    const auto slot = find_quest_slot(*state, *quest_id);
    if (!slot) {
        return result(-1);
    }
    // The slot came from the search, so it is occupied and can be dereferenced without another
    // test. An active quest without the item answers 0, whereas -1 means that the quest is not
    // active or the input was unusable.
    return result(active_quest_item_quantity(*state->active_quests[*slot], *item).value_or(0));
}

ScriptResults QF_getNpcQuestZeroVal(const ScriptFunctionResources&, ScriptFunctionContext& context,
                                    ScriptArguments arguments) {
    const auto npc_id = index_argument(arguments, 0);
    if (!npc_id) {
        return result(0);
    }
    // Searches the NPCs one by one and takes the first with this id. An unknown NPC gives 0, the
    // same as one whose quest_index is 0.
    for (const vosk_game_common::Npc& npc : context.query_npc) {
        if (npc.id.get() == *npc_id) {
            return result(npc.quest_index);
        }
    }
    return result(0);
}

ScriptResults QF_getEventOwner(const ScriptFunctionResources&, ScriptFunctionContext& context,
                               ScriptArguments arguments) {
    // The argument must be a user value wrapping an entity. Any other type gives null here, and a
    // wrapper may also hold no entity; both end in 0.
    const LuaUserValueEntity* owner = arguments.empty() ? nullptr : arguments[0].to_user_type<LuaUserValueEntity>();
    if (owner == nullptr || !owner->entity) {
        return result(0);
    }
    // The script receives the client entity id, not the internal entity. The lookup can fail for
    // an entity without that component, which also gives 0.
    auto client_entity = context.query_client_entity.get(*owner->entity);
    return client_entity ? result(static_cast<double>(client_entity->get().id.value)) : result(0);
}

ScriptResults QF_checkQuestCondition(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                                     ScriptArguments arguments) {
    const auto hash = trigger_argument(arguments);
    // The && keeps an empty hash from being dereferenced. Only Passed becomes 1; every other
    // outcome, like a missing trigger name, reads as 0.
    return result(hash && quest_check_conditions(resources, context, *hash) == QuestTriggerOutcome::Passed ? 1 : 0);
}

ScriptResults QF_doQuestTrigger(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                                ScriptArguments arguments) {
    const auto hash = trigger_argument(arguments);
    // Without a usable trigger name no request is made, and the script sees the same 0 as for a
    // request that did not succeed.
    return result(hash && quest_request_trigger(resources, context, *hash) ? 1 : 0);
}

// Scripts reach these functions by the names given here, so a new QF_ function needs an entry as
// well as its definition.
LuaQuestFunctions::LuaQuestFunctions()
    : functions{
          {"QF_findQuest", &QF_findQuest},
          {"QF_getQuestID", &QF_getQuestID},
          {"QF_getQuestCount", &QF_getQuestCount},
          {"QF_getQuestVar", &QF_getQuestVar},
          {"QF_getQuestSwitch", &QF_getQuestSwitch},
          {"QF_getEpisodeVAR", &QF_getEpisodeVAR},
          {"QF_getJobVAR", &QF_getJobVAR},
          {"QF_getPlanetVAR", &QF_getPlanetVAR},
          {"QF_getUserSwitch", &QF_getUserSwitch},
          {"QF_getQuestItemQuantity", &QF_getQuestItemQuantity},
          {"QF_getNpcQuestZeroVal", &QF_getNpcQuestZeroVal},
          {"QF_getEventOwner", &QF_getEventOwner},
          {"QF_checkQuestCondition", &QF_checkQuestCondition},
          {"QF_doQuestTrigger", &QF_doQuestTrigger},
      } {}

} // namespace vosk_client
