#pragma once

// The "Zone List" window: the zones of the zone list, narrowed by a name filter. In the zone
// viewer a row loads the zone on the client; in the game it asks the server to move the player
// there (a chat command). UiSystemSets::UiDebug, every state.

#include <string>
#include <vector>

#include "engine/app/events.hpp"
#include "engine/app/state.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/core/app_state.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/server_connection.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client {

struct UiStateDebugZoneList {
    std::string name_filter;
    std::vector<vosk_data::ZoneId> zone_ids;
    bool despawn_other_zones = true;
};

// The ids of the defined zones whose name the filter accepts, in ascending id.
[[nodiscard]] std::vector<vosk_data::ZoneId> debug_zone_ids(const vosk_data::ZoneList& zones, std::string_view filter);

void ui_debug_zone_list_system(engine::Write<engine::GuiContext> gui, engine::Persistent<UiStateDebugZoneList> state,
                               engine::Write<UiStateDebugWindows> windows, engine::EventOut<LoadZoneEvent> load_zone,
                               engine::Read<engine::Current<AppState>> app_state,
                               engine::MaybeRead<GameConnection> game_connection, engine::Read<GameData> game_data);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_zone_list_system)
