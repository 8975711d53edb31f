#pragma once

// The game host functions of conversation scripts and the resource that names them.

#include "src/scripting/script_function.hpp"
#include "src/scripting/script_function_context.hpp"

namespace vosk_client {

// The 4 game functions by name. Built once; never changed afterwards.
struct LuaGameFunctions {
    LuaGameFunctions();
    ScriptFunctionMap functions;
};

// One number: the player's value for a variable id (the SV_ constants), 0 for any other id, when
// the argument is missing or not a 32-bit integer, or without exactly one player.
ScriptResults GF_getVariable(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
// Write `BankEvent::OpenBankFromClientEntity` / `NpcStoreEvent::Open` with the index argument;
// nothing without one. No results.
ScriptResults GF_openBank(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
ScriptResults GF_openStore(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);
// Writes `ClanDialogEvent::Open`; ignores its arguments. No results.
ScriptResults GF_organizeClan(const ScriptFunctionResources&, ScriptFunctionContext&, ScriptArguments);

} // namespace vosk_client
