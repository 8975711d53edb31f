#pragma once

// The "Zone Time" debug window: the world clock, the zone's time of day, and a slider that freezes
// the zone's time of day at any point of its day cycle through the override of `ZoneTime`. The
// override is written only while the window's contents are built, so closing the window with the
// box ticked keeps the zone frozen. UiSystemSets::UiDebug, every state.

#include <cstdint>
#include <string>

#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "src/core/zone_time.hpp"
#include "src/resources/game_data.hpp"
#include "src/resources/world_time.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"
#include "src/zone_loader/current_zone.hpp"

namespace vosk_client {

struct UiStateDebugZoneTime {
    std::uint32_t overwrite_time = 0;
    bool overwrite_enabled = false;
};

// "1234.350": the tick count and the elapsed part of the current ten-second tick in thousandths.
[[nodiscard]] std::string format_world_time(const WorldTime& world_time);

[[nodiscard]] const char* zone_time_state_name(ZoneTimeState state) noexcept;

void ui_debug_zone_time_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                               engine::Persistent<UiStateDebugZoneTime> state,
                               engine::MaybeRead<CurrentZone> current_zone, engine::MaybeRead<GameData> game_data,
                               engine::Read<WorldTime> world_time, engine::Write<ZoneTime> zone_time);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_zone_time_system)
