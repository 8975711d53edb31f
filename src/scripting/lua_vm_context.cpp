/*
 * Resolves a script's host call by name and returns the function's own results unchanged; the
 * arguments are moved out only once a match is found, and the tables are only read.
 */
#include "src/scripting/lua_vm_context.hpp"

#include <utility>

namespace vosk_client {

std::expected<std::vector<lua4::Lua4Value>, lua4::Lua4VMError>
LuaVMContext::call_host_closure(const std::string& name, std::vector<lua4::Lua4Value> arguments) {
    for (const ScriptFunctionMap* table : {&quest_functions_.functions, &game_functions_.functions}) {
        if (const auto found = table->find(name); found != table->end()) {
            return found->second(resources_, context_, std::move(arguments));
        }
    }
    return std::unexpected(lua4::Lua4VMError::global_not_found(name));
}

} // namespace vosk_client
