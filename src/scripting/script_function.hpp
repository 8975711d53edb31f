#pragma once

// A host function that scripts call by name. Host functions never fail: bad or missing arguments
// give a fixed default result. They touch the world only through the parameters they are given.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "src/scripting/lua4/lua4_value.hpp"
#include "src/scripting/lua4/lua4_vm.hpp"
#include "src/scripting/script_function_context.hpp"

namespace vosk_client {

using ScriptArguments = std::vector<lua4::Lua4Value>;
using ScriptResults = std::vector<lua4::Lua4Value>;

using ScriptFunction = ScriptResults (*)(const ScriptFunctionResources& resources, ScriptFunctionContext& context,
                                         ScriptArguments arguments);

using ScriptFunctionMap = std::unordered_map<std::string, ScriptFunction, lua4::Lua4TransparentHash, std::equal_to<>>;

} // namespace vosk_client
