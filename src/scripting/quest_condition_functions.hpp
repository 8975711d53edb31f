#pragma once

// The client's check of one quest trigger's conditions. Only what the client can judge from its
// own copy of the player is checked; conditions the server decides pass, and the kinds the client
// cannot judge fail with a warning (target
// "vosk_offline_client::scripting::quest_condition_functions"). Every condition is traced at debug
// level under "quest". Runs on the calling system's thread with its parameters.

#include <cstdint>

#include "src/scripting/quest_function_context.hpp"
#include "src/scripting/script_function_context.hpp"
#include "vosk-file-readers/src/qsd.hpp"

namespace vosk_client {

// True when every condition passes, in order, stopping at the first failure; a trigger without
// conditions passes. A SelectQuest condition changes `quest_context`'s selected quest.
[[nodiscard]] bool quest_trigger_check_conditions(const ScriptFunctionResources& resources,
                                                  ScriptFunctionContext& context, QuestFunctionContext& quest_context,
                                                  const vosk_file_readers::qsd::QsdTrigger& trigger);

// `current op required`; the operands are widened by the caller, so no comparison overflows.
[[nodiscard]] bool quest_compare(vosk_file_readers::QsdConditionOperator op, std::int64_t current,
                                 std::int64_t required) noexcept;
[[nodiscard]] bool quest_compare(vosk_file_readers::QsdConditionOperator op, std::uint64_t current,
                                 std::uint64_t required) noexcept;

} // namespace vosk_client
