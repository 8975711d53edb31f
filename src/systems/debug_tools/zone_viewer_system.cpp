/*
 * Each 3D camera loses its orbit camera and camera animation and gains a free camera in a single
 * `Commands` chain, while the debug windows are opened by writing straight to their shared state.
 */
#include "src/systems/debug_tools/zone_viewer_system.hpp"

#include "src/animation/animation_state.hpp"
#include "src/components/free_camera.hpp"
#include "src/systems/commands/orbit_camera_system.hpp"

namespace vosk_client {

void zone_viewer_enter_system(engine::Commands commands,
                              engine::Query<engine::Data<engine::Entity>, engine::With<engine::Camera3DTag>> cameras,
                              engine::Write<UiStateDebugWindows> debug_windows) {
    for (const engine::Entity camera : cameras) {
        commands.entity(camera).remove<OrbitCamera, CameraAnimation>().insert(
            FreeCamera::create(engine::Vec3(5120.0f, 50.0f, -5120.0f), -45.0f, -20.0f));
    }
    // Flags are only raised here, so other windows keep whatever state they had.
    debug_windows->debug_ui_open = true;
    debug_windows->camera_info_open = true;
    debug_windows->zone_list_open = true;
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::zone_viewer_enter_system)
