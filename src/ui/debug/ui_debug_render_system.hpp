#pragma once

// The "Debug Render" window: the debug drawing switches, the physics library's own debug view,
// see-through event and warp objects (their materials' alpha set to 0.75 when ticked, cleared
// when unticked, at the moment the box changes), and the line width and depth bias of every debug
// line. UiSystemSets::UiDebug, every state.

#include "engine/asset/assets.hpp"
#include "engine/ecs/hierarchy.hpp"
#include "engine/ecs/query.hpp"
#include "engine/ecs/system.hpp"
#include "engine/ecs/system_param.hpp"
#include "engine/gui/gui_context.hpp"
#include "engine/physics/physics_debug_render_plugin.hpp"
#include "engine/render/debug_lines.hpp"
#include "src/components/zone_interactive_object.hpp"
#include "src/render/object_material.hpp"
#include "src/resources/debug_render.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client {

struct UiStateDebugRender {
    bool show_event_objects = false;
    bool show_warp_objects = false;
};

using SeeThroughQuery = engine::Query<
    engine::Data<const engine::Children&, engine::Opt<const EventObject&>, engine::Opt<const WarpObject&>>>;
using ObjectMaterialHandleQuery = engine::Query<engine::Data<const engine::Handle<ObjectMaterial>&>>;

void ui_debug_render_system(engine::Write<engine::GuiContext> gui, engine::Write<UiStateDebugWindows> windows,
                            engine::Write<DebugRenderConfig> config, engine::Persistent<UiStateDebugRender> state,
                            engine::Write<engine::DebugLines> lines,
                            engine::MaybeWrite<engine::PhysicsDebugRenderContext> physics_debug,
                            SeeThroughQuery objects, ObjectMaterialHandleQuery material_handles,
                            engine::Write<engine::Assets<ObjectMaterial>> materials);

} // namespace vosk_client

ENGINE_EXTERN_SYSTEM(vosk_client::ui_debug_render_system)
