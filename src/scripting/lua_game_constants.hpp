#pragma once

// The named number constants every conversation script sees as globals: the variable ids of
// GF_getVariable (SV_*) and the item kinds (ITEM_TYPE_*). Built once; never changed afterwards.

#include <string>
#include <unordered_map>

#include "src/scripting/lua4/lua4_value.hpp"
#include "src/scripting/lua4/lua4_vm.hpp"

namespace vosk_client {

struct LuaGameConstants {
    LuaGameConstants();
    std::unordered_map<std::string, lua4::Lua4Value, lua4::Lua4TransparentHash, std::equal_to<>> constants;
};

} // namespace vosk_client
