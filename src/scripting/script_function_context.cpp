/*
 * Hands out the sole quest state as a nullable pointer, by a read path or a write path.
 */
#include "src/scripting/script_function_context.hpp"

namespace vosk_client {

const vosk_game_common::QuestState* player_quest_state(ScriptFunctionContext& context) {
    auto quest_state = context.query_quest.single();
    return quest_state ? &quest_state->get() : nullptr;
}

vosk_game_common::QuestState* player_quest_state_mut(ScriptFunctionContext& context) {
    auto quest_state = context.query_quest.single();
    // The second dereference takes mutable access, which marks the change.
    return quest_state ? &**quest_state : nullptr;
}

} // namespace vosk_client
