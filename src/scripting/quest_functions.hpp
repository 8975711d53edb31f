#pragma once

// Walks along quest-trigger chains on the client: the check that comes before asking the game
// server to run a trigger, and the application of a trigger's rewards once the server reports
// that it ran it. A walk starts at a trigger hash, moves on through `next_trigger_name` after a
// trigger fails and through the Trigger rewards after one passes, and never visits a trigger
// twice: at a repeat it stops with the outcome reached so far. Synchronous; runs on the calling
// system's thread with its parameters.

#include <cstdint>

#include "src/scripting/script_function_context.hpp"
#include "vosk-data/src/quest_trigger_hash.hpp"

namespace vosk_client {

enum class QuestTriggerOutcome : std::uint8_t {
    Failed = 0,
    Passed = 1,   // some trigger of the walk passed
    NotFound = 2, // no trigger with the starting hash
};

// Checks conditions only; a passing trigger's Trigger rewards are followed without applying any
// reward.
[[nodiscard]] QuestTriggerOutcome quest_check_conditions(const ScriptFunctionResources& resources,
                                                         ScriptFunctionContext& context,
                                                         vosk_data::QuestTriggerHash hash);

// A trigger passes when its conditions pass and then all its rewards apply. A trigger whose
// rewards fail part way keeps the effects of those before the failing one and counts as failed.
QuestTriggerOutcome quest_apply_rewards(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                                        vosk_data::QuestTriggerHash hash);

// Checks the chain and, when it passed, asks the game server to run the trigger
// (`ClientMessage::QuestTrigger`). True when the check passed, whether or not a connection took
// the request: without a game connection nothing is sent, and a closed one drops it.
bool quest_request_trigger(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                           vosk_data::QuestTriggerHash hash);

} // namespace vosk_client
