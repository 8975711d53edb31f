/*
 * Registers what conversation scripts need from the app: the constants, the function tables and
 * the events their functions send. The five event types match the five writers in
 * `ScriptFunctionContext`, so a writer added there needs its event registered here too.
 */
#include "src/scripting/vosk_scripting_plugin.hpp"

#include "engine/app/app.hpp"
#include "src/events/bank_event.hpp"
#include "src/events/chatbox_event.hpp"
#include "src/events/clan_dialog_event.hpp"
#include "src/events/npc_store_event.hpp"
#include "src/events/system_func_event.hpp"
#include "src/scripting/lua_game_constants.hpp"
#include "src/scripting/lua_game_functions.hpp"
#include "src/scripting/lua_quest_functions.hpp"

namespace vosk_client {

void VoskScriptingPlugin::build(engine::App& app) {
    app.init_resource<LuaGameConstants>();
    app.init_resource<LuaGameFunctions>();
    app.init_resource<LuaQuestFunctions>();
    // What the host functions send.
    app.add_event<BankEvent>();
    app.add_event<NpcStoreEvent>();
    app.add_event<ChatboxEvent>();
    app.add_event<ClanDialogEvent>();
    app.add_event<SystemFuncEvent>();
}

} // namespace vosk_client
