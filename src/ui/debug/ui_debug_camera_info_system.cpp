/*
 * Draws a window with the position, type and angles of the single camera, read afresh from its
 * components in each frame. Nothing is kept between frames except the open flag in
 * UiStateDebugWindows, which ImGui clears when the user closes the window.
 */
#include "src/ui/debug/ui_debug_camera_info_system.hpp"

#include <fmt/format.h>
#include <imgui.h>

#include "src/ui/debug/debug_grid.hpp"
#include "src/ui/debug/debug_window_placement.hpp"

namespace vosk_client {

void ui_debug_camera_info_system(engine::Write<engine::GuiContext> gui, CameraInfoQuery cameras,
                                 engine::Write<UiStateDebugWindows> windows) {
    if (!windows.get().camera_info_open || !gui->in_frame()) {
        return;
    }
    place_debug_window(camera_info_window_place);
    if (ImGui::Begin("Camera", &windows->camera_info_open)) {
        // With no camera, or several, the window stays empty.
        if (auto camera = cameras.single()) {
            auto [transform, free_camera, orbit_camera] = *camera;
            if (begin_debug_grid("camera_info_grid", 2)) {
                const engine::Vec3 t = transform.translation;
                debug_grid_row("Translation:", fmt::format("[{}, {}, {}]", t.x, t.y, t.z));
                // The two controller checks are independent: a camera with neither shows just its
                // translation, and one with both would show both sets of rows.
                if (free_camera != nullptr) {
                    debug_grid_row("Type:", "Free Camera");
                    debug_grid_row("Yaw:", fmt::format("{}", free_camera->rig.yaw_degrees));
                    debug_grid_row("Pitch:", fmt::format("{}", free_camera->rig.pitch_degrees));
                }
                if (orbit_camera != nullptr) {
                    debug_grid_row("Type:", "Orbit Camera");
                    debug_grid_row("Yaw:", fmt::format("{}", orbit_camera->rig.yaw_degrees));
                    debug_grid_row("Pitch:", fmt::format("{}", orbit_camera->rig.pitch_degrees));
                    debug_grid_row("Arm Offset Z:", fmt::format("{}", orbit_camera->rig.arm_length));
                }
                // Ends the grid only if it began, as ImGui allows EndTable only for an open table.
                ImGui::EndTable();
            }
        }
    }
    // Unlike EndTable, End must follow every Begin, even one that returned false because the
    // window is collapsed.
    ImGui::End();
}

} // namespace vosk_client

ENGINE_INSTANTIATE_SYSTEM(vosk_client::ui_debug_camera_info_system)
