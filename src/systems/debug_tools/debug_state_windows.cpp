/*
 * Adds seven window systems to the Update schedule, all in the `UiSystemSets::UiDebug` set, so
 * that any rule placed on that set covers them together. Nothing is drawn here; the windows appear
 * when the schedule runs the systems.
 */
#include "src/systems/debug_tools/debug_state_windows.hpp"

#include "engine/app/system_config.hpp"
#include "src/core/app_state.hpp"
#include "src/ui/debug/ui_debug_camera_info_system.hpp"
#include "src/ui/debug/ui_debug_client_entity_list_system.hpp"
#include "src/ui/debug/ui_debug_command_viewer_system.hpp"
#include "src/ui/debug/ui_debug_diagnostics_system.hpp"
#include "src/ui/debug/ui_debug_physics_system.hpp"
#include "src/ui/debug/ui_debug_zone_lighting_system.hpp"
#include "src/ui/debug/ui_debug_zone_time_system.hpp"

namespace vosk_client {

// `DebugToolsPlugin::build` calls this after it has set up the window switches and random source.
// No order is asked for between the seven, so a window must not count on another having run
// earlier in the frame.
void register_debug_state_windows(engine::App& app) {
    app.add_systems(engine::Update, engine::system<&ui_debug_zone_time_system>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&ui_debug_zone_lighting_system>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&ui_debug_command_viewer_system>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update,
                    engine::system<&ui_debug_client_entity_list_system>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&ui_debug_camera_info_system>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&ui_debug_diagnostics_system>().in_set(UiSystemSets::UiDebug));
    app.add_systems(engine::Update, engine::system<&ui_debug_physics_system>().in_set(UiSystemSets::UiDebug));
}

} // namespace vosk_client
