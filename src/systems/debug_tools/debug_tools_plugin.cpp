/*
 * Wires the debug tools into the app: shared resources first, then events, then systems placed by
 * schedule, set and state. Most windows go into the UI sets of Update, while the line-drawing
 * systems are ordered after the whole UI set, so a switch changed in a window can take effect in
 * the same frame. The viewer modes hang on state changes instead, and only the model viewer also
 * has a system that runs while its state lasts.
 */
#include "src/systems/debug_tools/debug_tools_plugin.hpp"

#include "engine/app/app.hpp"
#include "engine/app/condition.hpp"
#include "engine/app/system_config.hpp"
#include "engine/gui/gui_plugin.hpp"
#include "src/core/app_state.hpp"
#include "src/core/random_source.hpp"
#include "src/events/load_zone_event.hpp"
#include "src/events/spawn_effect_event.hpp"
#include "src/resources/debug_render.hpp"
#include "src/systems/debug_tools/debug_browser_systems.hpp"
#include "src/systems/debug_tools/debug_render_systems.hpp"
#include "src/systems/debug_tools/debug_state_windows.hpp"
#include "src/systems/debug_tools/free_camera_system.hpp"
#include "src/systems/debug_tools/model_viewer_system.hpp"
#include "src/systems/debug_tools/zone_viewer_system.hpp"
#include "src/ui/debug/ui_debug_entity_inspector_system.hpp"
#include "src/ui/debug/ui_debug_menu_system.hpp"
#include "src/ui/debug/ui_debug_render_system.hpp"
#include "src/ui/debug/ui_state_debug_windows.hpp"

namespace vosk_client {

void DebugToolsPlugin::build(engine::App& app) {
    app.init_resource<UiStateDebugWindows>();
    app.init_resource<RandomSource>();
    app.init_resource<DebugRenderConfig>();
    app.add_systems(engine::PostUpdate, engine::deferred_flush().in_set(GameStages::DebugRenderPreFlush));
    app.add_systems(engine::Update, engine::system<&ui_debug_menu_system>().in_set(UiSystemSets::UiDebugMenu));
    app.add_systems(engine::Update, engine::system<&free_camera_system>().in_set(GameSystemSets::UpdateCamera));
    app.add_systems(engine::Update, engine::system<&ui_debug_render_system>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&ui_debug_entity_inspector_system>().in_set(UiSystemSets::UiDebug));
    app.add_event<LoadZoneEvent>();
    app.add_event<SpawnEffectEvent>();
    register_debug_browser_systems(app);
    register_debug_state_windows(app);
    // The drawing systems run after the UI of the frame and draw last frame's propagated transforms.
    app.add_systems(engine::Update, engine::system<&debug_render_collider_system>().after(GameSystemSets::Ui));
    app.add_systems(engine::Update, engine::system<&debug_render_skeleton_system>().after(GameSystemSets::Ui));
    app.add_systems(engine::Update, engine::system<&debug_render_directional_light_system>().after(GameSystemSets::Ui));
    // The zone viewer only has work on entry. The model viewer below is paired with an exit
    // system, because it spawns entities that must go when the mode ends.
    app.add_systems(engine::OnEnter{AppState::ZoneViewer}, engine::system<&zone_viewer_enter_system>());
    app.add_systems(engine::OnEnter{AppState::ModelViewer}, engine::system<&model_viewer_enter_system>());
    app.add_systems(engine::OnExit{AppState::ModelViewer}, engine::system<&model_viewer_exit_system>());
    // It must run before `ProcessOutput` because it builds ImGui windows, which have to be
    // complete before the GUI output is taken. The state condition is needed as well: the exit
    // system leaves the `ModelViewerState` resource in place, so its presence alone does not mean
    // that the mode is active.
    app.add_systems(engine::PostUpdate, engine::system<&model_viewer_system>()
                                            .in_set(GameStages::ZoneChange)
                                            .before(engine::GuiSet::ProcessOutput)
                                            .run_if(engine::in_state(AppState::ModelViewer)));
}

} // namespace vosk_client
