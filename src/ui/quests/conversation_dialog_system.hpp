#pragma once

// NPC and event conversations. A `ConversationDialogEvent` closes any open conversation and opens
// the new one: its conversation file is read, its script run to define the entry functions, its
// open check called, and its first menu built into a page. The window ("DLGDIALOG.XML") shows the
// owner's name, the message and the numbered answers on a column of sprites; a click on an answer
// or its number key runs the answer's action and continues with its menu. The window's close
// button, an answer whose menu shows nothing, walking more than 400 units from the NPC, or another
// player in the game (the session it was opened in has ended) ends the conversation. Nothing
// happens, and events wait, until the layout and the six sprites have loaded. Update,
// `UiSystemSets::Ui`, in the game; main thread.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/app/events.hpp"
#include "engine/asset/assets.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/position.hpp"
#include "src/events/conversation_dialog_event.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/resources/ui_sprite.hpp"
#include "src/resources/vfs_resource.hpp"
#include "src/scripting/lua_game_constants.hpp"
#include "src/scripting/lua_game_functions.hpp"
#include "src/scripting/lua_quest_functions.hpp"
#include "src/scripting/script_function_context.hpp"
#include "src/ui/quests/conversation_page.hpp"
#include "src/ui/shell/dialog_instance.hpp"

namespace vosk_client {

inline constexpr std::array<std::string_view, 6> conversation_sprite_names{
    "UI13_NPC_SCRIPT_IMAGE_TOP",  "UI13_NPC_SCRIPT_IMAGE_MIDDLE",  "UI13_NPC_SCRIPT_IMAGE_BOTTOM",
    "UI13_NPC_SCRIPT_ANSWER_TOP", "UI13_NPC_SCRIPT_ANSWER_MIDDLE", "UI13_NPC_SCRIPT_ANSWER_BOTTOM",
};
inline constexpr std::int32_t conversation_close_button_id = 10;
// How far (game units, in the ground plane) the player may walk from the NPC before it stops talking.
inline constexpr float conversation_max_distance = 400.0f;
inline constexpr std::string_view conversation_window_id = "Conversation Dialog";

// The open conversation.
struct ConversationDialogState {
    vosk_file_readers::ConFile con;
    GeneratedDialog page;
    lua4::Lua4VM vm;
    lua4::Lua4Value owner; // handed to every script call
    std::optional<engine::Entity> owner_entity;
    // The player it was opened for: once another player is in the game (a later session), it ends.
    std::optional<engine::Entity> player;
};

// The window and its open conversation: a resource of the window alone (other systems and tests
// only read it).
struct UiStateConversationDialog {
    std::optional<std::array<UiSprite, 6>> sprites;
    DialogInstance dialog{"DLGDIALOG.XML"};
    std::optional<ConversationDialogState> conversation;
};

using ConversationPlayerPositionQuery =
    engine::Query<engine::Data<engine::Entity, const Position&>, engine::With<PlayerCharacter>>;
using ConversationPositionQuery = engine::Query<engine::Data<const Position&>>;
using ConversationNameQuery = engine::Query<engine::Data<const ClientEntityName&>>;

void conversation_dialog_system(engine::Write<UiStateConversationDialog> state, engine::Write<engine::GuiContext> gui,
                                engine::EventBacklog<ConversationDialogEvent> events, ScriptFunctionContext context,
                                ScriptFunctionResources resources, ConversationPlayerPositionQuery player_position,
                                ConversationPositionQuery positions, ConversationNameQuery names,
                                engine::Read<LuaGameConstants> constants, engine::Read<LuaGameFunctions> game_functions,
                                engine::Read<LuaQuestFunctions> quest_functions, engine::MaybeRead<VfsResource> vfs,
                                engine::MaybeRead<UiResources> ui, engine::Read<engine::Assets<Dialog>> dialogs);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::conversation_dialog_system)
