#pragma once

// The client's application of one quest trigger's rewards to its own copy of the player: the
// quest state, health and mana, quest notices in the chat box and system-function events. Rewards
// the server applies succeed without effect; the kinds the client does not apply warn (target
// "vosk_offline_client::scripting::quest_reward_functions") and succeed. Every reward is traced at
// debug level under "quest". Runs on the calling system's thread with its parameters.

#include "src/scripting/quest_function_context.hpp"
#include "src/scripting/script_function_context.hpp"
#include "vosk-file-readers/src/qsd.hpp"

namespace vosk_client {

// Applies the rewards in order and stops at the first that fails, keeping the effects of those
// before it; true when none failed. A Trigger reward sets `quest_context.next_trigger_name`.
bool quest_triggers_apply_rewards(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                                  QuestFunctionContext& quest_context,
                                  const vosk_file_readers::qsd::QsdTrigger& trigger);

// Applies nothing: only puts the name of the trigger's last Trigger reward, if any, into
// `quest_context.next_trigger_name`. Always true.
bool quest_triggers_skip_rewards(QuestFunctionContext& quest_context,
                                 const vosk_file_readers::qsd::QsdTrigger& trigger);

} // namespace vosk_client
