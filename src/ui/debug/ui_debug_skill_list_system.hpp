#pragma once

// The "Skill List" window: the skills, narrowed by a name filter and optionally to those with a
// casting motion. In the game a row asks the server to teach the skill (a chat command) and runs a
// cast of it on the player locally; in the model viewer it plays the skill's motions on every
// character model. UiSystemSets::UiDebug, every state.

#include <string>
#include <vector>

#include "engine/app/state.hpp"
#include "engine/asset/asset_server.hpp"
#include "engine/ecs/commands.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/components/character_model.hpp"
#include "src/components/client_entity.hpp"
#include "src/components/command.hpp"
#include "src/core/app_state.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/selected_target.hpp"
#include "src/resources/server_connection.hpp"
#include "src/resources/ui_resources.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"
#include "src/ui/tooltips/player_tooltip_query.hpp"
#include "vosk-game-common/src/equipment.hpp"

namespace vosk_client {

struct UiStateDebugSkillList {
    std::string name_filter;
    std::vector<vosk_data::SkillId> skill_ids;
    bool castable_only = false;
};

using QueryCommand = engine::Query<engine::Data<engine::Entity, Command&>, engine::With<PlayerCharacter>>;
using QueryCharacter =
    engine::Query<engine::Data<engine::Entity, const CharacterModel&, const vosk_game_common::Equipment&>>;

// The ids of the skills whose name the filter accepts (and that have a casting motion, when asked),
// in database order.
[[nodiscard]] std::vector<vosk_data::SkillId> debug_skill_ids(const vosk_data::SkillDatabase& skills,
                                                              std::string_view filter, bool castable_only);

void ui_debug_skill_list_system(
    engine::Commands commands, engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateDebugSkillList> state,
    engine::Write<UiStateDebugWindows> windows, engine::Read<engine::Current<AppState>> app_state,
    engine::Read<engine::AssetServer> asset_server, engine::MaybeRead<GameConnection> game_connection,
    engine::Read<GameData> game_data, engine::Read<UiResources> ui_resources, QueryCommand player_commands,
    QueryCharacter characters, PlayerTooltipQuery tooltip_players, engine::Read<SelectedTarget> selected_target);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_skill_list_system)
