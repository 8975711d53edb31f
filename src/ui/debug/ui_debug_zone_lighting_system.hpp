#pragma once

// The "Zone Lighting" debug window: live edits of the zone lighting and fog that every lit material
// reads, and of each camera's HDR switch and bloom intensity. The zone time system rewrites the
// ambient, diffuse and fog colours and the fog density whenever it runs with a zone loaded, so
// edits of those last until then. UiSystemSets::UiDebug, every state.

#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/render/camera_3d.hpp"
#include "src/render/zone_lighting.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client {

using BloomCameraQuery = engine::Query<engine::Data<engine::Camera&, engine::BloomSettings&>>;

void ui_debug_zone_lighting_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                                   engine::MaybeWrite<ZoneLighting> lighting, BloomCameraQuery cameras);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_zone_lighting_system)
