#include "src/scripting/vosk_scripting_plugin.hpp"

#include "engine/app/app.hpp"
#include "src/scripting/lua_game_constants.hpp"
#include "src/scripting/lua_game_functions.hpp"
#include "src/scripting/lua_quest_functions.hpp"

namespace vosk_client {

void VoskScriptingPlugin::build(engine::App& app) {
    app.init_resource<LuaGameConstants>();
    app.init_resource<LuaGameFunctions>();
    app.init_resource<LuaQuestFunctions>();
}

} // namespace vosk_client
