#pragma once

// The "NPC List" window: the NPC records, narrowed by a name filter, with number, name and level.
// In the game a row asks the server to spawn some of them (a chat command); in the model viewer it
// turns every NPC on display into that one. UiSystemSets::UiDebug, every state.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/app/state.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/core/app_state.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"
#include "vosk-game-common/src/character_state.hpp"

namespace vosk_client {

enum class UiStateSpawnNpcTeam : std::uint8_t { Character, Monster, Random };

struct UiStateDebugNpcList {
    std::string name_filter;
    std::vector<vosk_data::NpcId> npc_ids;
    std::uint64_t spawn_count = 1;
    std::uint64_t spawn_distance = 250;
    UiStateSpawnNpcTeam spawn_team = UiStateSpawnNpcTeam::Monster;
};

using DebugNpcQuery = engine::Query<engine::Data<vosk_game_common::Npc&>>;

// The ids of the defined NPC records whose name the filter accepts, in ascending id.
[[nodiscard]] std::vector<vosk_data::NpcId> debug_npc_ids(const vosk_data::NpcDatabase& npcs, std::string_view filter);

// The team number the spawn command carries; a random team draws a new one from 101..10099.
[[nodiscard]] std::uint32_t debug_spawn_team_number(UiStateSpawnNpcTeam team, std::mt19937& rng);

void ui_debug_npc_list_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateDebugNpcList> state,
                              engine::Write<UiStateDebugWindows> windows,
                              engine::Read<engine::Current<AppState>> app_state,
                              engine::MaybeRead<GameConnection> game_connection, engine::Read<GameData> game_data,
                              DebugNpcQuery npcs);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_npc_list_system)
