#pragma once

// The host context of one script call: a called host closure is looked up among the quest
// functions first, then among the game functions, and run with the calling system's parameters.
// Create one per call from the parameters of the system that runs the script; it borrows them and
// must not outlive that system run. Single-threaded.

#include <expected>
#include <string>
#include <vector>

#include "src/scripting/lua4/lua4_vm.hpp"
#include "src/scripting/lua_game_functions.hpp"
#include "src/scripting/lua_quest_functions.hpp"
#include "src/scripting/script_function_context.hpp"

namespace vosk_client {

class LuaVMContext final : public lua4::Lua4VMHostClosures {
public:
    LuaVMContext(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                 const LuaQuestFunctions& quest_functions, const LuaGameFunctions& game_functions) noexcept
        : resources_(resources), context_(context), quest_functions_(quest_functions), game_functions_(game_functions) {
    }

    // A name in neither table fails with `GlobalNotFound` carrying the name.
    [[nodiscard]] std::expected<std::vector<lua4::Lua4Value>, lua4::Lua4VMError>
    call_host_closure(const std::string& name, std::vector<lua4::Lua4Value> arguments) override;

private:
    const ScriptFunctionResources& resources_;
    ScriptFunctionContext& context_;
    const LuaQuestFunctions& quest_functions_;
    const LuaGameFunctions& game_functions_;
};

} // namespace vosk_client
