#pragma once

// The quest host functions of conversation scripts and the resource that names them. Every
// function returns exactly one number; its default (−1, or 0 where noted) stands for a missing or
// unconvertible argument, a missing or ambiguous player quest state, an out-of-range index or an
// empty slot. Index arguments convert like `Lua4Value::to_usize`.

#include "src/scripting/script_function.hpp"
#include "src/scripting/script_function_context.hpp"

namespace vosk_client {

// The 14 quest functions by name. Built once; never changed afterwards.
struct LuaQuestFunctions {
    LuaQuestFunctions();
    ScriptFunctionMap functions;
};

// Slot (0-9) of the first active quest with this quest id.
ScriptResults QF_findQuest(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
ScriptResults QF_getQuestID(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
// Default 0.
ScriptResults QF_getQuestCount(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
ScriptResults QF_getQuestVar(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
ScriptResults QF_getQuestSwitch(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
ScriptResults QF_getEpisodeVAR(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
ScriptResults QF_getJobVAR(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
ScriptResults QF_getPlanetVAR(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
ScriptResults QF_getUserSwitch(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
// 0 when the quest is active but holds none of the item.
ScriptResults QF_getQuestItemQuantity(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
// Default 0.
ScriptResults QF_getNpcQuestZeroVal(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
// The client entity id of the conversation's owner (a `LuaUserValueEntity`); default 0.
ScriptResults QF_getEventOwner(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
// The trigger name is the first argument, a string or a number's text. 1 when the trigger chain
// passes the client's condition check, else 0 (also for a trigger that does not exist).
ScriptResults QF_checkQuestCondition(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
// The same check; when it passes, the game server is asked to run the trigger (when connected).
ScriptResults QF_doQuestTrigger(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);

} // namespace vosk_client
